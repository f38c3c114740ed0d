#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

namespace websim {

// One entry of an archive the service hands out. A name ending in "/" is a directory.
struct ZipEntry
{
    QByteArray name;
    QByteArray data;
    QDateTime modified = QDateTime(QDate(2021, 6, 5), QTime(14, 30, 10)); // local time, kept to even seconds
    bool badCrc = false;   // stored with a checksum that does not match its data
    bool cutShort = false; // stored with its checksum but announcing one byte more than it holds
    bool stored = false;   // kept as is, not deflated (quicker to make by the thousand)
};

// A ZIP archive of the entries, in order (written with minizip); empty when it cannot be made.
QByteArray makeZip(const QList<ZipEntry>& entries);

} // namespace websim
