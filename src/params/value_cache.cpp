/*
 * Holds the last value received for each parameter in numbered slots, the request frames that
 * still wait for a reply, and one record per module. addWriteCommand copies a frame body behind
 * the sync word into a PendingCommand; for a write frame, supersedeLocked first strips the newly
 * written indexes from older write frames not yet sent, rebuilding them with frameWithRecords and
 * a fresh sequence number. Values are stored by name or by slot, and targetOf maps a table index
 * to its slot, kept until the table's generation changes. Each store records the current
 * link-opening count, which the freshness checks compare, and setWriteAnswer and setReadAnswer use
 * confirmed write numbers to keep a stale read answer from overwriting a confirmed write. Table
 * lookups run outside m_valueLock, which is taken only around the cache's own data.
 */
#include "params/value_cache.h"

#include "link/frame_codec.h"
#include "params/command_table.h"
#include "params/console_out.h"
#include "params/link_state.h"

#include <algorithm>
#include <cstring>

namespace opu {
namespace {
// Made before main; the cache itself is never destroyed.
[[maybe_unused]] GlobalDataCache* const s_cache = GlobalDataCache::instance();
} // namespace

const DevValue GlobalDataCache::emptyValue(0);

namespace {

// The frame (from its sync bytes) with only the kept records of its payload, which holds the records of all.
std::vector<std::uint8_t> frameWithRecords(const std::vector<std::uint8_t>& frame, const std::vector<WriteRecord>& all,
                                           const std::vector<bool>& keep)
{
    // Records start after the sync bytes and the body's header; the header bytes are copied
    // unchanged. Each record is a 2-byte index followed by size value bytes. For sizes 4 and 2
    // with keep {false, true}, the first 6 bytes are skipped and the next 4 copied.
    constexpr std::size_t payloadAt = frame::kSyncSize + frame::kPayloadOffset;
    std::vector<std::uint8_t> out(frame.begin(), frame.begin() + payloadAt);
    std::size_t at = payloadAt;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const std::size_t length = 2 + std::size_t(all[i].size);
        if (keep[i])
            out.insert(out.end(), frame.begin() + long(at), frame.begin() + long(at + length));
        at += length;
    }
    // The trailer is appended as zero bytes. The length word then counts everything after the sync
    // bytes, trailer included.
    out.insert(out.end(), frame::kTrailerSize, 0);
    writeLe16(out.data() + frame::kSyncSize + frame::kLengthOffset,
              static_cast<std::uint16_t>(out.size() - frame::kSyncSize));
    return out;
}

// Sorted and deduplicated, so that supersedeLocked can binary_search a frame's record indexes in
// them.
std::vector<std::uint16_t> sortedIndexes(const std::vector<WriteRecord>& records)
{
    std::vector<std::uint16_t> indexes;
    for (const WriteRecord& record : records)
        indexes.push_back(record.index);
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    return indexes;
}

// True only when the body length equals kMinBodyLength plus 2 + size per record, and each record's
// index sits at its expected offset in order. Two 4-byte records need a body of kMinBodyLength +
// 12 bytes.
bool recordsDescribePayload(const unsigned char* body, const std::vector<WriteRecord>& records)
{
    int payload = 0;
    for (const WriteRecord& record : records)
        payload += 2 + record.size;
    if (frame::kMinBodyLength + payload != bodyLength(body))
        return false;
    int at = frame::kPayloadOffset;
    for (const WriteRecord& record : records) {
        if (readLe16(body + at) != record.index)
            return false;
        at += 2 + record.size;
    }
    return true;
}

} // namespace

bool GlobalDataCache::addCommand(const unsigned char* body)
{
    return addWriteCommand(body, {}, {});
}

bool GlobalDataCache::addWriteCommand(const unsigned char* body, std::vector<WriteRecord> records,
                                      const SequenceSource& nextSequence)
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
    // The records are dropped here, so the frame is queued like a read. It supersedes nothing, and
    // a later write cannot strip it, because an empty record list always counts as all kept.
    if (!records.empty() && (!nextSequence || !recordsDescribePayload(body, records))) {
        consoleOut("write records do not match the frame, seq = %d \n", bodySequence(body));
        records.clear();
    }

    PendingCommand command;
    command.sequence = bodySequence(body);
    command.frame.reserve(static_cast<std::size_t>(length + frame::kSyncSize));
    command.frame.assign(frameSyncWord, frameSyncWord + frame::kSyncSize);
    command.frame.insert(command.frame.end(), body, body + length);
    command.writes = sortedIndexes(records);
    command.records = std::move(records);

    // The copy is built before the lock is taken. Supersession and id assignment happen under the
    // lock, so ids grow in list order.
    CriticalSectionLocker lock(m_pendingLock);
    if (!command.writes.empty())
        supersedeLocked(command.writes, nextSequence);
    command.id = m_nextId++;
    m_pending.push_back(std::move(command));
    ++m_pendingCount;
    return true;
}

