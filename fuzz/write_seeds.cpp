// Writes the seed corpora of the receive, table-text and configuration-file targets with the program's own writers,
// the outside XML target's from the local web service's replies and the picture target's with Qt's writers:
//   build/fuzz/fuzz/write_seeds fuzz/corpus
// The list targets' seeds, and the shipped lists among the outside XML seeds, are copies of the shipped lists, trimmed.
#include "config_fuzz_table.h"
#include "core/protocol/command_ids.h"
#include "core/protocol/table_text.h"
#include "link/frame_codec.h"
#include "params/command_table.h"
#include "params/config_file.h"
#include "params/md5.h"
#include "sim/web/web_documents.h"

#include <QBuffer>
#include <QColorSpace>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <functional>

namespace {

// The corpus folder from the command line; main sets it before any seed is written, and put builds
// every target's subfolder under it.
QString root;

// Creates root/target as needed and writes the seed whole, truncating an older one of the same
// name; a failed open or short write is only reported on standard error, so the remaining seeds
// are still written.
void put(const QString& target, const QString& name, const QByteArray& bytes)
{
    QDir().mkpath(root + QLatin1Char('/') + target);
    QFile file(root + QLatin1Char('/') + target + QLatin1Char('/') + name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
}

// An unreadable file gives an empty array, so a dump or export that failed becomes an empty seed
// rather than an error.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The first byte picks the read size (and bit 7 switches the checksum off); the frames follow.
QByteArray frames(std::uint8_t control, std::initializer_list<std::pair<std::uint16_t, int>> list, bool checksum)
{
    // The control byte comes first, ahead of every frame, as the target reads it.
    QByteArray out(1, char(control));
    const FrameCrc crc{0x3692, checksum};
    for (const auto& [command, payloadSize] : list) {
        std::vector<std::uint8_t> frame = makeFrame(command, payloadSize);
        // Fills only the payload, past the sync bytes and the header, with i * 7 + 1 wrapped to a
        // byte (1, 8, 15, …, 253, then 4 at i = 36).
        for (int i = 0; i < payloadSize; ++i)
            frame[std::size_t(frame::kSyncSize + frame::kPayloadOffset + i)] = std::uint8_t(i * 7 + 1);
        // The checksum is appended after the payload is filled; computed earlier, it would cover
        // the zeros makeFrame left and fail.
        appendFrameCrc(frame.data(), int(frame.size()), crc);
        out.append(reinterpret_cast<const char*>(frame.data()), qsizetype(frame.size()));
    }
    return out;
}

void receiveSeeds()
{
    using namespace cmdid;
    put("fuzz_receive", "query", frames(0x05, {{kTableQuery, 0}}, true));
    put("fuzz_receive", "read_reply", frames(0x3F, {{kReadReply, 33}}, true));
    put("fuzz_receive", "two_frames_small_reads", frames(0x00, {{kWriteReply, 11}, {kPush, 64}}, true));
    // The payload size is the difference of the two body bounds.
    put("fuzz_receive", "longest_body",
        frames(0x20, {{kReadReply, frame::kMaxBodyLength - frame::kMinBodyLength}}, true));
    // Bit 7 of 0x87 switches the checksum off, matching the false passed to the CRC settings for
    // these frames.
    put("fuzz_receive", "no_checksum", frames(0x87, {{kDeviceInfoReply, 20}, {kTableReply, 18}}, false));
    QByteArray noise = frames(0x10, {{kReadReply, 4}}, true);
    // Inserted at index 1, after the control byte and before the frame, so the reader meets these
    // bytes before it finds the frame.
    noise.insert(1, QByteArray::fromHex("55aa55aa0300ff55aa"));
    put("fuzz_receive", "noise_before_frame", noise);
}

// Loads the fuzz table into the table the export reads, and keeps its dump as a seed.
void tableSeeds(opu::QCommandTable& table, const QString& scratch)
{
    const QString in = scratch + QStringLiteral("/in.txt");
    const QString out = scratch + QStringLiteral("/out.txt");
    QFile file(in);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(kConfigFuzzTable);
    // Closed before loadConfig so the written table is flushed to disk; a failed open leaves
    // in.txt empty or absent.
    file.close();
    table.loadConfig(in);
    table.dumpConfig(out);
    put("fuzz_table_text", "every_type", readAll(out));

    std::string text = tableHeaderLine() + "\n";
    const TableRow rows[] = {
        {"global.status", {1, rawBytes, 8, 0, 0, 0, 0}},
        {"config_parameter.motor_stop_lock_0", {2, 1, 2, 1, 0, 5000, 0}},
        {"g_config.control.basic_pitch", {3, 8, 4, 9, 0, 0, 0}},
        {"name with blanks ", {4, 5, 2, 1, std::uint32_t(-300), 300, std::uint32_t(-1)}},
    };
    // Each row is copied, so the float bounds below change only the copy.
    for (TableRow row : rows) {
        // A float row gets its minimum, maximum and default as 4-byte float patterns in place of
        // the integers listed.
        if (row.info.type == float32) {
            const float range[3] = {-1.5f, 250.25f, 0.1f};
            std::memcpy(&row.info.min, &range[0], 4);
            std::memcpy(&row.info.max, &range[1], 4);
            std::memcpy(&row.info.def, &range[2], 4);
        }
        text += formatTableLine(row) + "\n";
    }
    put("fuzz_table_text", "rows_lf", QByteArray::fromStdString(text));
    // Written by hand: CRLF line ends, a comment line, a short line of four fields, an empty line
    // and tab-separated rows.
    put("fuzz_table_text", "comment_and_short_lines",
        "; a comment\r\n0 2 4 0\r\n\r\n7\t6\t4\t1\t-5\t5\t0\tlast_row\r\n12\t11\t4\t0\t0\t0\t0\tunknown_type\r\n");
}

QByteArray exportedFile(const QString& scratch, const QByteArray& text, const QString& author,
                        const QString& description)
{
    // The header's length and digest both describe the compressed bytes, not the text.
    const QByteArray payload = configfile::compressBlock(text);
    configfile::Header header;
    header.productId = 1;
    header.appVersion = 0x01000400;
    header.firmwareVersion = 0x02030000;
    header.payloadLength = std::uint32_t(payload.size());
    MD5 md5(payload.constData(), std::size_t(payload.size()));
    std::memcpy(header.digest, md5.digest(), 16);
    // Every call writes the same path in the scratch folder; the error text is not checked, and
    // the seed is whatever is read back.
    const QString path = scratch + QStringLiteral("/export.cfg");
    QString error;
    configfile::write(path, header, payload, author, description, &error);
    return readAll(path);
}

void configSeeds(const QString& scratch)
{
    // The payload lines the export writes for a value of every type.
    std::map<std::string, DevValue> values;
    // Indexed by type number, so the names keep the type order.
    const char* names[] = {"cfg.u8",  "cfg.u16", "cfg.u32", "cfg.u64", "cfg.s8", "cfg.s16",
                           "cfg.s32", "cfg.s64", "cfg.f32", "cfg.f64", "cfg.raw"};
    for (int type = 0; type < kConfigFuzzRows; ++type) {
        DevValue value;
        value.type = type;
        // Integer types below 4 get 200 + type (type 1: 201), the rest −100 − type (type 5: −105),
        // as 8 bytes; the float, double and raw cases then overwrite or add to this.
        const std::int64_t number = type < 4 ? 200 + type : -100 - type;
        std::memcpy(value.bytes, &number, 8);
        if (type == float32) {
            const float f = -12.5f;
            std::memcpy(value.bytes, &f, 4);
        } else if (type == float64) {
            const double d = 3.25;
            std::memcpy(value.bytes, &d, 8);
        } else if (type == rawBytes) {
            value.raw = {0xDE, 0xAD, 0x00, 0x01, 0xBE, 0xEF};
        }
        values[names[type]] = value;
    }
    const QByteArray text = configfile::buildPayload(values);
    // The first byte is the target's mode: 2 for bare payloads, 0 for whole files, 1 for the
    // damaged one.
    put("fuzz_config_file", "payload_every_type", QByteArray(1, 2) + text);
    put("fuzz_config_file", "payload_unknown_and_bad",
        QByteArray(1, 2) + "cfg.u8,300\ncfg.s16,-5\nno.such.name,1\ncfg.raw,xyz\ncfg.u8,7\ncfg.f32,nan\n");
    const QByteArray file = exportedFile(scratch, text, QStringLiteral("Pilot"), QStringLiteral("hover tune"));
    put("fuzz_config_file", "exported_file", QByteArray(1, 0) + file);
    QByteArray damaged = file;
    // The damaged file keeps its size.
    damaged[20] = char(damaged[20] ^ 0x40); // the digest: mode 1 mends it
    put("fuzz_config_file", "digest_mended", QByteArray(1, 1) + damaged);
    put("fuzz_config_file", "empty_payload", QByteArray(1, 0) + exportedFile(scratch, {}, {}, {}));
}

// The replies the local web service gives, and the shapes at the borders the passes in front of Qt's reader judge.
void outsideXmlSeeds()
{
    namespace doc = websim::documents;
    const QString base = QStringLiteral("http://127.0.0.1:8080");
    const char* target = "fuzz_outside_xml";
    put(target, "server_config.xml", doc::configuration(base, doc::ownAddresses(base), {"en_US", "zh_CN"}));
    put(target, "login_success.xml", doc::loginSuccess(QStringLiteral("5f2d9c41")));
    put(target, "login_failure.xml", doc::loginFailure(3));
    const websim::SoftwareOffer software{QStringLiteral("1.0.5.0"), QStringLiteral("1"), {}, {}};
    put(target, "software.xml", doc::software(&software, QStringLiteral("2.3.0.0"), QStringLiteral("1.0.5.0"), base));
    const websim::FirmwareOffer firmware{QStringLiteral("2.3.1.0"), QStringLiteral("fw-231"), 4096,
                                         QStringLiteral("0a1b2c3d"), QStringLiteral("7")};
    put(target, "firmware.xml", doc::firmware(&firmware));
    put(target, "debug_firmware_expired.xml", doc::withExpiredLogin(doc::debugFirmware(true, &firmware)));
    put(target, "doc_version.xml", doc::documentVersion(5, base + QStringLiteral("/doc/doc.zip")));
    put(target, "announcement.xml", doc::announcement(QStringLiteral("12"), 1));
    // The declared encoding is rewritten to UTF-16 before encoding, so the declaration names the
    // encoding the bytes are in.
    QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    put(target, "utf16_with_bom.xml",
        utf16.encode(QString::fromUtf8(doc::loginSuccess(QStringLiteral("令牌")).replace("UTF-8", "UTF-16"))));
    // Raw Latin-1 bytes in an attribute and in text, under a declaration that names that encoding.
    put(target, "latin1_declared.xml", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r n=\"caf\xe9\">\xe9t\xe9</r>");

    // Odd-numbered attributes hold a single-quoted value with '=' and '>' in it, so a scan that
    // ends a tag at '>' or counts '=' goes wrong; tag(2) gives <D a0="1" a1='x=y>'/>.
    const auto tag = [](int attributes) {
        QByteArray out = "<D";
        for (int i = 0; i < attributes; ++i)
            out += " a" + QByteArray::number(i) + (i % 2 ? "='x=y>'" : "=\"1\"");
        return out + "/>";
    };
    // Seeds on each side of a border: 64 and 65 attributes here, 32 and 33 nesting levels below.
    put(target, "attributes_at_limit.xml", tag(64));
    put(target, "attributes_over_limit.xml", tag(65));
    put(target, "nested_at_limit.xml", QByteArray("<a>").repeated(32) + QByteArray("</a>").repeated(32));
    put(target, "nested_over_limit.xml", QByteArray("<a>").repeated(33) + QByteArray("</a>").repeated(33));
    put(target, "entity_declared.xml", "<!DOCTYPE D [<!ENTITY b \"AAAA\">]><D><x>&b;&b;&b;</x></D>");
    // Declaration-like text sits in a comment, a CDATA section, a processing instruction and
    // attribute values, followed by an entity and a character reference.
    put(target, "declarations_hidden.xml",
        "<?xml version=\"1.0\"?><!-- <!DOCTYPE x> --><r><![CDATA[<!ENTITY e \"v\"> a=1 b=2]]><?pi <!x?>"
        "<e a='<!DOCTYPE' b=\"'\"/>&amp;&#x41;</r>");
}

// Encodes into memory; set, when given, adjusts the writer before it writes, and a failed write is
// reported and may leave the bytes empty.
QByteArray written(const QImage& image, const char* format, const std::function<void(QImageWriter&)>& set = {})
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (set)
        set(writer);
    if (!writer.write(image))
        std::fprintf(stderr, "cannot write a %s seed: %s\n", format, qPrintable(writer.errorString()));
    return bytes;
}

QImage gradient(int width, int height, QImage::Format format)
{
    // Drawn in ARGB32 and converted at the end; for 8×8, x = 7 gives red 223 and alpha 199, and
    // alpha stays above zero for widths up to 32.
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgba(x * 255 / width, y * 255 / height, 128, 255 - x * 8));
    return image.convertToFormat(format);
}

