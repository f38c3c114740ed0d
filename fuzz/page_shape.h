#pragma once

#include "ui/html_reading.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

// An outside page built from a description of its shape, filled to a size limit. Byte mutation does not write two
// million newlines, a thousand syllables without a space or four nested tables; a description of a dozen steps does,
// once they are repeated until the page is full.
//
// The description: a first byte (bit 0: a help page, filled to its limit; otherwise an announcement, filled to its
// own; bit 1: markup past the reader's bound, which refuses the whole page), then steps of kStepBytes bytes each (an
// operation and five arguments; a short last step reads zeros). The steps are taken in turn, again and again, each
// pass closing what it opened, until the page reaches its limit (the last run cut to fit) or kMaxSteps steps are
// taken. Counts are written as a code (count()) that reaches millions in one byte.
namespace pageshape {

inline constexpr std::size_t kStepBytes = 6;
// The steps taken to build one page, all passes together.
inline constexpr qint64 kMaxSteps = 1 << 20;

// Characters to draw runs from: each script or class is a cycle of code points, taken in turn.
struct Script
{
    const char* name;
    std::initializer_list<char32_t> cycle;
};

inline const std::array<Script, 24>& scripts()
{
    static const std::array<Script, 24> all = {{
        {"latin", {U'e', U'x', U'a', U'm', U'p', U'l', U'i', U'n', U'g', U'o', U'r', U'd', U's'}},
        {"latin and marks", {U'e', 0x301, U'a', 0x308, 0x323, U'o', U'n', 0x303}},
        {"cjk", {0x4E00, 0x4E8C, 0x4E09, 0x56DB, 0x4E94, 0x516D, 0x4E03, 0x516B, 0x3002, 0x3001}},
        {"hangul syllables", {0xD55C, 0xAD6D, 0xC5B4, 0xBB38, 0xC7A5, 0xC744, 0xC77D, 0xB2C8, 0xB2E4}},
        {"hangul jamo", {0x1112, 0x1161, 0x11AB, 0x1100, 0x116E, 0x11A8, 0x110B, 0x1165}},
        {"thai", {0x0E20, 0x0E32, 0x0E29, 0x0E32, 0x0E44, 0x0E17, 0x0E22, 0x0E01, 0x0E34, 0x0E19, 0x0E49}},
        {"arabic", {0x0627, 0x0644, 0x0639, 0x0631, 0x0628, 0x064A, 0x0629, 0x064E, 0x0643, 0x062A}},
        {"hebrew", {0x05E2, 0x05D1, 0x05E8, 0x05D9, 0x05EA, 0x05B8, 0x05E9, 0x05DC, 0x05D5, 0x05DD}},
        {"devanagari", {0x0939, 0x093F, 0x0928, 0x094D, 0x0926, 0x0940, 0x0915, 0x094D, 0x0937, 0x093E}},
        {"emoji and joiners", {0x1F468, 0x200D, 0x1F469, 0x200D, 0x1F467, 0x1F1FA, 0x1F1F8, 0x2764, 0xFE0F, 0x1F3FD}},
        {"combining marks", {0x300, 0x301, 0x302, 0x303, 0x308, 0x323, 0x331, 0x34F, 0x36F, 0x20D7}},
        {"c0 controls", {0x01, 0x02, 0x07, 0x08, 0x0B, 0x0C, 0x0E, 0x1B, 0x1F, 0x7F}},
        {"bidi controls", {0x200E, 0x200F, 0x202A, 0x202B, 0x202C, 0x202D, 0x202E, 0x2066, 0x2067, 0x2069, 0x061C}},
        {"spaces", {U' ', 0xA0, 0x2002, 0x2009, 0x200A, 0x3000, 0x200B, U'\t', 0xFEFF, 0x2060, 0xAD}},
        {"separators", {0x2028, 0x2029, 0x85, U'\n', U'\r'}},
        {"digits and signs", {U'1', U'2', U'.', U'5', U'%', 0x0661, 0x06F2, U'+', U'-', U'?', U'!', U'/'}},
        {"prepended signs", {0x0600, U'a', 0x0601, 0x0628, 0x06DD, U'b', 0x110BD, 0x0915}},
        {"rtl ltr alternating", {U'a', 0x05D0, U'b', 0x0628, U'c', 0x05D1, U'd', 0x062A}},
        {"eight scripts", {U'a', 0x4E00, 0xD55C, 0x0E01, 0x0627, 0x05D0, 0x0915, 0x0391, 0x0414}},
        {"astral letters", {0x1D400, 0x1D41B, 0x10400, 0x1F130, 0x20000, 0x2A6D6, 0x13000}},
        {"greek and cyrillic", {0x03B1, 0x03B2, 0x03B3, 0x0434, 0x0436, 0x0437, 0x044F}},
        {"variation selectors", {U'a', 0xFE00, 0xFE0F, 0xE0100, 0xE01EF, 0x180B}},
        {"mongolian and tibetan", {0x1820, 0x1821, 0x1822, 0x0F40, 0x0F71, 0x0F72, 0x0F90, 0x0FB2}},
        {"ethiopic and myanmar", {0x1200, 0x1208, 0x1218, 0x1000, 0x103A, 0x1039, 0x1001, 0x102C}},
    }};
    return all;
}

// What ends a word of a run (0: nothing, a run without a break).
inline constexpr std::array<char32_t, 12> kSeparators = {0,      U' ',   U'\n', 0x200B, 0x3000, 0xA0,
                                                         0x2028, 0x2029, U'\t', U'-',   0xAD,   0x2060};

// How many: a code of one byte, from 1 to about eight million (1 to 8 times a power of two).
inline qint64 count(std::uint8_t code)
{
    return qint64((code & 7) + 1) << std::min(code >> 3, 20);
}

// The pictures a page may show, valid and small, as data: addresses.
inline const QList<QString>& pictures()
{
    static const QList<QString> all = [] {
        QList<QString> made;
        for (const QSize size : {QSize(1, 1), QSize(16, 16), QSize(200, 60)}) {
            QImage image(size, QImage::Format_RGB32);
            image.fill(0x3366aa);
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
            made.append(QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64()));
        }
        return made;
    }();
    return all;
}

