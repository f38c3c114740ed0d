#include "pages/info/status_list.h"

#include <QDomDocument>
#include <QDomElement>
#include <QFile>

QString statusListPath(const QString& appDir)
{
    const QString own = appDir + QStringLiteral("/status.xml");
    return QFile::exists(own) ? own : QStringLiteral(":/Config/status.xml");
}

bool parseStatusList(const QString& text, std::vector<StatusItem>& items, QString* error)
{
    QDomDocument document;
    QString message;
    if (!document.setContent(text, false, &message)) {
        if (error)
            *error = message;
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