void appendLe16(QByteArray& out, int value)
{
    // Low byte first: 300 gives 0x2C then 0x01.
    out.append(char(value & 0xFF));
    out.append(char(value >> 8));
}

// One GIF frame of 4-colour pixels, its LZW codes 3 bits wide: a clear code before every two pixels keeps the
// decoder's table from growing.
QByteArray gifFrame(int width, int height, const QByteArray& pixels)
{
    // An image descriptor at the origin; the zero flags byte means no local colour table.
    QByteArray out("\x2c");
    appendLe16(out, 0);
    appendLe16(out, 0);
    appendLe16(out, width);
    appendLe16(out, height);
    out.append('\0');
    out.append('\2'); // the smallest code size
    std::vector<int> codes;
    // After a clear the next free code is 6; the second pixel adds entry 6, which still fits in 3
    // bits, and the next clear resets the table.
    for (qsizetype i = 0; i < pixels.size(); ++i) {
        if (i % 2 == 0)
            codes.push_back(4); // clear
        codes.push_back(pixels[i] & 3);
    }
    codes.push_back(5); // end
    QByteArray packed;
    std::uint32_t bits = 0;
    int count = 0;
    // Codes are packed least significant bit first: codes 4, 0, 1 give bits 0x44 at count 9,
    // emitting the byte 0x44.
    for (int code : codes) {
        bits |= std::uint32_t(code) << count;
        count += 3;
        while (count >= 8) {
            packed.append(char(bits & 0xFF));
            bits >>= 8;
            count -= 8;
        }
    }
    if (count > 0)
        packed.append(char(bits & 0xFF));
    // Data goes in sub-blocks of at most 255 bytes, each led by its length, and a zero-length
    // block ends the frame.
    for (qsizetype at = 0; at < packed.size(); at += 255) {
        const QByteArray block = packed.mid(at, 255);
        out.append(char(block.size()));
        out.append(block);
    }
    out.append('\0');
    return out;
}

