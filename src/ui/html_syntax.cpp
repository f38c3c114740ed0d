/*
 * Reads tags, character references and single characters the way Qt's HTML reader does, so that
 * counts made elsewhere match what Qt builds. TagReader advances a single position from just after
 * '<' to just past the closing '>'. Words resolve references when unquoted or in double quotes,
 * but take single-quoted text as written.
 */
#include "ui/html_syntax.h"

namespace htmlsyntax {

namespace {

// What Qt's reader makes of the numbers 128 to 159 in a reference: the letters Windows' Latin alphabet has there.
constexpr char16_t kWindowsLatin[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                        0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

std::optional<char32_t> numbered(QStringView digits)
{
    // For example, "&#x41;" arrives here as "x41" and is read in base 16 as 0x41. Empty or
    // non-numeric digits make toUInt fail, so no reference is made.
    int base = 10;
    if (!digits.isEmpty() && (digits.at(0) == u'x' || digits.at(0) == u'X')) {
        digits = digits.mid(1);
        base = 16;
    }
    bool ok = false;
    const uint value = digits.toUInt(&ok, base);
    if (!ok)
        return std::nullopt;
    // Values from 0x80 to 0x9F are looked up in the table instead of being used as code points.
    if (value >= 0x80 && value < 0xA0)
        return kWindowsLatin[value - 0x80];
    // Past the last code point Qt makes some character of it; which one does not matter to a count.
    return value > 0x10FFFF ? char32_t(0xFFFD) : char32_t(value);
}

class TagReader
{
public:
    TagReader(QStringView text, qsizetype at)
        : m_text(text)
        , m_pos(at + 1)
    {
    }

    Tag read()
    {
        Tag tag;
        eatSpace();
        if (has(u'!')) {
            tag.declaration = true;
            readDeclaration();
        } else if (has(u'/')) {
            tag.closing = true;
            ++m_pos;
            tag.name = word().toLower();
        } else {
            tag.name = word().toLower();
            if (m_pos < m_text.size() && m_text.at(m_pos).isSpace())
                readAttributes(tag);
        }
        // Whatever is left before '>' is skipped. A tag with no '>' ends at the end of the text;
        // for example, "<b" read at 0 ends at 2.
        while (m_pos < m_text.size() && m_text.at(m_pos) != u'>')
            ++m_pos;
        tag.end = qMin(m_pos + 1, m_text.size());
        return tag;
    }

private:
    bool has(char16_t c, qsizetype ahead = 0) const
    {
        return m_pos + ahead < m_text.size() && m_text.at(m_pos + ahead) == c;
    }

    void eatSpace()
    {
        while (m_pos < m_text.size() && m_text.at(m_pos).isSpace())
            ++m_pos;
    }

    void readDeclaration()
    {
        // Steps over '!'. Only a comment looks for its "-->"; any other declaration runs to the
        // next '>'.
        ++m_pos;
        if (has(u'-') && has(u'-', 1)) {
            // The search starts past the opening "--", so "<!---->" is one comment: "-->" is found
            // at 4, m_pos becomes 6 and the tag ends at 7.
            const qsizetype end = m_text.indexOf(u"-->", m_pos + 2);
            // Past the comment's "--": the '>' of its "-->" ends the tag.
            m_pos = end < 0 ? m_text.size() : end + 2;
        }
    }

    // A character of a word at m_pos, a reference resolved; appended to word.
    void takeCharacter(QString& word)
    {
        // An '&' that forms no reference is kept as a literal character.
        if (m_text.at(m_pos) == u'&') {
            if (const std::optional<Reference> reference = referenceAt(m_text, m_pos)) {
                word.append(QString::fromUcs4(&reference->character, 1));
                m_pos += reference->length;
                return;
            }
        }
        word.append(m_text.at(m_pos++));
    }

    QString word()
    {
        QString word;
        if (has(u'"')) {
            ++m_pos;
            while (m_pos < m_text.size() && m_text.at(m_pos) != u'"')
                takeCharacter(word);
            // The closing quote is stepped over; when it is missing, m_pos passes the end and is
            // clamped below.
            ++m_pos;
        } else if (has(u'\'')) {
            ++m_pos;
            while (m_pos < m_text.size() && m_text.at(m_pos) != u'\'')
                word.append(m_text.at(m_pos++));
            ++m_pos;
        } else {
            while (m_pos < m_text.size()) {
                const QChar c = m_text.at(m_pos);
                // '/' ends a word only when '>' follows, so "a/b" stays one word while "<br/>"
                // gives the name "br".
                if (c == u'>' || c == u'<' || c == u'=' || c.isSpace() || (c == u'/' && has(u'>', 1)))
                    break;
                takeCharacter(word);
            }
        }
        m_pos = qMin(m_pos, m_text.size());
        return word;
    }

    void readAttributes(Tag& tag)
    {
        while (m_pos < m_text.size()) {
            eatSpace();
            if (has(u'>') || has(u'/'))
                break;
            const QString key = word().toLower();
            // An empty key means word() stopped without moving, for example at '=' or '<';
            // breaking here prevents an endless loop.
            if (key.isEmpty())
                break;
            eatSpace();
            // A key without '=' gets the value "1"; an empty value such as title="" adds no
            // attribute.
            QString value = QStringLiteral("1");
            if (has(u'=')) {
                ++m_pos;
                eatSpace();
                value = word();
            }
            if (!value.isEmpty())
                tag.attributes.append({key, value});
        }
    }

    QStringView m_text;
    qsizetype m_pos;
};

} // namespace

std::optional<Reference> referenceAt(QStringView text, qsizetype at)
{
    const qsizetype start = at + 1;
    qsizetype length = 0; // of what stands between '&' and ';'
    qsizetype after = text.size();
    for (qsizetype pos = start; pos < text.size(); ++pos) {
        const QChar c = text.at(pos);
        // Whitespace, or more than kMaxReferenceWindow characters before ';', means there is no
        // reference. With no ';' before the end of the text, the candidate runs to that end.
        if (c.isSpace() || pos - start + 1 > kMaxReferenceWindow)
            return std::nullopt;
        if (c == u';') {
            after = pos + 1;
            break;
        }
        ++length;
    }
    if (length == 0)
        return std::nullopt;
    const QStringView name = text.mid(start, length);
    // Names are tried before numbers. For example, "&#65;" is no name, so "#65" becomes 65 with
    // length 5.
    if (const char16_t named = namedCharacter(name); named != 0)
        return Reference{named, after - at};
    if (length < 2 || name.at(0) != u'#')
        return std::nullopt;
    const std::optional<char32_t> number = numbered(name.mid(1));
    if (!number)
        return std::nullopt;
    return Reference{*number, after - at};
}

Tag tagAt(QStringView text, qsizetype at)
{
    return TagReader(text, at).read();
}

Character characterAt(QStringView text, qsizetype at)
{
    const QChar c = text.at(at);
    if (c == u'&') {
        if (const std::optional<Reference> reference = referenceAt(text, at))
            return {reference->character, reference->length, true};
    }
    // A valid surrogate pair counts as one character of length 2; a lone surrogate is returned as
    // it is, with length 1.
    if (c.isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate())
        return {QChar::surrogateToUcs4(c, text.at(at + 1)), 2, false};
    return {c.unicode(), 1, false};
}

} // namespace htmlsyntax
