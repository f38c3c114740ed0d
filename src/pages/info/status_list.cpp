#include "pages/info/status_list.h"

#include <QDomDocument>
#include <QDomElement>
#include <QFile>
#include <QTextStream>

#include <algorithm>

namespace {

bool isKnownType(const StatusItem& item)
{
    return item.type == QLatin1String("error") || item.type == QLatin1String("status");
}

} // namespace

QString statusListPath(const QString& appDir)
{
    const QString own = appDir + QStringLiteral("/status.xml");
    return QFile::exists(own) ? own : QString::fromLatin1(kBuiltInStatusList);
}

bool readStatusList(const QString& path, std::vector<StatusItem>& items, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    QTextStream in(&file);
    const QString text = in.readAll();
    if (!parseStatusList(text, items, error))
        return false;
    // Any well-formed XML parses; a list that names no error or status bit is not a status list.
    if (std::none_of(items.begin(), items.end(), isKnownType)) {
        if (error)
            *error = QStringLiteral("no item of type \"error\" or \"status\"");
        return false;
    }
    return true;
}

bool parseStatusList(const QString& text, std::vector<StatusItem>& items, QString* error)
{
    QDomDocument document;
    QString message;
    int line = 0;
    int column = 0;
    if (!document.setContent(text, false, &message, &line, &column)) {
        if (error)
            *error = QStringLiteral("line %1, column %2: %3").arg(line).arg(column).arg(message);
        return false;
    }
    for (QDomElement e = document.documentElement().firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        StatusItem item;
        item.name = e.attribute(QStringLiteral("name"));
        item.type = e.attribute(QStringLiteral("type"));
        bool ok = false;
        const unsigned offset = e.attribute(QStringLiteral("offset")).toUInt(&ok, 10);
        item.offset = ok ? offset : 0;
        item.hidden = e.attribute(QStringLiteral("hide")) == QLatin1String("true");
        items.push_back(item);
    }
    return true;
}
