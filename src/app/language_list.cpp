/*
 * Reads the replaceable language list into entries and screens the names it holds before they can
 * become paths. The file goes through the contained-file reader, is parsed with the outside-XML
 * parser, and each child element of the root becomes one entry.
 */
#include "app/language_list.h"

#include "core/contained_file.h"
#include "core/outside_xml.h"

#include <QDomDocument>
#include <QDomElement>
#include <QFile>
#include <QTextStream>

bool isSafeFileName(const QString& name)
{
    // "a..b" is refused as well, since any "..", not only a whole path part, counts.
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           !name.contains(QStringLiteral(".."));
}

LanguageListResult readLanguageList(const QString& path, std::vector<LanguageEntry>& entries, QString* error)
{
    if (!QFile::exists(path))
        return LanguageListResult::Missing;
    QByteArray bytes;
    QString why;
    if (!containedfile::readInOwnFolder(path, kMaxLanguageListBytes, bytes, why)) {
        if (error)
            *error = why;
        return LanguageListResult::Unreadable;
    }
    QTextStream in(bytes);
    QDomDocument document;
    outsidexml::Error refused;
    if (!outsidexml::parse(in.readAll(), document, &refused)) {
        if (error)
            *error = refused.message;
        return LanguageListResult::ParseError;
    }
    const QDomElement root = document.documentElement();
    // The count attribute only gates reading: count="0" with two children yields Read and appends
    // nothing.
    if (root.attribute(QStringLiteral("count")).toInt() <= 0)
        return LanguageListResult::Read;
    std::vector<LanguageEntry> found;
    int count = 0;
    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        // Dropped children count toward kMaxLanguages too.
        if (++count > kMaxLanguages) {
            if (error)
                *error = QStringLiteral("more than %1 languages").arg(kMaxLanguages);
            return LanguageListResult::ParseError;
        }
        LanguageEntry entry{e.attribute(QStringLiteral("MenuText")), e.attribute(QStringLiteral("shortName")),
                            e.attribute(QStringLiteral("file"))};
        if (!isSafeFileName(entry.shortName))
            continue;
        if (!entry.file.isEmpty() && !isSafeFileName(entry.file))
            entry.file.clear(); // counts as a missing pack
        found.push_back(entry);
    }
    // Entries are appended only here, so a ParseError leaves the caller's vector as it was.
    entries.insert(entries.end(), found.begin(), found.end());
    return LanguageListResult::Read;
}