QByteArray gif(const char* version, int width, int height, const QByteArray& extensions, const QByteArray& frames)
{
    QByteArray out(version);
    appendLe16(out, width);
    appendLe16(out, height);
    out.append("\x91\x00\x00", 3);                                      // a global table of 4 colours
    out.append("\x00\x00\x00\xff\x00\x00\x00\xff\x00\xff\xff\xff", 12); // black, red, green, white
    return out + extensions + frames + "\x3b";
}

// Small real pictures of the four formats a page may show, with the chunks, markers and blocks a rewrite in front of
// the readers must handle: palettes and transparency, text, colour profiles, progressive scans, several frames.
void pictureSeeds()
{
    const char* target = "fuzz_page_pictures";
    put(target, "rgb.png", written(gradient(8, 8, QImage::Format_RGB32), "png"));
    // Converting the varying alpha to a palette gives the PNG writer a palette with transparency
    // to store.
    put(target, "palette_transparent.png", written(gradient(8, 8, QImage::Format_Indexed8), "png"));
    put(target, "grey16.png", written(gradient(6, 5, QImage::Format_Grayscale16), "png"));
    QImage texts = gradient(8, 8, QImage::Format_ARGB32);
    texts.setText(QStringLiteral("Comment"), QStringLiteral("a seed picture, ") + QString(60, QLatin1Char('c')));
    texts.setText(QStringLiteral("Title"), QStringLiteral("seed"));
    texts.setText(QStringLiteral("Description"), QString(200, QLatin1Char('d')) + QStringLiteral(" 说明"));
    texts.setColorSpace(QColorSpace::DisplayP3);
    put(target, "texts_and_profile.png", written(texts, "png"));

    put(target, "baseline.jpg", written(gradient(16, 16, QImage::Format_RGB32), "jpeg"));
    put(target, "progressive.jpg", written(gradient(32, 24, QImage::Format_RGB32), "jpeg", [](QImageWriter& w) {
            w.setProgressiveScanWrite(true);
        }));
    QImage commented = gradient(16, 8, QImage::Format_RGB32);
    commented.setText(QStringLiteral("Description"), QStringLiteral("a seed picture"));
    commented.setColorSpace(QColorSpace::DisplayP3);
    put(target, "comment_profile_optimized.jpg",
        written(commented, "jpeg", [](QImageWriter& w) { w.setOptimizedWrite(true); }));

    put(target, "rgb.bmp", written(gradient(8, 8, QImage::Format_RGB32), "bmp"));
    put(target, "palette.bmp", written(gradient(8, 8, QImage::Format_Indexed8), "bmp"));

    put(target, "one_frame.gif", gif("GIF87a", 2, 2, {}, gifFrame(2, 2, QByteArray("\0\1\2\3", 4))));
    // Lengths are given because the bytes hold zeros; the comment block is 3 header bytes, 10
    // letters and a terminator, 14 in all.
    const QByteArray loop("\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    const QByteArray control("\x21\xf9\x04\x01\x0a\x00\x00\x00", 8); // transparent colour 0, 0.1 s
    const QByteArray comment("\x21\xfe\x0a"
                             "a seed gif\x00",
                             14);
    // A graphic control extension comes before each of the two frames, after the loop and comment
    // blocks.
    put(target, "frames_and_extensions.gif",
        gif("GIF89a", 3, 2, loop + comment,
            control + gifFrame(3, 2, QByteArray("\1\2\3\0\1\2", 6)) + control +
                gifFrame(3, 2, QByteArray("\3\3\0\0\2\2", 6))));
}

} // namespace

int main(int argc, char** argv)
{
    // The application object is made before any Qt image or file work.
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_seeds CORPUS_FOLDER\n");
        return 2;
    }
    root = QString::fromLocal8Bit(argv[1]);
    // Removed when main returns; all intermediate files of the table and export seeds go here, not
    // into the corpus.
    QTemporaryDir scratch;
    opu::QCommandTable table;
    receiveSeeds();
    tableSeeds(table, scratch.path());
    configSeeds(scratch.path());
    outsideXmlSeeds();
    pictureSeeds();
    return 0;
}
