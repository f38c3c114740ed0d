#include "core/outside_xml.h"

#include <QDomDocument>
#include <QXmlStreamReader>

namespace outsidexml {

namespace {

bool depthWithin(QXmlStreamReader& reader, int maxDepth, Error* error)
{
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (++depth > maxDepth) {
                if (error != nullptr)
                    *error = Error{QStringLiteral("elements nested deeper than %1 levels").arg(maxDepth),
                                   int(reader.lineNumber()), int(reader.columnNumber())};
                return false;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    return true;
}

template <typename Text>
bool parseText(const Text& text, QDomDocument& document, Error* error)
{
    document.clear();
    if (!depthWithin(text, kMaxDepth, error))
        return false;
    Error parsed;
    if (document.setContent(text, false, &parsed.message, &parsed.line, &parsed.column))
        return true;
    document.clear();
    if (error != nullptr)
        *error = parsed;
    return false;
}

} // namespace

bool depthWithin(const QByteArray& text, int maxDepth, Error* error)
{
    QXmlStreamReader reader(text);
    return depthWithin(reader, maxDepth, error);
}

bool depthWithin(const QString& text, int maxDepth, Error* error)
{
    QXmlStreamReader reader(text);
    return depthWithin(reader, maxDepth, error);
}

bool parse(const QByteArray& text, QDomDocument& document, Error* error)
{
    return parseText(text, document, error);
}

bool parse(const QString& text, QDomDocument& document, Error* error)
{
    return parseText(text, document, error);
}

QString describe(const Error& error)
{
    return QStringLiteral("line %1, column %2: %3").arg(error.line).arg(error.column).arg(error.message);
}

} // namespace outsidexml