// The page's text, held to a limit in UTF-8 bytes and to a number of tags (a page of more is not read at all, so
// shapes are built within it), with room kept for the closing tags of what is open.
class Writer
{
public:
    Writer(qint64 limit, qint64 maxTags)
        : m_limit(limit)
        , m_maxTags(maxTags)
    {
    }

    qint64 room() const { return m_limit - m_bytes - m_closing; }
    bool full() const { return room() <= 0; }
    // Whether tags more tags still fit: checked before markup is built, since a long page of small passes would spend
    // most of its time building markup that no longer fits.
    bool tagsLeft(qint64 tags) const { return m_tags + m_closingTags + tags <= m_maxTags; }
    const QString& text() const { return m_text; }
    qint64 bytes() const { return m_bytes; }

    // Appends ASCII markup whole, or nothing when it does not fit.
    bool markup(const QString& ascii)
    {
        const qint64 tags = ascii.count(QLatin1Char('<'));
        if (qint64(ascii.size()) > room() || m_tags + tags + m_closingTags > m_maxTags)
            return false;
        m_text += ascii;
        m_bytes += ascii.size();
        m_tags += tags;
        return true;
    }

    bool character(char32_t code)
    {
        const int bytes = code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
        if (bytes > room())
            return false;
        if (QChar::requiresSurrogates(code)) {
            m_text += QChar(QChar::highSurrogate(code));
            m_text += QChar(QChar::lowSurrogate(code));
        } else {
            m_text += QChar(char16_t(code));
        }
        m_bytes += bytes;
        return true;
    }

    // Opens an element (the markup that opens it) and keeps room for what closes it.
    bool open(const QString& opening, const QString& closing)
    {
        const qint64 closingTags = closing.count(QLatin1Char('<'));
        if (m_open.size() >= kMaxOpen || qint64(opening.size() + closing.size()) > room() ||
            m_tags + opening.count(QLatin1Char('<')) + m_closingTags + closingTags > m_maxTags)
            return false;
        markup(opening);
        m_open.append(closing);
        m_closing += closing.size();
        m_closingTags += closingTags;
        return true;
    }