// covered must be sorted, because it is binary-searched. nextSequence is called while the pending
// lock is held. For example, an unsent frame with indexes {5, 7} and covered {7} is rebuilt with
// index 5 only; with covered {5, 7} it is erased.
void GlobalDataCache::supersedeLocked(const std::vector<std::uint16_t>& covered, const SequenceSource& nextSequence)
{
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        // A frame already on the wire stays as it is: a controller that got it answers its re-sends without applying
        // them again, where a rebuilt rest would be a new request and apply its values a second time. The newer frame
        // waits behind it instead (CommandWriteThread), so the older value still cannot follow the newer one.
        if (it->sendCount > 0) {
            ++it;
            continue;
        }
        std::vector<bool> keep;
        std::vector<WriteRecord> left;
        for (const WriteRecord& record : it->records) {
            keep.push_back(!std::binary_search(covered.begin(), covered.end(), record.index));
            if (keep.back())
                left.push_back(record);
        }
        // Reads, resets and frames queued without records take this branch, since 0 equals 0.
        if (left.size() == it->records.size()) {
            ++it;
            continue;
        }
        if (left.empty()) {
            it = erasePendingLocked(it);
            continue;
        }
        // What is left goes out as a new request: fresh sequence number, sent from the first time again.
        it->frame = frameWithRecords(it->frame, it->records, keep);
        it->sequence = nextSequence();
        writeLe16(it->frame.data() + frame::kSyncSize + frame::kSequenceOffset,
                  static_cast<std::uint16_t>(it->sequence));
        it->sendCount = 0;
        it->writes = sortedIndexes(left);
        it->records = std::move(left);
        ++it;
    }
}

// Every single removal goes through here, so m_pendingCount stays equal to the list's size;
// clearCommands sets it to zero directly.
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

// Takes the first match in list order. A rebuilt frame keeps its place but answers only to its new
// number.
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

int GlobalDataCache::findSlotLocked(const std::string& name) const
{
    const auto it = m_slotOfName.find(name);
    return it != m_slotOfName.end() ? it->second : -1;
}

// A slot is appended only when try_emplace inserts the name, so the number equals the slot's deque
// position. push_back on a deque keeps references to existing slots valid.
int GlobalDataCache::slotLocked(const std::string& name)
{
    const auto [it, made] = m_slotOfName.try_emplace(name, static_cast<int>(m_slots.size()));
    if (made)
        m_slots.push_back(Slot{name, {}, false, 0, std::nullopt, 0});
    return it->second;
}

int GlobalDataCache::slotOf(const std::string& name)
{
    std::lock_guard lock(m_valueLock);
    return slotLocked(name);
}

std::optional<DevValue> GlobalDataCache::storedValue(int slot) const
{
    std::lock_guard lock(m_valueLock);
    if (slot < 0 || static_cast<std::size_t>(slot) >= m_slots.size() || !m_slots[std::size_t(slot)].stored)
        return std::nullopt;
    return m_slots[std::size_t(slot)].value;
}

bool GlobalDataCache::hasFreshValue(int slot) const
{
    std::lock_guard lock(m_valueLock);
    if (slot < 0 || static_cast<std::size_t>(slot) >= m_slots.size())
        return false;
    const Slot& s = m_slots[std::size_t(slot)];
    // A value stored while m_linkOpenings was 2 stops counting as fresh once markLinkOpened raises
    // it to 3, until a new value is stored.
    return s.stored && s.opening == m_linkOpenings;
}

DevValue GlobalDataCache::value(const std::string& name) const
{
    return storedValue(name).value_or(emptyValue);
}

std::optional<DevValue> GlobalDataCache::storedValue(const std::string& name) const
{
    std::lock_guard lock(m_valueLock);
    const int slot = findSlotLocked(name);
    if (slot < 0 || !m_slots[std::size_t(slot)].stored)
        return std::nullopt;
    return m_slots[std::size_t(slot)].value;
}

bool GlobalDataCache::hasValue(const std::string& name) const
{
    std::lock_guard lock(m_valueLock);
    const int slot = findSlotLocked(name);
    return slot >= 0 && m_slots[std::size_t(slot)].stored;
}

void GlobalDataCache::markLinkOpened()
{
    std::lock_guard lock(m_valueLock);
    ++m_linkOpenings;
}

std::uint64_t GlobalDataCache::linkOpenings() const
{
    std::lock_guard lock(m_valueLock);
    return m_linkOpenings;
}

bool GlobalDataCache::hasFreshValue(const std::string& name) const
{
    std::lock_guard lock(m_valueLock);
    const int slot = findSlotLocked(name);
    return slot >= 0 && m_slots[std::size_t(slot)].stored && m_slots[std::size_t(slot)].opening == m_linkOpenings;
}

std::map<std::string, DevValue> GlobalDataCache::values() const
{
    std::lock_guard lock(m_valueLock);
    std::map<std::string, DevValue> out;
    for (const Slot& slot : m_slots) {
        if (slot.stored)
            out.emplace(slot.name, slot.value);
    }
    return out;
}

// The table is queried before m_valueLock is taken. The size is asked for only for raw parameters;
// other types take their width from the type.
void GlobalDataCache::setValue(const std::string& name, const void* data)
{
    // The table's lock is a leaf too: look up first, then store.
    QCommandTable* table = QCommandTable::instance();
    const int type = table ? table->typeOf(name) : -1;
    const int size = type == rawBytes && table ? table->sizeOf(name) : 0;
    setValue(name, type, size, data);
}

