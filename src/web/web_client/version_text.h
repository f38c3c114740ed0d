#pragma once

#include <QString>

namespace web {

// The four parts of an "a.b.c.d" text; missing or unreadable parts read as 0, reading stops at the first one that
// is not a number (as a "%d.%d.%d.%d" scan does).
struct VersionParts
{
    int part[4] = {0, 0, 0, 0};
};
VersionParts versionParts(const QString& text);

// Offered minus current at the first of the four parts that differ (0 when none does); an empty or "0" current
// gives 1.
int compareVersionTexts(const QString& current, const QString& offered);

// a<<24 | b<<16 | c<<8 | d, each part cut to its low 8 bits.
quint32 packedVersion(const QString& text);

} // namespace web
