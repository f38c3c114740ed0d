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

// The list compiled into the program.
inline constexpr const char* kBuiltInStatusList = ":/Config/status.xml";

// The largest list read, and the most items it may hold. The built-in list is under 4 KiB and names 58 bits of a
// 64-bit word; a list of 100,000 items would build as many rows at start-up.
inline constexpr qint64 kMaxStatusListBytes = 64 * 1024;
inline constexpr int kMaxStatusItems = 256;

// "status.xml" in the application directory when present, else the built-in list.
QString statusListPath(const QString& appDir);

// Reads and parses the list at path. False, with a message (the parser's, with its line and column), when the file
// is not a regular file of at most kMaxStatusListBytes opened without following a symbolic link (a link, a fifo, a
// device: core/contained_file.h), does not parse or holds no item of type "error" or "status".
bool readStatusList(const QString& path, std::vector<StatusItem>& items, QString* error);

// Every element child of the document element, in document order. False with a message (line and column first)
// when the text is not XML, nests deeper than any list (core/outside_xml.h) or holds more than kMaxStatusItems
// items.
bool parseStatusList(const QString& text, std::vector<StatusItem>& items, QString* error);
