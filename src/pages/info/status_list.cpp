/*
 * Locates, reads and parses the status list. statusListPath prefers status.xml in the application
 * directory over the built-in list. readStatusList reads the file through containedfile within a
 * byte limit, decodes it, parses it, and then refuses a list with no item of type "error" or
 * "status". parseStatusList collects the element children of the document element into a local
 * vector and appends them to items only if every child fits within the item limit.
 */
#include "pages/info/status_list.h"

#include "core/contained_file.h"
#include "core/outside_xml.h"

#include <QDomDocument>
#include <QDomElement>
#include <QFile>
#include <QTextStream>

#include <algorithm>

namespace {

bool isKnownType(const StatusItem& item)
{
    // The match is exact and case-sensitive: "Error" counts as unknown.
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
    QByteArray bytes;
    QString why;
    if (!containedfile::readInOwnFolder(path, kMaxStatusListBytes, bytes, why)) {
        if (error)
            *error = why;
        return false;
    }
    QTextStream in(bytes);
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
    outsidexml::Error refused;
    if (!outsidexml::parse(text, document, &refused)) {
        if (error)
            *error = outsidexml::describe(refused);
        return false;
    }
    std::vector<StatusItem> found;
    for (QDomElement e = document.documentElement().firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        // Checked before each element is added, so with a limit of 256 the 257th element fails the
        // whole parse and items is left untouched.
        if (found.size() == std::size_t(kMaxStatusItems)) {
            if (error)
                *error = QStringLiteral("more than %1 items").arg(kMaxStatusItems);
            return false;
        }
        StatusItem item;
        item.name = e.attribute(QStringLiteral("name"));
        item.type = e.attribute(QStringLiteral("type"));
        bool ok = false;
        // Base 10 only: "0x10", "-1" or an empty attribute fail to convert and give bit 0.
        const unsigned offset = e.attribute(QStringLiteral("offset")).toUInt(&ok, 10);
        item.offset = ok ? offset : 0;
        // Only the exact text "true" hides an item; "True" or "1" do not.
        item.hidden = e.attribute(QStringLiteral("hide")) == QLatin1String("true");
        found.push_back(item);
    }
    items.insert(items.end(), found.begin(), found.end());
    return true;
}
