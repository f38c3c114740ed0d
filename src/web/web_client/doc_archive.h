#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>

namespace web {

// Unpacking the document archive below a target folder (the application folder). The archive names paths relative
// to the target, "/" or "\" between parts, and all of them lie in "doc/": the program and its libraries lie beside
// that folder, so an archive naming anything else is refused whole before a byte is written.
//
// All or nothing: the entries are unpacked into a new folder beside "doc" (a hidden one, starting as a copy of
// "doc"), which takes the place of "doc" by a rename once every entry came out whole. Anything wrong leaves "doc" as
// it was and the new folder removed. The folder keeps its name, so what watches it sees it replaced. The new folder
// is locked (flock) for as long as the unpacking runs.

enum UnpackResult {
    UnpackOk = 0,
    UnpackCannotOpen = 1,     // missing or not a ZIP archive
    UnpackRefused = 2,        // an entry name that is absolute, climbs out, is too long or lies outside "doc/"
    UnpackEntryFailed = 3,    // an entry that could not be read, written or closed (a CRC mismatch)
    UnpackTooLarge = 4,       // more than kMaxUnpackedBytes unpacked
    UnpackBadTarget = 5,      // the target folder cannot be used (nor "doc" copied or replaced in it)
    UnpackTooManyEntries = 6, // more than kMaxEntries entries
    UnpackCancelled = 7,      // stopped by the caller
    UnpackStageLost = 8,      // the new folder was removed or replaced by another program while unpacking
};

inline constexpr qint64 kMaxUnpackedBytes = 256LL * 1024 * 1024;
inline constexpr int kMaxEntryNameBytes = 255;
// The shipped documents are some 300 files; an archive of 100,000 would write for a minute.
inline constexpr int kMaxEntries = 4096;

// Whether an entry name (as stored, 8-bit) may be unpacked: relative, inside "doc/", no "..", at most 255 bytes.
bool isAcceptedEntryName(const QByteArray& name);

// Unpacks every entry over a copy of what is in "doc" and, once all came out whole, puts the result in its place;
// folders are made as needed; file times are the entries' (local time). Prints the progress lines on standard
// output. Runs on any thread; when cancel (may be null) becomes true the unpacking
// stops at the next entry or buffer and changes nothing.
int extractZipArchive(const QString& archive, const QString& targetDirectory,
                      const std::atomic<bool>* cancel = nullptr);

// Removes the new folders that unpackings which never ended (the program killed or the machine off half-way) left in
// the target folder: folders, not links, named as extractZipArchive names them (".doc-unpacking-" and six letters or
// digits), with all they hold; a link inside is removed, never followed. A folder whose unpacking still runs (in
// another instance: its single-instance lock lies in its own temporary folder) holds its lock and stays, and an
// unpacking whose folder went fails rather than make it again. Prints a line for each; returns how many went.
int removeStaleStages(const QString& targetDirectory);

} // namespace web
