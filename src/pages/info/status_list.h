#pragma once

#include <QString>

#include <vector>

// One item of the status list: the name of a bit of "global.status", whether it is an error or a status bit, and
// whether it gets a row on the status page.
struct StatusItem
{
    QString name;
    QString type;        // "error" or "status"; anything else counts for nothing
    unsigned offset = 0; // the bit number; missing or not a number: 0
    bool hidden = false; // hide="true"
};

// "status.xml" in the application directory when present, else the built-in list.
QString statusListPath(const QString& appDir);

// Every element child of the document element, in document order. False with the parser's message when the text is
// not XML.
bool parseStatusList(const QString& text, std::vector<StatusItem>& items, QString* error);
