#pragma once

#include <QByteArray>
#include <QString>

namespace web {

// Unpacking the document archive below a target folder (the application folder). The archive names paths relative
// to the target, "/" or "\" between parts, and all of them lie in "doc/": the program and its libraries lie beside
// that folder, so an archive naming anything else is refused whole before a byte is written.

enum UnpackResult {
    UnpackOk = 0,
    UnpackCannotOpen = 1,  // missing or not a ZIP archive
    UnpackRefused = 2,     // an entry name that is absolute, climbs out, is too long or lies outside "doc/"
    UnpackEntryFailed = 3, // an entry that could not be read, written or closed (a CRC mismatch)
    UnpackTooLarge = 4,    // more than kMaxUnpackedBytes unpacked
    UnpackBadTarget = 5,   // the target folder cannot be used
};

inline constexpr qint64 kMaxUnpackedBytes = 256LL * 1024 * 1024;
inline constexpr int kMaxEntryNameBytes = 255;

// Whether an entry name (as stored, 8-bit) may be unpacked: relative, inside "doc/", no "..", at most 255 bytes.
bool isAcceptedEntryName(const QByteArray& name);

// Unpacks every entry over what is there. An entry's file is written to a temporary file and renamed over its target
// only after the entry closed cleanly; folders are made as needed; file times are the entries' (local time). Prints
// the progress lines on standard output.
int extractZipArchive(const QString& archive, const QString& targetDirectory);

} // namespace web