    void close(int howMany)
    {
        for (; howMany > 0 && !m_open.isEmpty(); --howMany) {
            const QString closing = m_open.takeLast();
            const qint64 tags = closing.count(QLatin1Char('<'));
            m_closing -= closing.size();
            m_closingTags -= tags;
            m_text += closing;
            m_bytes += closing.size();
            m_tags += tags;
        }
    }

    void closeAll() { close(int(m_open.size())); }

private:
    // Deeper than the page reader keeps; a pass may open as many as it has steps anyway.
    static constexpr qsizetype kMaxOpen = 256;

    qint64 m_limit;
    qint64 m_maxTags;
    qint64 m_bytes = 0;
    qint64 m_closing = 0;
    qint64 m_tags = 0;
    qint64 m_closingTags = 0;
    QString m_text;
    QList<QString> m_open;
};

// Reads a description's steps into a page.
class Builder
{
public:
    // steps: the description after its first byte; limit: the page's size; readable: whether the page stays within
    // the reader's bound on tags.
    Builder(const std::uint8_t* steps, std::size_t size, qint64 limit, bool readable = true)
        : m_steps(steps)
        , m_size(size)
        , m_page(limit, readable ? htmlreading::kMaxTags : limit)
    {
    }

    QString build()
    {
        const std::size_t stepCount = (m_size + kStepBytes - 1) / kStepBytes;
        if (stepCount == 0)
            return QString();
        // A pass that adds nothing would add nothing again; passes that add a character each stop at kMaxSteps (a
        // page of a few characters a pass is that many passes long: building it is not the input's cost).
        qint64 steps = 0;
        for (qint64 before = -1; !m_page.full() && m_page.bytes() != before && steps < kMaxSteps;) {
            before = m_page.bytes();
            for (std::size_t i = 0; i < stepCount && !m_page.full(); ++i)
                step(i * kStepBytes);
            steps += qint64(stepCount);
            m_page.closeAll();
        }
        m_page.closeAll();
        return m_page.text();
    }

private:
    std::uint8_t at(std::size_t offset) const { return offset < m_size ? m_steps[offset] : 0; }

    void step(std::size_t offset)
    {
        const std::uint8_t a = at(offset + 1), b = at(offset + 2), c = at(offset + 3), d = at(offset + 4),
                           e = at(offset + 5);
        const int operation = at(offset) % 9;
        // The least tags each operation adds (a block and a format two, a table level six and two a further cell, a
        // new cell two and a new row four, a picture one): past the tags a page may hold only text is added.
        const qint64 tags[9] = {0, 0, 2, 0, 6 + 2 * (c % 8), a & 1 ? 4 : 2, 2, 1, 0};
        if (!m_page.tagsLeft(tags[operation]))
            return;
        switch (operation) {
        case 0:
            run(a, a, 1, b, c, d, e);
            break;
        case 1:
            run(a, b, c % 8 + 1, c >> 3, d, e, 0);
            break;
        case 2:
            block(a, b, c, d, e);
            break;
        case 3:
            lines(a, b, c, d);
            break;
        case 4:
            table(a, b, c, d, e);
            break;
        case 5:
            nextCell(a);
            break;
        case 6:
            format(a, b);
            break;
        case 7:
            picture(a, b, c, d);
            break;
        default:
            m_page.close(a % 4 + 1);
            break;
        }
    }

    // count(lengthCode) characters, drawn in turns of `every` from the scripts first and second, a separator of
    // kind separatorKind after every wordLength characters (0: none); inside a format when formatKind is not 0.
    void run(std::uint8_t first, std::uint8_t second, int every, std::uint8_t separatorKind, std::uint8_t wordLength,
             std::uint8_t lengthCode, std::uint8_t formatKind)
    {
        const Script& one = scripts()[first % scripts().size()];
        const Script& other = scripts()[second % scripts().size()];
        const char32_t separator = kSeparators[separatorKind % kSeparators.size()];
        const qint64 length = count(lengthCode);
        const bool formatted = formatKind != 0 && m_page.tagsLeft(2) && format(formatKind - 1, formatKind);
        for (qint64 i = 0; i < length; ++i) {
            const Script& script = (i / every) % 2 == 0 ? one : other;
            const char32_t code = script.cycle.begin()[(i + m_phase) % qint64(script.cycle.size())];
            if (!m_page.character(code))
                break;
            if (wordLength != 0 && separator != 0 && (i + 1) % wordLength == 0 && !m_page.character(separator))
                break;
        }
        m_phase += 7;
        if (formatted)
            m_page.close(1);
    }

