/*
 * Drops control characters and U+2028/U+2029 from a text, optionally encoding the result in the
 * local 8-bit encoding.
 */
#include "web/web_client/console_text.h"

namespace web {

QString printableText(const QString& text)
{
    QString out = text;
    out.removeIf(
        [](QChar c) { return c.category() == QChar::Other_Control || c == QChar(0x2028) || c == QChar(0x2029); });
    return out;
}

QByteArray printableLocal8Bit(const QString& text)
{
    return printableText(text).toLocal8Bit();
}

} // namespace web
