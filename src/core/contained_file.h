#pragma once

#include <QByteArray>
#include <QString>

// Files the user or the web service may replace (help pages, tips, error texts, the status and language lists) are
// read only as regular files of a bounded size, opened from their folder one part of the name at a time without
// following a symbolic link: a name below the folder that is, or passes through, a link (to /etc/passwd,
// /proc/self/environ, a fifo, /dev/zero) reads nothing. No file the program ships or unpacks is a link. The folder
// itself is the program's and is opened as named.
namespace containedfile {

// The bytes of the regular file at path, which lies below folder, when it holds at most maxBytes; otherwise false,
// with why saying what it is: "missing or unreadable", "a symbolic link", "not a regular file", "over N KiB",
// "outside its folder". A device or a fifo is never read, nor more than maxBytes + 1 bytes of a file that grows while
// it is read. A path starting with ":" names the program's own resources (folder unused).
bool read(const QString& folder, const QString& path, qint64 maxBytes, QByteArray& bytes, QString& why);

// read() with the folder that holds path as it is written.
bool readInOwnFolder(const QString& path, qint64 maxBytes, QByteArray& bytes, QString& why);

// "N MiB", "N KiB" or "N bytes".
QString sizeText(qint64 bytes);

} // namespace containedfile
