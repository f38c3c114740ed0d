// Writes the seed corpora of the receive, table-text and configuration-file targets with the program's own writers:
//   build/fuzz/fuzz/write_seeds fuzz/corpus
// The XML targets' seeds are copies of the shipped lists, trimmed.
#include "config_fuzz_table.h"
#include "core/protocol/command_ids.h"
#include "core/protocol/table_text.h"
#include "link/frame_codec.h"
#include "params/command_table.h"
#include "params/config_file.h"
#include "params/md5.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>

namespace {

QString root;

void put(const QString& target, const QString& name, const QByteArray& bytes)
{
    QDir().mkpath(root + QLatin1Char('/') + target);
    QFile file(root + QLatin1Char('/') + target + QLatin1Char('/') + name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The first byte picks the read size (and bit 7 switches the checksum off); the frames follow.
QByteArray frames(std::uint8_t control, std::initializer_list<std::pair<std::uint16_t, int>> list, bool checksum)
{
    QByteArray out(1, char(control));
    const FrameCrc crc{0x3692, checksum};
    for (const auto& [command, payloadSize] : list) {
        std::vector<std::uint8_t> frame = makeFrame(command, payloadSize);
        for (int i = 0; i < payloadSize; ++i)
            frame[std::size_t(frame::kSyncSize + frame::kPayloadOffset + i)] = std::uint8_t(i * 7 + 1);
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
    put("fuzz_receive", "longest_body",
        frames(0x20, {{kReadReply, frame::kMaxBodyLength - frame::kMinBodyLength}}, true));
    put("fuzz_receive", "no_checksum", frames(0x87, {{kDeviceInfoReply, 20}, {kTableReply, 18}}, false));
    QByteArray noise = frames(0x10, {{kReadReply, 4}}, true);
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
    for (TableRow row : rows) {
        if (row.info.type == float32) {
            const float range[3] = {-1.5f, 250.25f, 0.1f};
            std::memcpy(&row.info.min, &range[0], 4);
            std::memcpy(&row.info.max, &range[1], 4);
            std::memcpy(&row.info.def, &range[2], 4);
        }
        text += formatTableLine(row) + "\n";
    }
    put("fuzz_table_text", "rows_lf", QByteArray::fromStdString(text));
    put("fuzz_table_text", "comment_and_short_lines",
        "; a comment\r\n0 2 4 0\r\n\r\n7\t6\t4\t1\t-5\t5\t0\tlast_row\r\n12\t11\t4\t0\t0\t0\t0\tunknown_type\r\n");
}

QByteArray exportedFile(const QString& scratch, const QByteArray& text, const QString& author,
                        const QString& description)
{
    const QByteArray payload = configfile::compressBlock(text);
    configfile::Header header;
    header.productId = 1;
    header.appVersion = 0x01000400;
    header.firmwareVersion = 0x02030000;
    header.payloadLength = std::uint32_t(payload.size());
    MD5 md5(payload.constData(), std::size_t(payload.size()));
    std::memcpy(header.digest, md5.digest(), 16);
    const QString path = scratch + QStringLiteral("/export.cfg");
    QString error;
    configfile::write(path, header, payload, author, description, &error);
    return readAll(path);
}

void configSeeds(const QString& scratch)
{
    // The payload lines the export writes for a value of every type.
    std::map<std::string, DevValue> values;
    const char* names[] = {"cfg.u8",  "cfg.u16", "cfg.u32", "cfg.u64", "cfg.s8", "cfg.s16",
                           "cfg.s32", "cfg.s64", "cfg.f32", "cfg.f64", "cfg.raw"};
    for (int type = 0; type < kConfigFuzzRows; ++type) {
        DevValue value;
        value.type = type;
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
    put("fuzz_config_file", "payload_every_type", QByteArray(1, 2) + text);
    put("fuzz_config_file", "payload_unknown_and_bad",
        QByteArray(1, 2) + "cfg.u8,300\ncfg.s16,-5\nno.such.name,1\ncfg.raw,xyz\ncfg.u8,7\ncfg.f32,nan\n");
    const QByteArray file = exportedFile(scratch, text, QStringLiteral("Pilot"), QStringLiteral("hover tune"));
    put("fuzz_config_file", "exported_file", QByteArray(1, 0) + file);
    QByteArray damaged = file;
    damaged[20] = char(damaged[20] ^ 0x40); // the digest: mode 1 mends it
    put("fuzz_config_file", "digest_mended", QByteArray(1, 1) + damaged);
    put("fuzz_config_file", "empty_payload", QByteArray(1, 0) + exportedFile(scratch, {}, {}, {}));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_seeds CORPUS_FOLDER\n");
        return 2;
    }
    root = QString::fromLocal8Bit(argv[1]);
    QTemporaryDir scratch;
    opu::QCommandTable table;
    receiveSeeds();
    tableSeeds(table, scratch.path());
    configSeeds(scratch.path());
    return 0;
}