    // Opens a block: a paragraph, a division, preformatted text, a heading, a quotation, a list or an item, with a
    // direction, an alignment, a font size, a margin and an indent.
    void block(std::uint8_t kind, std::uint8_t attributes, std::uint8_t fontPx, std::uint8_t margin,
               std::uint8_t indent)
    {
        static const std::array<const char*, 14> kinds = {"p",  "div", "pre", "h1", "h2",         "h3",     "h6",
                                                          "ul", "ol",  "li",  "dd", "blockquote", "center", "dl"};
        const QString name = QString::fromLatin1(kinds[kind % kinds.size()]);
        QString opening = QLatin1Char('<') + name;
        static const std::array<const char*, 4> directions = {"", " dir=\"rtl\"", " dir=\"ltr\"", " dir=\"auto\""};
        static const std::array<const char*, 4> alignments = {"", " align=\"right\"", " align=\"center\"",
                                                              " align=\"justify\""};
        opening += QLatin1String(directions[attributes % 4]) + QLatin1String(alignments[(attributes >> 2) % 4]);
        if (name == QLatin1String("ol") || name == QLatin1String("ul")) {
            static const std::array<const char*, 4> styles = {"", " type=\"a\"", " type=\"I\"", " type=\"square\""};
            opening += QLatin1String(styles[(attributes >> 4) % 4]);
        }
        QString style;
        if (fontPx != 0)
            style += QStringLiteral("font-size:%1px;").arg(fontPx);
        if (margin != 0)
            style += QStringLiteral("margin-top:%1px;margin-bottom:%1px;margin-left:%2px;")
                         .arg(int(margin) * 4)
                         .arg(int(margin) * (attributes >> 6));
        if (indent != 0)
            style += QStringLiteral("text-indent:%1px;-qt-block-indent:%2;").arg(int(indent) * 2).arg(indent % 16);
        if (!style.isEmpty())
            opening += QStringLiteral(" style=\"%1\"").arg(style);
        m_page.open(opening + QLatin1Char('>'), QStringLiteral("</%1>").arg(name));
    }

    // count(countCode) line ends of one kind, each after a character of a script when withText is not 0.
    void lines(std::uint8_t kind, std::uint8_t countCode, std::uint8_t withText, std::uint8_t script)
    {
        static const std::array<const char*, 10> kinds = {
            "<br>", "\n", "\u2028", "\u2029", "<p></p>", "<p>&nbsp;</p>", "<hr>", "<li></li>", "\r\n", "<div></div>"};
        const QString line = QString::fromUtf8(kinds[kind % kinds.size()]);
        if (!m_page.tagsLeft(line.count(QLatin1Char('<'))))
            return;
        const Script& text = scripts()[script % scripts().size()];
        const qint64 lines = count(countCode);
        for (qint64 i = 0; i < lines; ++i) {
            if (withText != 0 && !m_page.character(text.cycle.begin()[i % qint64(text.cycle.size())]))
                break;
            if (line.front().unicode() >= 0x80 ? !m_page.character(line.front().unicode()) : !m_page.markup(line))
                break;
        }
    }