namespace {

// A raw value copies size bytes, or none when size is 0 or less. Other types copy their type's
// width into bytes. With null data, only the type is set.
DevValue valueFrom(int type, int size, const void* data)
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
    return value;
}

} // namespace

// Creates the name's slot if it has none; the value is built before the lock is taken.
void GlobalDataCache::setValue(const std::string& name, int type, int size, const void* data)
{
    DevValue value = valueFrom(type, size, data);
    std::lock_guard lock(m_valueLock);
    storeLocked(m_slots[std::size_t(slotLocked(name))], std::move(value));
}

GlobalDataCache::Slot* GlobalDataCache::slotAtLocked(int slot)
{
    return slot >= 0 && static_cast<std::size_t>(slot) < m_slots.size() ? &m_slots[std::size_t(slot)] : nullptr;
}

void GlobalDataCache::storeLocked(Slot& slot, DevValue&& value)
{
    slot.value = std::move(value);
    slot.stored = true;
    slot.opening = m_linkOpenings;
}

// A number that is no slot stores nothing and creates no slot.
void GlobalDataCache::setValue(int slot, int type, int size, const void* data)
{
    DevValue value = valueFrom(type, size, data);
    std::lock_guard lock(m_valueLock);
    if (Slot* s = slotAtLocked(slot))
        storeLocked(*s, std::move(value));
}

void GlobalDataCache::setWriteAnswer(int slot, int type, int size, const void* data, std::uint64_t request)
{
    DevValue value = valueFrom(type, size, data);
    std::lock_guard lock(m_valueLock);
    Slot* s = slotAtLocked(slot);
    if (s == nullptr)
        return;
    storeLocked(*s, std::move(value));
    // Confirmations from an earlier opening are discarded. With confirmedWrite 12 in opening 3, an
    // answer to request 10 in opening 3 leaves 12; the same answer in opening 4 sets 10. The value
    // is stored either way.
    const bool sameOpening = s->confirmedWrite && s->confirmedIn == m_linkOpenings;
    s->confirmedWrite = sameOpening ? std::max(*s->confirmedWrite, request) : request;
    s->confirmedIn = m_linkOpenings;
}

bool GlobalDataCache::setReadAnswer(int slot, int type, int size, const void* data, std::uint64_t request)
{
    DevValue value = valueFrom(type, size, data);
    std::lock_guard lock(m_valueLock);
    Slot* s = slotAtLocked(slot);
    // With write 12 confirmed in this opening, the answer to read 9 is rejected and read 13 is
    // stored; a confirmation from an earlier opening blocks nothing.
    if (s == nullptr || (s->confirmedWrite && s->confirmedIn == m_linkOpenings && request < *s->confirmedWrite))
        return false;
    storeLocked(*s, std::move(value));
    return true;
}

// A cached target is used only while its generation matches the table's. A miss looks the entry up
// outside the lock, then creates the name's slot and keeps the answer.
GlobalDataCache::IndexTarget GlobalDataCache::targetOf(std::uint16_t index)
{
    QCommandTable* table = QCommandTable::instance();
    if (table == nullptr)
        return {};
    // Read before the lookup: a table that changes meanwhile has moved on from it, so the answer is looked up again.
    const std::uint64_t generation = table->generation();
    {
        std::lock_guard lock(m_valueLock);
        if (index < m_targets.size() && m_targets[index].generation == generation)
            return m_targets[index].target;
    }
    // The table's lock is a leaf too: look up first, then keep.
    const QCommandTable::Entry entry = table->entryOf(index);
    // An index the table cannot size is never kept, so each arrival for it queries the table
    // again.
    if (entry.size == -1)
        return {-1, entry.type, -1};
    std::lock_guard lock(m_valueLock);
    const IndexTarget target{slotLocked(entry.name), entry.type, entry.size};
    // Grows to index + 1 entries; unused positions keep generation 0, which never matches a table
    // generation.
    if (index >= m_targets.size())
        m_targets.resize(std::size_t(index) + 1);
    m_targets[index] = {generation, target};
    return target;
}

// Returns a copy; an unknown id gets a zero record stored under it first.
DeviceInfoRecord GlobalDataCache::deviceInfo(unsigned char id)
{
    std::lock_guard lock(m_deviceLock);
    auto it = m_devices.find(id);
    if (it == m_devices.end())
        it = m_devices.emplace(id, DeviceInfoRecord{}).first;
    return it->second;
}

// Keyed by the module id read from the copied bytes, replacing any earlier record for that module.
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

// The top byte and the next byte: 0x01020000 gives "1.2".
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

// Each of the ten bytes becomes the character with that code value.
QString GlobalDataCache::hardwareIdText(unsigned char id)
{
    const DeviceInfoRecord record = deviceInfo(id);
    QString text;
    for (int i = 0; i < 10; ++i)
        text.append(QChar(record.hardwareId()[i]));
    return text;
}

} // namespace opu
