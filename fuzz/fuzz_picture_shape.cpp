// A page's pictures built from a description of their shape, not mutated from bytes: byte mutation does not write a
// 2048 x 2048 progressive JPEG of 64 scans, a GIF screen around a one-pixel frame or an LZW stream of the longest
// codes. The input says the shape (bytes read in order, zeros once it ends):
//   format (PNG, JPEG, GIF), pictures on the page (1 to 4, one file each), then the format's fields:
//   JPEG: coding (baseline, extended, progressive; arithmetic sequential, progressive, lossless), components (1 or 3),
//         a DAC marker, width and height, the scan script (an encoder's progression, the description's scans, or
//         both), each described scan's components, spectral band, successive approximation and data (none, blocks
//         of nothing, noise, a long run of noise), and comments;
//   GIF:  screen width and height, the frame's place and size, colour table depth, minimum code size, the code
//         stream (drawing the frame exactly, the same and longest codes past it, noise, a part of the frame),
//         frames after the first, interlace;
//   PNG:  width and height, colour kind, interlace, pixel rows (zeros, noise of a period, a filter type), how many
//         IDAT chunks, bytes past what the size needs, text chunks.
// Sides are drawn near the limit as often as below it. The picture is built at the size it names (at most the page's
// PagePictures::kMaxBytes) and decoded as a page decodes it, each copy through the page's one budget, under the
// processor budget. The description says what the picture is, so the outcome is judged: a shape that costs more than
// its size (arithmetic coding, a band coded or refined twice, PNG data past its size) is refused by the walk before a
// reader sees it; a plain shape within the limits is shown, at the size the page counted for it.
#include "cpu_budget.h"
#include "invariant.h"
#include "tests/kit/picture_shapes.h"
#include "ui/page_pictures.h"
#include "ui/picture_walk.h"

#include <QCoreApplication>
#include <QImage>

#include <zlib.h>

#include <array>
#include <cstdint>

