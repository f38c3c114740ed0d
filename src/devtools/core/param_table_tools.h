#pragma once

#include "core/protocol/dev_value.h"

#include <QMetaObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QObject;

// The parameter table by index, for the developer tools' windows: what a row shows and the requests it sends. The
// windows sit above the interface and must not reach the table, the cache or the command manager themselves; this is
// their one door. Every call does nothing (or answers empty) while the service it needs does not exist. GUI thread.
namespace devtable {

struct Entry
{
    std::string name;
    int type = -1; // -1: no record at this index
    int size = 0;
    std::uint32_t min = 0;
    std::uint32_t max = 0;
    std::uint32_t def = 0;
};

int count();
Entry entryAt(std::uint16_t index);
// The last value received for name; none before the first.
std::optional<DevValue> cachedValue(const std::string& name);

void read(std::uint16_t index);
void reset(std::uint16_t index);
void readAll();
void resetAll();
// bytes holds the value at the table's width (the raw bytes for type 10).
void write(std::uint16_t index, int type, const std::vector<std::uint8_t>& bytes);

// The query of the whole table from the controller; it empties the table when it starts.
void startQuery();
void stopQuery();
void setQueryLoop(bool on);
bool dump(const QString& file);
// The number of records loaded; the table is emptied first.
int load(const QString& file);

// Calls slot on context's thread whenever a table query finishes, until context goes.
QMetaObject::Connection onQueryFinished(QObject* context, std::function<void(int count)> slot);

} // namespace devtable
