#include "app/language_list.h"

#include <QDomDocument>
#include <QDomElement>
#include <QFile>
#include <QTextStream>

bool isSafeFileName(const QString& name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           !name.contains(QStringLiteral(".."));
}

LanguageListResult readLanguageList(const QString& path, std::vector<LanguageEntry>& entries, QString* error)
{
    QFile file(path);
    if (!file.exists())
        return LanguageListResult::Missing;
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return LanguageListResult::Unreadable;
    }
    QTextStream in(&file);
    QDomDocument document;
    QString message;
    if (!document.setContent(in.readAll(), false, &message)) {
        if (error)
            *error = message;
        return LanguageListResult::ParseError;
    }
    const QDomElement root = document.documentElement();
    if (root.attribute(QStringLiteral("count")).toInt() <= 0)
        return LanguageListResult::Read;
    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        LanguageEntry entry{e.attribute(QStringLiteral("MenuText")), e.attribute(QStringLiteral("shortName")),
                            e.attribute(QStringLiteral("file"))};
        if (!isSafeFileName(entry.shortName))
            continue;
        if (!entry.file.isEmpty() && !isSafeFileName(entry.file))
            entry.file.clear(); // counts as a missing pack
        entries.push_back(entry);
    }
    return LanguageListResult::Read;
}
