#include "params/value_cache.h"

#include "params/command_table.h"
#include "params/console_out.h"
#include "link/frame_codec.h"
#include "params/link_state.h"

#include <algorithm>
#include <cstring>

namespace opu {
namespace {
// Made before main; the cache itself is never destroyed.
[[maybe_unused]] GlobalDataCache* const s_cache = GlobalDataCache::instance();
} // namespace

const DevValue GlobalDataCache::emptyValue(0);

bool GlobalDataCache::addCommand(const unsigned char* body, std::vector<std::uint16_t> writes)
{
    if (pendingCount() > kMaxPending - 1) {
        consoleOut("cache is full ,cmd not add\n");
        return false;
    }
    if (!linkState()->isConnected())
        return false;
    const int length = bodyLength(body);
    if (length < frame::kMinBodyLength)
        return false;

    PendingCommand command;
    command.sequence = bodySequence(body);
    command.frame.reserve(static_cast<std::size_t>(length + frame::kSyncSize));
    command.frame.assign(frameSyncWord, frameSyncWord + frame::kSyncSize);
    command.frame.insert(command.frame.end(), body, body + length);
    std::sort(writes.begin(), writes.end());
    writes.erase(std::unique(writes.begin(), writes.end()), writes.end());
    command.writes = std::move(writes);

    CriticalSectionLocker lock(m_pendingLock);
    if (!command.writes.empty()) {
        for (auto it = m_pending.begin(); it != m_pending.end();) {
            if (!it->writes.empty() &&
                std::includes(command.writes.begin(), command.writes.end(), it->writes.begin(), it->writes.end()))
                it = erasePendingLocked(it);
            else
                ++it;
        }
    }
    command.id = m_nextId++;
    m_pending.push_back(std::move(command));
    ++m_pendingCount;
    return true;
}

std::list<PendingCommand>::iterator GlobalDataCache::erasePendingLocked(std::list<PendingCommand>::iterator it)
{
    --m_pendingCount;
    return m_pending.erase(it);
}

std::list<PendingCommand>::iterator GlobalDataCache::findPendingLocked(std::uint64_t id)
{
    return std::find_if(m_pending.begin(), m_pending.end(),
                        [id](const PendingCommand& command) { return command.id == id; });
}

bool GlobalDataCache::removeCommand(int seq)
{
    CriticalSectionLocker lock(m_pendingLock);
    const auto it = std::find_if(m_pending.begin(), m_pending.end(),
                                 [seq](const PendingCommand& command) { return command.sequence == seq; });
    if (it == m_pending.end())
        return false;
    erasePendingLocked(it);
    return true;
}

void GlobalDataCache::clearCommands()
{
    CriticalSectionLocker lock(m_pendingLock);
    m_pending.clear();
    m_pendingCount = 0;
}

DevValue GlobalDataCache::value(const std::string& name) const
{
    std::lock_guard lock(m_valueLock);
    const auto it = m_values.find(name);
    return it != m_values.end() ? it->second : emptyValue;
}

bool GlobalDataCache::hasValue(const std::string& name) const
{
    std::lock_guard lock(m_valueLock);
    return m_values.count(name) != 0;
}

void GlobalDataCache::markLinkOpened()
{
    std::lock_guard lock(m_valueLock);
    ++m_linkOpenings;
}

bool GlobalDataCache::hasFreshValue(const std::string& name) const
{
    std::lock_guard lock(m_valueLock);
    const auto it = m_storedOpening.find(name);
    return it != m_storedOpening.end() && it->second == m_linkOpenings;
}

std::map<std::string, DevValue> GlobalDataCache::values() const
{
    std::lock_guard lock(m_valueLock);
    return m_values;
}

void GlobalDataCache::setValue(const std::string& name, const void* data)
{
    // The table's lock is a leaf too: look up first, then store.
    QCommandTable* table = QCommandTable::instance();
    const int type = table ? table->typeOf(name) : -1;
    const int size = type == rawBytes && table ? table->sizeOf(name) : 0;
    setValue(name, type, size, data);
}

void GlobalDataCache::setValue(const std::string& name, int type, int size, const void* data)
{
    DevValue value;
    value.type = type;
    if (data != nullptr) {
        if (type == rawBytes) {
            if (size > 0)
                value.raw.assign(static_cast<const std::uint8_t*>(data), static_cast<const std::uint8_t*>(data) + size);
        } else if (const int width = valueTypeWidth(type); width > 0) {
            std::memcpy(value.bytes, data, static_cast<std::size_t>(width));
        }
    }
    std::lock_guard lock(m_valueLock);
    m_values[name] = std::move(value);
    m_storedOpening[name] = m_linkOpenings;
}

DeviceInfoRecord GlobalDataCache::deviceInfo(unsigned char id)
{
    std::lock_guard lock(m_deviceLock);
    auto it = m_devices.find(id);
    if (it == m_devices.end())
        it = m_devices.emplace(id, DeviceInfoRecord{}).first;
    return it->second;
}

void GlobalDataCache::setDeviceInfo(const unsigned char* record)
{
    if (record == nullptr)
        return;
    DeviceInfoRecord copy;
    std::memcpy(copy.bytes, record, sizeof copy.bytes);
    std::lock_guard lock(m_deviceLock);
    m_devices[copy.moduleId()] = copy;
}

std::uint32_t GlobalDataCache::firmwareVersion(unsigned char id)
{
    return deviceInfo(id).firmwareVersion();
}

static QString topTwoBytes(std::uint32_t version)
{
    return QStringLiteral("%1.%2").arg(version >> 24).arg((version >> 16) & 0xFF);
}

QString GlobalDataCache::firmwareVersionText(unsigned char id)
{
    return topTwoBytes(deviceInfo(id).firmwareVersion());
}

QString GlobalDataCache::loaderVersionText(unsigned char id)
{
    return topTwoBytes(deviceInfo(id).loaderVersion());
}

QString GlobalDataCache::hardwareIdText(unsigned char id)
{
    const DeviceInfoRecord record = deviceInfo(id);
    QString text;
    for (int i = 0; i < 10; ++i)
        text.append(QChar(record.hardwareId()[i]));
    return text;
}

} // namespace opu
