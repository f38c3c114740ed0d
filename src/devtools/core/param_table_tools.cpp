/*
 * Implements devtable by forwarding to the QCommandTable, GlobalDataCache and qCmdManager
 * singletons. Each call looks its service up again and skips the work when the lookup returns
 * null.
 */
#include "devtools/core/param_table_tools.h"

#include "params/command_manager.h"
#include "params/command_table.h"
#include "params/value_cache.h"

#include <QObject>

namespace devtable {

namespace {
opu::QCommandTable* table()
{
    return opu::QCommandTable::instance();
}
qCmdManager* manager()
{
    return qCmdManager::instance();
}
} // namespace

int count()
{
    return table() ? table()->count() : 0;
}

Entry entryAt(std::uint16_t index)
{
    Entry out;
    if (!table())
        return out;
    // A negative type from the table marks an empty index. The default Entry, whose type is -1,
    // then goes back unchanged.
    const auto entry = table()->entryOf(index);
    if (entry.type < 0)
        return out;
    out.name = entry.name;
    out.type = entry.type;
    out.size = entry.size;
    const auto range = table()->rangeOf(index);
    out.min = range.min;
    out.max = range.max;
    out.def = range.def;
    return out;
}

std::optional<DevValue> cachedValue(const std::string& name)
{
    auto* cache = opu::GlobalDataCache::instance();
    // Checking hasValue first makes a name that has never been received give nullopt rather than
    // whatever value() would return.
    if (!cache || !cache->hasValue(name))
        return std::nullopt;
    return cache->value(name);
}

void read(std::uint16_t index)
{
    if (manager())
        manager()->readCmd(index);
}

void reset(std::uint16_t index)
{
    if (manager())
        manager()->resetCmd(index);
}

void readAll()
{
    if (manager())
        manager()->readAllCmd();
}

void resetAll()
{
    if (manager())
        manager()->resetAllCmd();
}

void write(std::uint16_t index, int type, const std::vector<std::uint8_t>& bytes)
{
    // An empty byte vector sends nothing.
    if (!manager() || bytes.empty())
        return;
    if (type == rawBytes) {
        const std::uint8_t* raw = bytes.data();
        // Raw values go to writeCmd as the address of a pointer to the bytes. All other types pass
        // the byte pointer itself.
        manager()->writeCmd(index, &raw);
    } else {
        manager()->writeCmd(index, bytes.data());
    }
}

void startQuery()
{
    if (table())
        table()->queryAllCommand();
}

void stopQuery()
{
    if (table())
        table()->stopQuery();
}

void setQueryLoop(bool on)
{
    if (table())
        table()->loopQuery = on;
}

bool dump(const QString& file)
{
    // With no table, this answers false without touching the file.
    return table() && table()->dumpConfig(file);
}

int load(const QString& file)
{
    return table() ? table()->loadConfig(file) : 0;
}

QMetaObject::Connection onQueryFinished(QObject* context, std::function<void(int count)> slot)
{
    // Without a table, this returns a default Connection that is linked to nothing.
    if (!table())
        return {};
    return QObject::connect(table(), &opu::QCommandTable::queryAllCommandFinished, context, std::move(slot));
}

} // namespace devtable
