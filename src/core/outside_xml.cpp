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

// Where a tag ends and what it holds.
struct Tag
{
    qsizetype next = -1; // the index of the next '<' to look at; -1 at the end of the text
    int attributes = 0;  // the '=' outside quoted values, counted up to one past the limit
};

// Scans the tag whose '<' is at start: it ends at a '>' outside quoted values, or at a '<' there (which the parser
// refuses). Stops counting once the tag holds more than maxAttributes.
Tag scanTag(QStringView text, qsizetype start, int maxAttributes)
{
    Tag tag;
    for (qsizetype i = start + 1; i < text.size();) {
        const QChar c = text[i];
        if (c == u'>') {
            tag.next = text.indexOf(u'<', i + 1);
            return tag;
        }
        if (c == u'<') {
            tag.next = i;
            return tag;
        }
        if (c == u'"' || c == u'\'') {
            const qsizetype close = text.indexOf(c, i + 1);
            if (close < 0)
                return tag;
            i = close + 1;
            continue;
        }
        if (c == u'=' && ++tag.attributes > maxAttributes)
            return tag;
        ++i;
    }
    return tag;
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

bool shapeWithin(QStringView text, const ShapeLimits& limits, Error* error)
{
    int nodes = 0;
    int attributes = 0;
    // Each step starts at a '<' and moves past the construct it opens; every search runs forward from there.
    for (qsizetype pos = text.indexOf(u'<'); pos >= 0;) {
        const QStringView rest = text.sliced(pos);
        const QChar second = rest.size() > 1 ? rest[1] : QChar();
        // Every construct but an end tag adds a node.
        if (second != u'/' && ++nodes > limits.nodes)
            return refuse(error, at(text, pos,
                                    QStringLiteral("more than %1 elements, comments, processing instructions and CDATA "
                                                   "sections")
                                        .arg(limits.nodes)));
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
            const Tag tag = scanTag(text, pos, limits.attributesPerTag);
            if (tag.attributes > limits.attributesPerTag)
                return refuse(
                    error,
                    at(text, pos, QStringLiteral("a tag with more than %1 attributes").arg(limits.attributesPerTag)));
            attributes += tag.attributes;
            if (attributes > limits.attributes)
                return refuse(error,
                              at(text, pos, QStringLiteral("more than %1 attributes in all").arg(limits.attributes)));
            pos = tag.next;
        }
    }
    return true;
}

bool depthWithin(const QString& text, int maxDepth, Error* error)
{
    // Read as the tree's parser reads (parse: no namespace processing), so no error of this reader's alone, such as
    // an undeclared prefix, ends the pass before the parser has read what follows.
    QXmlStreamReader reader(text);
    reader.setNamespaceProcessing(false);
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
    if (!shapeWithin(text, ShapeLimits(), error) || !depthWithin(text, kMaxDepth, error))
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
