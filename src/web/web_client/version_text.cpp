/*
 * Reads dotted version texts into four integers and compares or packs them; all three functions
 * share versionParts, so a text reads the same way wherever it is used.
 */
#include "web/web_client/version_text.h"

#include <algorithm>
#include <climits>

namespace web {

VersionParts versionParts(const QString& text)
{
    VersionParts parts;
    const QByteArray latin = text.toLatin1();
    const char* cursor = latin.constData();
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            if (*cursor != '.')
                break;
            ++cursor;
        }
        // A scan skips blanks and takes an optional sign before the digits.
        while (*cursor == ' ' || *cursor == '\t')
            ++cursor;
        bool negative = false;
        if (*cursor == '-' || *cursor == '+')
            negative = *cursor++ == '-';
        // The Latin-1 copy ends in a zero byte, which is neither a dot nor a digit, so the scan
        // stops at the end of the text; "1.2.x.4" gives 1, 2, 0, 0.
        if (*cursor < '0' || *cursor > '9')
            break;
        long long value = 0;
        while (*cursor >= '0' && *cursor <= '9') {
            value = std::min(value * 10 + (*cursor - '0'), 0x7fffffffLL);
            ++cursor;
        }
        parts.part[i] = static_cast<int>(negative ? -value : value);
    }
    return parts;
}

int compareVersionTexts(const QString& current, const QString& offered)
{
    if (current.isEmpty() || current == QLatin1String("0"))
        return 1;
    const VersionParts have = versionParts(current);
    const VersionParts offer = versionParts(offered);
    for (int i = 0; i < 4; ++i) {
        if (have.part[i] != offer.part[i]) {
            const long long difference = static_cast<long long>(offer.part[i]) - have.part[i];
            // Clamping keeps extreme parts from overflowing int: current "1.2.3" with offered
            // "1.4.0" gives 2.
            return static_cast<int>(std::clamp<long long>(difference, INT_MIN, INT_MAX));
        }
    }
    return 0;
}

quint32 packedVersion(const QString& text)
{
    const VersionParts parts = versionParts(text);
    quint32 packed = 0;
    for (int i = 0; i < 4; ++i)
        packed = (packed << 8) | (static_cast<quint32>(parts.part[i]) & 0xFFu);
    return packed;
}

} // namespace web
