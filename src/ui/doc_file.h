#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Help pages, tips and error texts come from outside the program: newer ones arrive from the web service and are
// unpacked into the writable folder, where they are read before the shipped ones. Each is read only when it is a
// regular file of a size no real one reaches, without reading more of it than that.
namespace docfile {

// The largest help page, tip or error text read. The largest shipped one is under 1 KiB; a page many times this
// size still lays out at once, while one of megabytes holds the window for seconds.
inline constexpr qint64 kMaxBytes = 64 * 1024;

// The bytes of the regular file at path (a local path, or ":/..." for the program's own resources) when it holds at
// most maxBytes; otherwise false, with why saying what it is (missing, a symbolic link, not a regular file, too
// large). The file is opened from the documentation folder that holds path as written (else from its own folder)
// without following a symbolic link below it (core/contained_file.h): a page that is a link, or lies in a folder
// that is one, is not read wherever the link points. A device or a fifo is never read, nor more than maxBytes + 1
// bytes of a file that grows while it is read.
bool read(const QString& path, qint64 maxBytes, QByteArray& bytes, QString& why);

// read(), logging a refusal as "<what> not shown (<why>): <path>".
bool readOrLog(const QString& path, qint64 maxBytes, const char* what, QByteArray& bytes);

// The documentation folders of this process, canonical: "doc" in the writable folder and in the application
// folder, those that exist.
QStringList folders();

// The canonical folder of folders (canonical themselves) that holds path, symbolic links and ".." resolved; empty
// when none does or path does not exist.
QString folderHolding(const QStringList& folders, const QString& path);

} // namespace docfile