    // Opens levels tables, each nested in the last cell of the one before, of columns cells a row, the open cell of
    // a width of kind widthKind; what follows goes into the innermost cell.
    void table(std::uint8_t levels, std::uint8_t widthKind, std::uint8_t columns, std::uint8_t frame,
               std::uint8_t tableWidth)
    {
        static const std::array<const char*, 8> widths = {"",
                                                          " width=\"1\"",
                                                          " width=\"2\"",
                                                          " width=\"1%\"",
                                                          " width=\"50%\"",
                                                          " width=\"0\"",
                                                          " width=\"3\"",
                                                          " width=\"100%\""};
        const QString cellWidth = QLatin1String(widths[widthKind % widths.size()]);
        QString tableAttributes = QStringLiteral(" border=\"%1\" cellpadding=\"%2\" cellspacing=\"%3\"")
                                      .arg(frame % 4)
                                      .arg((frame >> 2) % 8)
                                      .arg((frame >> 5) % 8);
        if (tableWidth != 0)
            tableAttributes += (tableWidth & 1) ? QStringLiteral(" width=\"%1\"").arg(tableWidth >> 1)
                                                : QStringLiteral(" width=\"%1%\"").arg(tableWidth >> 1);
        for (int level = 0; level < levels % 8 + 1; ++level) {
            QString opening = QStringLiteral("<table%1><tr>").arg(tableAttributes);
            for (int cell = 1; cell < columns % 8 + 1; ++cell)
                opening += QStringLiteral("<td%1>x</td>").arg(cellWidth);
            if (!m_page.open(opening + QStringLiteral("<td%1>").arg(cellWidth), QStringLiteral("</td></tr></table>")))
                return;
        }
    }

    // In the innermost open table (if the last element opened is one): a new cell, or a new row.
    void nextCell(std::uint8_t kind)
    {
        m_page.markup((kind & 1) ? QStringLiteral("</td></tr><tr><td>") : QStringLiteral("</td><td>"));
    }

    // Opens an inline format of a kind with a value; whether it opened.
    bool format(std::uint8_t kind, std::uint8_t value)
    {
        switch (kind % 14) {
        case 0:
            return m_page.open(QStringLiteral("<b>"), QStringLiteral("</b>"));
        case 1:
            return m_page.open(QStringLiteral("<i>"), QStringLiteral("</i>"));
        case 2:
            return m_page.open(QStringLiteral("<u>"), QStringLiteral("</u>"));
        case 3:
            return m_page.open(QStringLiteral("<sub>"), QStringLiteral("</sub>"));
        case 4:
            return m_page.open(QStringLiteral("<big>"), QStringLiteral("</big>"));
        case 5:
            return m_page.open(QStringLiteral("<code>"), QStringLiteral("</code>"));
        case 6:
            return m_page.open(QStringLiteral("<font size=\"%1\">").arg(int(value % 15) - 7),
                               QStringLiteral("</font>"));
        case 7:
            return m_page.open(QStringLiteral("<span style=\"font-size:%1px\">").arg(value), QStringLiteral("</span>"));
        case 8:
            return m_page.open(QStringLiteral("<span style=\"font-size:%1pt\">").arg(value), QStringLiteral("</span>"));
        case 9:
            return m_page.open(QStringLiteral("<span dir=\"rtl\">"), QStringLiteral("</span>"));
        case 10:
            return m_page.open(value & 1 ? QStringLiteral("<bdo dir=\"rtl\">") : QStringLiteral("<bdo dir=\"ltr\">"),
                               QStringLiteral("</bdo>"));
        case 11:
            return m_page.open(QStringLiteral("<a href=\"https://www.example.org/%1\">").arg(value),
                               QStringLiteral("</a>"));
        case 12:
            return m_page.open(QStringLiteral("<font color=\"#%1\">").arg(value * 65793, 6, 16, QLatin1Char('0')),
                               QStringLiteral("</font>"));
        default:
            return m_page.open(QStringLiteral("<span style=\"vertical-align:super;font-weight:%1\">").arg(value * 4),
                               QStringLiteral("</span>"));
        }
    }

    // count(countCode) of one picture, each of a width and height as written (0: none).
    void picture(std::uint8_t which, std::uint8_t width, std::uint8_t height, std::uint8_t countCode)
    {
        QString tag = QStringLiteral("<img src=\"%1\"").arg(pictures().at(which % pictures().size()));
        if (width != 0)
            tag += QStringLiteral(" width=\"%1\"").arg(int(width) * 8);
        if (height != 0)
            tag += QStringLiteral(" height=\"%1\"").arg(int(height) * 8);
        tag += QLatin1Char('>');
        const qint64 pictureCount = std::min<qint64>(count(countCode), 4096);
        for (qint64 i = 0; i < pictureCount && m_page.markup(tag); ++i) {}
    }

    const std::uint8_t* m_steps;
    std::size_t m_size;
    Writer m_page;
    qint64 m_phase = 0; // where in its cycle each run starts, so runs differ from pass to pass
};

} // namespace pageshape
