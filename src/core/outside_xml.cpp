#include "core/outside_xml.h"

#include <QDomDocument>
#include <QStringDecoder>
#include <QXmlStreamReader>

namespace outsidexml {

namespace {

bool refuse(Error* error, const Error& why)
{
    if (error != nullptr)
        *error = why;
    return false;
}

// The line and column (from 1) of the character at offset.
Error at(QStringView text, qsizetype offset, const QString& message)
{
    const QStringView before = text.first(offset);
    return Error{message, int(before.count(u'\n')) + 1, int(offset - before.lastIndexOf(u'\n'))};
}

// The encoding the XML declaration at the start of bytes names, read as ASCII; empty without one.
QByteArray declaredEncoding(const QByteArray& bytes)
{
    if (!bytes.startsWith("<?xml") || bytes.size() < 6 || !QChar::isSpace(uchar(bytes[5])))
        return {};
    const qsizetype end = bytes.indexOf("?>");
    const qsizetype name = end < 0 ? -1 : bytes.indexOf("encoding");
    if (name < 0 || name > end)
        return {};
    qsizetype i = name + qsizetype(sizeof("encoding") - 1);
    while (i < end && QChar::isSpace(uchar(bytes[i])))
        ++i;
    if (i == end || bytes[i] != '=')
        return {};
    ++i;
    while (i < end && QChar::isSpace(uchar(bytes[i])))
        ++i;
    if (i == end || (bytes[i] != '"' && bytes[i] != '\''))
        return {};
    const qsizetype close = bytes.indexOf(bytes[i], i + 1);
    return close < 0 || close > end ? QByteArray() : bytes.sliced(i + 1, close - i - 1);
}

// The index of the first '<' after the first marker at or after from; -1 when either is missing.
qsizetype nextAfter(QStringView text, qsizetype from, QStringView marker)
{
    const qsizetype found = text.indexOf(marker, from);
    return found < 0 ? -1 : text.indexOf(u'<', found + marker.size());
}

// Scans the tag whose '<' is at start: it ends at a '>' outside quoted values, or at a '<' there (which the parser
// refuses). Returns the index of the next '<' to look at, -1 at the end of the text, or -2 when the tag holds more
// than maxAttributes '=' outside quoted values.
qsizetype scanTag(QStringView text, qsizetype start, int maxAttributes)
{
    int attributes = 0;
    for (qsizetype i = start + 1; i < text.size();) {
        const QChar c = text[i];
        if (c == u'>')
            return text.indexOf(u'<', i + 1);
        if (c == u'<')
            return i;
        if (c == u'"' || c == u'\'') {
            const qsizetype close = text.indexOf(c, i + 1);
            if (close < 0)
                return -1;
            i = close + 1;
            continue;
        }
        if (c == u'=' && ++attributes > maxAttributes)
            return -2;
        ++i;
    }
    return -1;
}

} // namespace

bool decode(const QByteArray& bytes, QString& text, Error* error)
{
    text.clear();
    QStringDecoder decoder;
    if (const auto marked = QStringConverter::encodingForData(bytes, u'<')) {
        decoder = QStringDecoder(*marked);
    } else {
        const QByteArray named = declaredEncoding(bytes);
        decoder = named.isEmpty() ? QStringDecoder(QStringConverter::Utf8) : QStringDecoder(named.constData());
        if (!decoder.isValid())
            return refuse(
                error,
                Error{QStringLiteral("encoding %1 is not supported").arg(QString::fromLatin1(named.left(40))), 1, 1});
    }
    QString decoded = decoder.decode(bytes);
    if (decoder.hasError())
        return refuse(error, Error{QStringLiteral("the text is not correctly encoded"), 1, 1});
    text = std::move(decoded);
    return true;
}

bool shapeWithin(QStringView text, int maxAttributes, Error* error)
{
    // Each step starts at a '<' and moves past the construct it opens; every search runs forward from there.
    for (qsizetype pos = text.indexOf(u'<'); pos >= 0;) {
        const QStringView rest = text.sliced(pos);
        const QChar second = rest.size() > 1 ? rest[1] : QChar();
        if (second == u'!') {
            if (rest.startsWith(u"<!--"))
                pos = nextAfter(text, pos + 4, u"-->");
            else if (rest.startsWith(u"<![CDATA["))
                pos = nextAfter(text, pos + 9, u"]]>");
            else if (rest.startsWith(u"<!DOCTYPE"))
                return refuse(error, at(text, pos, QStringLiteral("a document type declaration is not accepted")));
            else
                return refuse(error, at(text, pos, QStringLiteral("a markup declaration is not accepted")));
        } else if (second == u'?') {
            pos = nextAfter(text, pos + 2, u"?>");
        } else {
            const qsizetype next = scanTag(text, pos, maxAttributes);
            if (next == -2)
                return refuse(error,
                              at(text, pos, QStringLiteral("a tag with more than %1 attributes").arg(maxAttributes)));
            pos = next;
        }
    }
    return true;
}

bool depthWithin(const QString& text, int maxDepth, Error* error)
{
    QXmlStreamReader reader(text);
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (++depth > maxDepth)
                return refuse(error, Error{QStringLiteral("elements nested deeper than %1 levels").arg(maxDepth),
                                           int(reader.lineNumber()), int(reader.columnNumber())});
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    return true;
}

bool parse(const QByteArray& text, QDomDocument& document, Error* error)
{
    document.clear();
    QString decoded;
    return decode(text, decoded, error) && parse(decoded, document, error);
}

bool parse(const QString& text, QDomDocument& document, Error* error)
{
    document.clear();
    if (!shapeWithin(text, kMaxAttributes, error) || !depthWithin(text, kMaxDepth, error))
        return false;
    Error parsed;
    if (document.setContent(text, false, &parsed.message, &parsed.line, &parsed.column))
        return true;
    document.clear();
    return refuse(error, parsed);
}

QString describe(const Error& error)
{
    return QStringLiteral("line %1, column %2: %3").arg(error.line).arg(error.column).arg(error.message);
}

} // namespace outsidexml
