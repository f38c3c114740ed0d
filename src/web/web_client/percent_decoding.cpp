/*
 * Decodes percent escapes byte by byte and keeps any "%" not followed by two hex digits, so
 * "a%41b" becomes "aAb" while "%4" stays.
 */
#include "web/web_client/percent_decoding.h"

namespace web {

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

QByteArray percentDecoded(const QByteArray& text)
{
    QByteArray out;
    // The output is never longer than the input, so one reservation suffices.
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            out.append(static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
            i += 2;
        } else {
            out.append(text[i]);
        }
    }
    return out;
}

} // namespace web
