#include "ui/html_reading.h"

#include <QStringView>

namespace htmlreading {

namespace {

bool isAsciiLetterOrDigit(uint c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The character a numeric reference at text[start] (just after its '&') stands for, read as Qt's reader reads one:
// up to ';' within nine characters and no space, or up to the end of the text. 0 when it is none; next is where the
// text goes on after it.
uint numericReference(QStringView text, qsizetype start, qsizetype& next)
{
    qsizetype pos = start;
    qsizetype length = 0;
    while (pos < text.size()) {
        const QChar c = text.at(pos++);
        if (c.isSpace() || pos - start > 9)
            return 0;
        if (c == u';')
            break;
        ++length;
    }
    if (length < 2 || text.at(start) != u'#')
        return 0;
    QStringView digits = text.mid(start + 1, length - 1);
    int base = 10;
    if (digits.at(0).toLower() == u'x') {
        digits = digits.mid(1);
        base = 16;
    }
    bool ok = false;
    const uint value = digits.toUInt(&ok, base);
    next = pos;
    return ok ? value : 0;
}

QString spellLettersAndDigits(const QString& text)
{
    if (!text.contains(u'&'))
        return text;
    QString out;
    out.reserve(text.size());
    qsizetype pos = 0;
    while (pos < text.size()) {
        const QChar c = text.at(pos++);
        qsizetype next = pos;
        const uint value = c == u'&' ? numericReference(text, pos, next) : 0;
        if (isAsciiLetterOrDigit(value)) {
            out += QChar(char16_t(value));
            pos = next;
        } else {
            out += c;
        }
    }
    return out;
}

// The position of the next '<' from on that opens (or, closing, closes) an element whose name begins with name, as
// Qt's reader reads a tag: spaces after '<', the name maybe in quotes. -1 when there is none.
qsizetype findTag(const QString& text, qsizetype from, QLatin1StringView name, bool closing)
{
    for (qsizetype at = text.indexOf(u'<', from); at >= 0; at = text.indexOf(u'<', at + 1)) {
        qsizetype pos = at + 1;
        while (pos < text.size() && text.at(pos).isSpace())
            ++pos;
        if (closing) {
            if (pos >= text.size() || text.at(pos) != u'/')
                continue;
            ++pos;
        }
        if (pos < text.size() && (text.at(pos) == u'"' || text.at(pos) == u'\''))
            ++pos;
        if (QStringView(text).mid(pos, name.size()).compare(name, Qt::CaseInsensitive) == 0)
            return at;
    }
    return -1;
}

// text without its style elements, each from its opening tag to the end of its closing one (or of the text), put in
// its place: nothing, or with joiner an invisible word joiner. Any opening tag removed is enough: without one Qt
// reads no rules, and what stays of a style element is text.
QString withoutStyleElements(const QString& text, const QString& joiner)
{
    const QLatin1StringView style("style");
    QString out;
    qsizetype from = 0;
    for (qsizetype start = findTag(text, 0, style, false); start >= 0; start = findTag(text, from, style, false)) {
        out += QStringView(text).mid(from, start - from);
        out += joiner;
        const qsizetype close = findTag(text, start + 1, style, true);
        const qsizetype end = close < 0 ? -1 : text.indexOf(u'>', close);
        from = end < 0 ? text.size() : end + 1;
    }
    if (from == 0)
        return text;
    out += QStringView(text).mid(from);
    return out;
}

QString withoutStyleElements(const QString& text)
{
    const QString out = withoutStyleElements(text, QString());
    // What stood before and after an element removed may join into a new opening tag ("<" and "style>" around
    // one); a word joiner, which no tag name holds, keeps them apart.
    if (findTag(out, 0, QLatin1StringView("style"), false) < 0)
        return out;
    return withoutStyleElements(text, QString(QChar(0x2060)));
}

// The columns a span written at pos (just after its attribute's name) adds to its row, as many as Qt's reader could
// make of it: the value itself when it is plain digits, otherwise the widest span.
qint64 addedColumns(QStringView text, qsizetype pos)
{
    const auto skipSpaces = [&] {
        while (pos < text.size() && text.at(pos).isSpace())
            ++pos;
    };
    if (pos < text.size() && (text.at(pos) == u'"' || text.at(pos) == u'\''))
        ++pos; // a quoted name
    skipSpaces();
    if (pos >= text.size() || text.at(pos) != u'=')
        return 0; // a name without a value spans one column
    ++pos;
    skipSpaces();
    QChar quote;
    if (pos < text.size() && (text.at(pos) == u'"' || text.at(pos) == u'\''))
        quote = text.at(pos++);
    skipSpaces();
    const qsizetype digits = pos;
    while (pos < text.size() && pos - digits <= 5 && text.at(pos).isDigit() && text.at(pos).unicode() < 128)
        ++pos;
    const qsizetype count = pos - digits;
    skipSpaces();
    const bool ends = quote.isNull() ? pos >= text.size() || text.at(pos) == u'>' || text.at(pos) == u'/' ||
                                           text.at(pos) == u'<' || text.at(pos) == u'=' || pos > digits + count
                                     : pos < text.size() && text.at(pos) == quote;
    if (count == 0 || count > 5 || !ends)
        return kMaxColumnSpan - 1;
    return qBound(1, text.mid(digits, count).toInt(), kMaxColumnSpan) - 1;
}

} // namespace

std::optional<QString> bounded(const QString& html, QString& why)
{
    const QString text = withoutStyleElements(spellLettersAndDigits(html));
    qint64 work = text.count(u'<');
    const QLatin1StringView span("colspan");
    for (qsizetype at = text.indexOf(span, 0, Qt::CaseInsensitive); at >= 0 && work <= kMaxTags;
         at = text.indexOf(span, at + 1, Qt::CaseInsensitive))
        work += addedColumns(text, at + span.size());
    if (work > kMaxTags) {
        why = QStringLiteral("more than %1 possible tags and spanned columns").arg(kMaxTags);
        return std::nullopt;
    }
    return text;
}

} // namespace htmlreading
