/*
 * Builds byte-exact benchmark inputs, each beside a plain one of the same size. The inputs are XML
 * full of entity references or attributes, PNGs carrying zTXt chunks, progressive JPEGs of empty
 * AC scans, and pages of one long word, combining marks or words. Text makers repeat a unit while
 * it still fits and then pad with padded. Picture makers either assemble segments by hand, through
 * marker, zlibOf and testkit::pngChunk, or shrink a noise picture written by Qt until it fits.
 * Words and noise use fixed-seed linear congruential generators, so each call yields the same
 * bytes.
 */
#include "bench/outside_payloads.h"

#include "tests/kit/picture_payloads.h"

#include <QImage>
#include <QtEndian>

#include <cmath>

namespace outsidepayloads {

namespace {

// Only ever grows: bytes already at or over size come back unchanged.
QByteArray padded(QByteArray bytes, qint64 size, char with)
{
    if (bytes.size() < size)
        bytes.append(QByteArray(size - bytes.size(), with));
    return bytes;
}

// Words of a help page, in an order that does not repeat soon.
class Words
{
public:
    const char* next()
    {
        static const char* const kWords[] = {"the",  "pilot", "sets",   "gain",     "of",      "roll",  "pitch",
                                             "and",  "yaw",   "before", "flight",   "while",   "motor", "outputs",
                                             "stay", "off",   "level",  "receiver", "channel", "mode"};
        m_state = m_state * 1103515245u + 12345u;
        // Bits 16 and up of the state pick the word, since the low bits of a power-of-two-modulus
        // generator repeat quickly.
        return kWords[(m_state >> 16) % (sizeof kWords / sizeof *kWords)];
    }

private:
    quint32 m_state = 1;
};

// Words separated by spaces, up to size bytes.
QByteArray wordsOf(qint64 size, Words& words)
{
    QByteArray text;
    text.reserve(size);
    while (true) {
        const QByteArray word = words.next();
        // The +1 counts a space even before the first word, so the text can end one byte short;
        // padded fills that byte.
        if (text.size() + 1 + word.size() > size)
            break;
        if (!text.isEmpty())
            text += ' ';
        text += word;
    }
    return padded(text, size, ' ');
}

QImage noise(int width, int height, QImage::Format format)
{
    QImage image(width, height, format);
    quint32 state = 7;
    for (int y = 0; y < height; ++y) {
        uchar* line = image.scanLine(y);
        for (qsizetype x = 0; x < image.bytesPerLine(); ++x) {
            state = state * 1664525u + 1013904223u;
            line[x] = uchar(state >> 24);
        }
    }
    return image;
}

// A zlib stream (qCompress puts four bytes of length before it).
QByteArray zlibOf(const QByteArray& bytes)
{
    return qCompress(bytes, 9).mid(4);
}

QByteArray marker(quint8 code, const QByteArray& body)
{
    char head[4] = {char(0xFF), char(code), 0, 0};
    qToBigEndian<quint16>(quint16(body.size() + 2), head + 2);
    return QByteArray(head, 4) + body;
}

} // namespace

QByteArray xmlEntityReferences(qint64 size)
{
    const QByteArray head = "<!DOCTYPE D [<!ENTITY b \"" + QByteArray(4000, 'A') + "\">]><D><x>";
    const QByteArray tail = "</x></D>";
    // Each reference takes 3 bytes. When size is below head plus tail, no reference is written and
    // padded leaves the text longer than size.
    const qint64 references = (size - head.size() - tail.size()) / 3;
    QByteArray text = head;
    text.reserve(size);
    for (qint64 i = 0; i < references; ++i)
        text += "&b;";
    return padded(text, size - tail.size(), ' ') + tail;
}

QByteArray xmlManyAttributes(qint64 size)
{
    const QByteArray tail = "/></D>";
    QByteArray text = "<D><x";
    text.reserve(size);
    for (int i = 0;; ++i) {
        const QByteArray attribute = " a" + QByteArray::number(i) + "=\"\"";
        // Attribute names grow a digit at each power of ten, so the unit is rebuilt and checked
        // each time round.
        if (text.size() + attribute.size() + tail.size() > size)
            break;
        text += attribute;
    }
    return padded(text, size - tail.size(), ' ') + tail;
}

QByteArray xmlPlain(qint64 size)
{
    const QByteArray tail = "</list></root>";
    QByteArray text = "<root><code>0</code><list>";
    text.reserve(size);
    for (int i = 0;; ++i) {
        const QByteArray n = QByteArray::number(i);
        const QByteArray item = "<item id=\"" + n + "\"><name>module " + n + "</name><ver>1.0." + n +
                                "</ver><url>http://example.com/f" + n + ".bin</url></item>\n";
        if (text.size() + item.size() + tail.size() > size)
            break;
        text += item;
    }
    return padded(text, size - tail.size(), '\n') + tail;
}

QByteArray pngTextChunks(int textChunks, int inflatedBytes)
{
    char header[13] = {};
    // IHDR body: width 8 and height 8 big-endian, then depth and colour type, with compression,
    // filter and interlace left 0.
    qToBigEndian<quint32>(8, header);
    qToBigEndian<quint32>(8, header + 4);
    header[8] = 8; // bit depth
    header[9] = 2; // RGB
    QByteArray rows;
    for (int y = 0; y < 8; ++y)
        rows += QByteArray(1, 0) + QByteArray(8 * 3, char(0x80));
    const QByteArray text = testkit::pngChunk("zTXt",
                                              QByteArray("Comment\0\0", 9) + zlibOf(QByteArray(inflatedBytes, 'A')));
    QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + testkit::pngChunk("IHDR", QByteArray(header, 13));
    for (int i = 0; i < textChunks; ++i)
        png += text;
    return png + testkit::pngChunk("IDAT", zlibOf(rows)) + testkit::pngChunk("IEND", {});
}

QByteArray pngPlain(qint64 size)
{
    // Noise does not compress: three bytes a pixel and one a row, and a little around them.
    int side = int(std::sqrt(double(size) / 3));
    QByteArray png = testkit::writtenByQt(noise(side, side, QImage::Format_RGB888), "PNG");
    while (png.size() > size && side > 1) {
        --side;
        png = testkit::writtenByQt(noise(side, side, QImage::Format_RGB888), "PNG");
    }
    return png;
}

QByteArray jpegEmptyScans(qint64 size, int side)
{
    QByteArray frame(9, 0);
    frame[0] = 8; // precision
    qToBigEndian<quint16>(quint16(side), frame.data() + 1);
    qToBigEndian<quint16>(quint16(side), frame.data() + 3);
    frame[5] = 1;          // one component
    frame[6] = 1;          // its id
    frame[7] = char(0x11); // sampled 1 x 1
    // DC table: one code "0" for a difference of 0. AC table: "00" for a run of up to 32,767 empty blocks (EOB14),
    // "01" for a run of 2 or 3 (EOB1).
    const QByteArray tables = QByteArray::fromHex("00"
                                                  "01000000000000000000000000000000"
                                                  "00"
                                                  "10"
                                                  "00020000000000000000000000000000"
                                                  "e010");
    // Blocks are 8 x 8, rounded up on each side: side 2048 gives 256 x 256 = 65,536.
    const int blocks = ((side + 7) / 8) * ((side + 7) / 8);
    // Every block's DC difference is 0: one bit each, then ones up to a byte.
    QByteArray dcData(blocks / 8, 0);
    // With 10 blocks this is one zero byte, then 0xFF >> 2 = 0x3F: two zero bits and six padding
    // ones.
    if (blocks % 8 != 0)
        dcData += char(0xFF >> (blocks % 8));
    // The AC band of every block empty, as runs of 32,767 and one last run of 2 or 3 (side 2048: 65,536 blocks).
    QByteArray bits;
    int left = blocks;
    while (left > 3) {
        // Tracing 65,536 blocks: a run of 32,767 leaves 32,769, another leaves 2, and "010" ends
        // it. Each EOB14 code sends run minus 16,384 in 14 bits.
        const int run = qMin(left - 2, 32767);
        bits += "00" + QByteArray::number(run - 16384, 2).rightJustified(14, '0');
        left -= run;
    }
    // The one extra bit of EOB1 picks the run: 0 for 2, 1 for 3.
    bits += left == 3 ? "011" : "010";
    while (bits.size() % 8 != 0)
        bits += '1';
    QByteArray acData;
    for (qsizetype i = 0; i < bits.size(); i += 8) {
        const char byte = char(bits.mid(i, 8).toUInt(nullptr, 2));
        acData += byte;
        // Inside entropy-coded data, a 0xFF byte is followed by 0x00 so it is not read as a
        // marker.
        if (byte == char(0xFF))
            acData += char(0);
    }
    // Quantisation table 0 of 64 ones, the progressive frame, both Huffman tables, then a DC-only
    // scan (Ss 0, Se 0) and its bits.
    QByteArray jpeg = QByteArray::fromHex("ffd8") + marker(0xDB, QByteArray(1, 0) + QByteArray(64, 1)) +
                      marker(0xC2, frame) + marker(0xC4, tables) +
                      marker(0xDA, QByteArray::fromHex("0101000000"
                                                       "00")) +
                      dcData;
    // AC scan of band 1 to 63, repeated while it and the 2-byte end marker still fit.
    const QByteArray acScan = marker(0xDA, QByteArray::fromHex("010100013f00")) + acData;
    jpeg.reserve(size);
    while (jpeg.size() + acScan.size() + 2 <= size)
        jpeg += acScan;
    return jpeg + QByteArray::fromHex("ffd9");
}

QByteArray jpegPlain(qint64 size)
{
    // The largest side whose picture stays within size at quality 90, then at 2048 the highest quality that does.
    int low = 8;
    int high = 2048;
    const auto at = [](int side, int quality) {
        return testkit::writtenByQt(noise(side, side, QImage::Format_RGB32), "JPEG", false, quality);
    };
    // If side 2048 fits at quality 90, quality is raised while it still fits. Otherwise a
    // bisection keeps low as the largest side taken to fit (8 without a check) and high as the
    // smallest found too big.
    if (at(high, 90).size() <= size) {
        int q = 90;
        while (q < 100 && at(high, q + 1).size() <= size)
            ++q;
        return at(high, q);
    }
    while (high - low > 1) {
        const int middle = (low + high) / 2;
        (at(middle, 90).size() <= size ? low : high) = middle;
    }
    return at(low, 90);
}

QByteArray pageOneWord(qint64 size)
{
    // The 7 bytes of "<p>" and "</p>" make the result exactly size bytes.
    return "<p>" + QByteArray(size - 7, 'w') + "</p>";
}

QByteArray pageCombiningMarks(qint64 size)
{
    QByteArray text = "<p>a";
    const QByteArray mark = "\xCC\x81"; // U+0301 COMBINING ACUTE ACCENT
    text.reserve(size);
    // The 4 leaves room for "</p>". Each mark is 2 bytes, so an odd remainder ends one byte short.
    while (text.size() + mark.size() + 4 <= size)
        text += mark;
    return text + "</p>";
}

QByteArray pagePreformattedLine(qint64 size)
{
    Words words;
    // 11 is the length of "<pre>" and "</pre>" together.
    return "<pre>" + wordsOf(size - 11, words) + "</pre>";
}

QByteArray pagePlain(qint64 size)
{
    // 400 paragraphs: 800 tags, within what the page reader takes.
    constexpr int kParagraphs = 400;
    Words words;
    QByteArray text;
    text.reserve(size);
    // Each paragraph spends 8 bytes on "<p>" and "</p>\n". The share is at least 1, and padded
    // fills the remainder of the division.
    const qint64 each = qMax<qint64>(size / kParagraphs - 8, 1);
    for (int i = 0; i < kParagraphs; ++i)
        text += "<p>" + wordsOf(each, words) + "</p>\n";
    return padded(text, size, '\n');
}

} // namespace outsidepayloads