namespace {

using namespace testkit;

class Description
{
public:
    Description(const std::uint8_t* data, std::size_t size)
        : m_data(data)
        , m_size(size)
    {
    }
    int byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    int u16()
    {
        const int high = byte();
        return high << 8 | byte();
    }
    // A picture's side: half the time within a few pixels of the limit (both sides of it), else anything to it.
    int side()
    {
        const int value = u16();
        return (value & 0x8000) != 0 ? PagePictures::kMaxSide + 1 - (value & 7) : value % (PagePictures::kMaxSide + 2);
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

// Bytes that look random, with no 0xff (which would end a JPEG scan's data).
QByteArray noise(qint64 count, quint32 seed)
{
    QByteArray out(qsizetype(qMax<qint64>(0, count)), Qt::Uninitialized);
    quint32 state = seed | 1;
    for (char& c : out) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        c = char(qMin<quint32>(state >> 24, 0xfe));
    }
    return out;
}

struct Built
{
    QByteArray bytes;
    QSize size;               // what the picture shows, as its shape says
    const char* mustRefuse{}; // what is broken when it is shown: a shape that costs more than its size
    bool byTheWalk = true;    // refused by the walk, before the budget counts it (else when unpacked)
    bool mustShow = false;    // a plain shape within the limits
};

bool withinSide(QSize size)
{
    return size.width() >= 1 && size.height() >= 1 && size.width() <= PagePictures::kMaxSide &&
           size.height() <= PagePictures::kMaxSide;
}

// ---- JPEG ----

// Whether a scan script codes a band twice or refines a bit of it other than the next one down: every such scan
// decodes the whole picture again from whatever data it has.
bool codesTwice(const JpegShape& shape, bool progressive)
{
    std::array<std::array<int, 64>, 3> bits{};
    for (auto& component : bits)
        component.fill(-1);
    for (const JpegScan& scan : shape.scans) {
        const int first = progressive ? scan.first : 0;
        const int last = progressive ? qMin(scan.last, 63) : 63;
        const int high = progressive ? scan.high : 0;
        const int low = progressive ? scan.low : 0;
        for (const int c : scan.components) {
            for (int k = first; k <= last; ++k) {
                int& coded = bits[std::size_t(c)][std::size_t(k)];
                if ((high == 0 && coded >= 0) || (high > 0 && (coded != high || low != high - 1)))
                    return true;
                coded = low;
            }
        }
    }
    return false;
}

// An encoder's progression of every component: DC of all together, then each component's AC in two bands, each
// refined twice, one bit at a time.
QList<JpegScan> progression(int components, const QByteArray& blockData)
{
    QList<int> all;
    for (int c = 0; c < components; ++c)
        all << c;
    QList<JpegScan> scans{{all, 0, 0, 0, 1, blockData.repeated(components)}};
    for (int c = 0; c < components; ++c)
        scans << JpegScan{{c}, 1, 5, 0, 2, blockData} << JpegScan{{c}, 6, 63, 0, 2, blockData};
    for (int c = 0; c < components; ++c)
        scans << JpegScan{{c}, 1, 63, 2, 1, blockData};
    scans << JpegScan{all, 0, 0, 1, 0, blockData.repeated(components)};
    for (int c = 0; c < components; ++c)
        scans << JpegScan{{c}, 1, 63, 1, 0, blockData};
    return scans;
}

Built jpegShape(Description& d)
{
    static constexpr uchar kFrames[] = {0xc0, 0xc1, 0xc2, 0xc9, 0xca, 0xcb};
    JpegShape shape;
    shape.frame = kFrames[d.byte() % 6];
    shape.components = d.byte() % 2 == 0 ? 1 : 3;
    shape.conditioning = (d.byte() & 1) != 0;
    shape.size = QSize(d.side(), d.side());
    const bool arithmetic = shape.frame >= 0xc9;
    const bool progressive = shape.frame == 0xc2 || shape.frame == 0xca;
    const int script = d.byte() % 3; // an encoder's, the description's, or both
    const bool noisy = (d.byte() & 1) != 0;
    // Enough for every block of a component, each coded as nothing (or noise, decoded as coefficients).
    const qint64 blocks = jpegBlocks(shape.size) * (progressive ? 1 : 2);
    const QByteArray blockData = noisy ? noise(blocks, 7) : QByteArray(qsizetype(blocks), '\0');
    if (script != 1)
        shape.scans = progressive ? progression(shape.components, blockData)
                                  : QList<JpegScan>{{shape.components == 1 ? QList<int>{0} : QList<int>{0, 1, 2}, 0, 63,
                                                     0, 0, blockData.repeated(shape.components)}};
    const bool plainScript = script == 0;
    qint64 room = PagePictures::kMaxBytes - 4096;
    for (const JpegScan& scan : shape.scans)
        room -= scan.data.size();
    const int described = script == 0 ? 0 : d.byte() % 65;
    for (int i = 0; i < described; ++i) {
        JpegScan scan;
        const int mask = d.byte();
        scan.components.clear();
        for (int c = 0; c < shape.components; ++c)
            if ((mask >> c & 1) != 0)
                scan.components << c;
        if (scan.components.isEmpty())
            scan.components << 0;
        scan.first = d.byte() % 64;
        scan.last = d.byte() % 64;
        const int approximation = d.byte();
        scan.high = approximation >> 4;
        scan.low = approximation & 15;
        switch (d.byte() % 4) {
        case 0:
            break; // no data at all: a reader decodes zeros past the end
        case 1:
            scan.data = QByteArray(qsizetype(qMin(room, blocks)), '\0');
            break;
        case 2:
            scan.data = noise(qMin(room, blocks), quint32(i));
            break;
        default:
            scan.data = noise(qMin<qint64>(room, qint64(d.u16()) * 64), quint32(i));
            break;
        }
        room -= scan.data.size();
        shape.scans << scan;
    }
    QByteArray bytes = jpegOf(shape);
    const int comments = d.byte() % 4;
    for (int i = 0; i < comments; ++i)
        bytes = jpegWithSegments(bytes, jpegSegment(0xfe, QByteArray(d.byte() * 256, 'c')));

    Built built{bytes, shape.size};
    if (arithmetic || shape.conditioning)
        built.mustRefuse = "a JPEG of arithmetic coding was not refused";
    else if (codesTwice(shape, progressive))
        built.mustRefuse = "a JPEG scan script that codes or refines a band twice was not refused";
    built.mustShow = built.mustRefuse == nullptr && plainScript && withinSide(shape.size);
    return built;
}

// ---- GIF ----

Built gifShape(Description& d)
{
    const QSize screen(d.side(), d.side());
    const int left = d.u16() % (PagePictures::kMaxSide + 1);
    const int top = d.u16() % (PagePictures::kMaxSide + 1);
    const QRect frame(left, top, d.side(), d.side());
    const int depth = d.byte() % 8;
    const int codeSize = d.byte() % 10; // 2 to 8 are valid
    const int kind = d.byte() % 4;
    const int frames = 1 + d.byte() % 4;
    const bool interlaced = (d.byte() & 1) != 0;
    const int valid = qBound(2, codeSize, 8);
    const int colour = d.byte() % (1 << valid);
    const qint64 pixels = qint64(frame.width()) * frame.height();
    QByteArray codes;
    switch (kind) {
    case 0:
        codes = gifCodesSized(valid, gifFilling(valid, pixels, colour));
        break;
    case 1: // the frame, then the longest string again and again
        codes = gifCodesSized(valid, gifFilling(valid, pixels, colour, 1 + d.u16() % 4096));
        break;
    case 2:
        codes = gifCodesSized(valid, {}).left(1) + [&d] {
            QByteArray blocks;
            const QByteArray data = noise(qint64(d.u16()) * 16, 3);
            for (qsizetype at = 0; at < data.size(); at += 255)
                blocks += char(qMin<qsizetype>(255, data.size() - at)) + data.mid(at, 255);
            return blocks + QByteArray(1, '\0');
        }();
        break;
    default: // a part of the frame
        codes = gifCodesSized(valid, gifFilling(valid, pixels * (d.byte() % 100) / 100, colour));
        break;
    }
    codes[0] = char(codeSize);
    QByteArray blocks;
    for (int i = 0; i < frames; ++i)
        blocks += gifExtension(0xf9, QByteArray::fromHex("04000000")) + gifPictureAt(frame, codes, interlaced);
    // The screen is decoded (a side of none reaches the frame's far edge); a frame larger on either side, or on a screen
    // past the largest side, is shown alone.
    const QSize decoded(screen.width() != 0 ? screen.width() : left + frame.width(),
                        screen.height() != 0 ? screen.height() : top + frame.height());
    const bool alone = frame.width() > decoded.width() || frame.height() > decoded.height() || !withinSide(decoded);
    Built built{gifScreen(screen, depth, blocks), alone ? frame.size() : decoded};
    built.mustShow = kind == 0 && codeSize == valid && !frame.isEmpty() && withinSide(built.size);
    return built;
}

// ---- PNG ----

// The bytes of the pixel rows of a PNG, each with its filter byte, Adam7's passes one after another.
qint64 pngRowBytes(QSize size, int bitsPerPixel, bool interlaced)
{
    const auto rows = [bitsPerPixel](qint64 across, qint64 down) {
        return across == 0 || down == 0 ? 0 : down * (1 + (across * bitsPerPixel + 7) / 8);
    };
    if (!interlaced)
        return rows(size.width(), size.height());
    static constexpr int kPasses[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                          {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    qint64 total = 0;
    for (const auto& pass : kPasses)
        total += rows(size.width() > pass[0] ? (size.width() - pass[0] + pass[2] - 1) / pass[2] : 0,
                      size.height() > pass[1] ? (size.height() - pass[1] + pass[3] - 1) / pass[3] : 0);
    return total;
}

QByteArray deflated(const QByteArray& bytes)
{
    uLongf length = compressBound(uLong(bytes.size()));
    QByteArray out(qsizetype(length), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(bytes.constData()),
                  uLong(bytes.size()), 1) != Z_OK)
        return {};
    out.truncate(qsizetype(length));
    return out;
}

Built pngShape(Description& d)
{
    struct Kind
    {
        int colourType;
        int depth;
        int bitsPerPixel;
    };
    static constexpr Kind kKinds[] = {{0, 8, 8}, {2, 8, 24}, {6, 8, 32}, {6, 16, 64}, {3, 8, 8}, {0, 1, 1}};
    const QSize size(d.side(), d.side());
    const Kind kind = kKinds[d.byte() % 6];
    const bool interlaced = (d.byte() & 1) != 0;
    const int content = d.byte() % 3;
    const int period = 1 + d.u16() % 32768;
    const int filter = d.byte() % 6; // 5 is no filter type
    const int chunks = 1 + d.byte() % 8;
    const int pastFlag = d.byte();
    const qint64 past = pastFlag % 4 == 3 ? 1 + d.u16() : 0;
    const int texts = d.byte() % 4;
    const qint64 rowBytes = pngRowBytes(size, kind.bitsPerPixel, interlaced);
    if (rowBytes + past > 80 * 1024 * 1024)
        return {};
    QByteArray rows = content == 0 ? QByteArray(qsizetype(rowBytes + past), '\0')
                                   : noise(period, quint32(period))
                                         .repeated(qsizetype((rowBytes + past) / period + 1))
                                         .left(qsizetype(rowBytes + past));
    // The filter byte of every row of the picture (not of each pass: the bytes are a filter or noise alike).
    const qint64 stride = 1 + (qint64(size.width()) * kind.bitsPerPixel + 7) / 8;
    for (qint64 at = 0; content != 2 && at < rowBytes; at += stride)
        rows[qsizetype(at)] = char(filter);
    char header[13] = {};
    qToBigEndian<quint32>(quint32(size.width()), header);
    qToBigEndian<quint32>(quint32(size.height()), header + 4);
    header[8] = char(kind.depth);
    header[9] = char(kind.colourType);
    header[12] = char(interlaced ? 1 : 0);
    QByteArray png = "\x89PNG\r\n\x1a\n" + pngChunk("IHDR", QByteArray(header, 13));
    if (kind.colourType == 3)
        png += pngChunk("PLTE", noise(3 * 256, 5));
    for (int i = 0; i < texts; ++i)
        png += zTxtChunks(1, qint64(d.u16()) * 128);
    const QByteArray data = deflated(rows);
    const qsizetype part = data.size() / chunks + 1;
    for (qsizetype at = 0; at < data.size(); at += part)
        png += pngChunk("IDAT", data.mid(at, part));
    png += pngChunk("IEND", {});

    Built built{png, size};
    if (past > 0 && withinSide(size))
        built.mustRefuse = "PNG pixel data past its size was not refused";
    built.byTheWalk = false;
    // Noise puts no filter byte at the start of each row of an interlaced picture's passes.
    built.mustShow = built.mustRefuse == nullptr && (content == 0 || (content == 1 && !interlaced)) && filter < 5 &&
                     withinSide(size);
    return built;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // The JPEG and GIF readers are plugins, found through the application.
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Description d(data, size);
    const int format = d.byte() % 3;
    const int pictures = 1 + d.byte() % 4;
    const Built built = format == 0 ? pngShape(d) : format == 1 ? jpegShape(d) : gifShape(d);
    if (built.bytes.isEmpty() || built.bytes.size() > PagePictures::kMaxBytes)
        return 0; // no page reads it

    const CpuBudget cpu;
    QString why;
    const picturewalk::Walked walked = picturewalk::walk(built.bytes, why);
    if (built.mustRefuse != nullptr && built.byTheWalk)
        require(walked.bytes.isEmpty(), built.mustRefuse);
    PagePictures page;
    for (int i = 0; i < pictures; ++i) {
        why.clear();
        const QImage image = page.decode(built.bytes, why);
        require(!image.isNull() || !why.isEmpty(), "a refusal without a reason");
        require(image.isNull() || built.mustRefuse == nullptr, built.mustRefuse);
        if (i == 0 && built.mustShow && image.isNull()) {
            std::fprintf(stderr, "refused: %s\n", qPrintable(why));
            require(false, "a plain picture within the limits was not shown");
        }
        require(image.isNull() || image.size() == built.size, "a picture shown at another size than its shape's");
        require(image.isNull() || image.size() == walked.size, "a picture shown at another size than counted");
    }
    require(page.pixels() <= PagePictures::kMaxPagePixels, "a page's pictures overran its pixels");
    return 0;
}
