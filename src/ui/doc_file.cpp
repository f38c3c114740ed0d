/*
 * Reads documentation files through containedfile, giving it the folder the file must stay inside,
 * and lists and matches the canonical documentation folders. The writable root is tried before the
 * application root, both in folderOf and in folders.
 */
#include "ui/doc_file.h"

#include "core/app_dirs.h"
#include "core/contained_file.h"
#include "link/console_log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace docfile {

namespace {

// The documentation folder that holds path as written (or as its canonical form), else the file's own folder.
QString folderOf(const QString& path)
{
    // cleanPath removes "." and ".." from the text, so a path such as doc/../x cannot pass the
    // prefix test below as written.
    const QString file = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const appdirs::Folders dirs = appdirs::current();
    for (const QString& root : {dirs.writable, dirs.application}) {
        const QString doc = QDir::cleanPath(root + QStringLiteral("/doc"));
        // Both the doc folder as written and its canonical form are tried, so a path through a
        // linked doc folder still matches. canonicalFilePath is empty when the folder does not
        // exist, hence the emptiness test.
        for (const QString& form : {doc, QFileInfo(doc).canonicalFilePath()}) {
            // The appended '/' keeps a sibling such as "doc2/x" from matching "doc".
            if (!form.isEmpty() && file.startsWith(form + QLatin1Char('/')))
                return form;
        }
    }
    return QFileInfo(file).absolutePath();
}

} // namespace

bool read(const QString& path, qint64 maxBytes, QByteArray& bytes, QString& why)
{
    // A resource path has no folder on disk, so containedfile is given an empty folder.
    if (path.startsWith(QLatin1Char(':')))
        return containedfile::read(QString(), path, maxBytes, bytes, why);
    return containedfile::read(folderOf(path), path, maxBytes, bytes, why);
}

bool readOrLog(const QString& path, qint64 maxBytes, const char* what, QByteArray& bytes)
{
    QString why;
    if (read(path, maxBytes, bytes, why))
        return true;
    debugPrint(3, "Help", "%s not shown (%s): %s", what, why.toUtf8().constData(), QFile::encodeName(path).constData());
    return false;
}

QStringList folders()
{
    const appdirs::Folders dirs = appdirs::current();
    QStringList found;
    for (const QString& root : {dirs.writable, dirs.application}) {
        // Canonical forms resolve links, so two roots that lead to the same doc folder are listed
        // once.
        const QString doc = QFileInfo(root + QStringLiteral("/doc")).canonicalFilePath();
        if (!doc.isEmpty() && !found.contains(doc))
            found.append(doc);
    }
    return found;
}

QString folderHolding(const QStringList& folders, const QString& path)
{
    // An empty canonical path means the file does not exist, so no folder holds it.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonical.isEmpty())
        return QString();
    for (const QString& folder : folders) {
        if (!folder.isEmpty() && canonical.startsWith(folder + QLatin1Char('/')))
            return folder;
    }
    return QString();
}

} // namespace docfile
