#pragma once

#include "core/protocol/dev_value.h"
#include "core/singleton.h"
#include "params/critical_section.h"
#include "params/device_info.h"
#include "params/write_record.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace opu {

// A request frame waiting for its reply: the whole frame from its sync bytes (L + 4 bytes).
struct PendingCommand
{
    std::uint64_t id = 0; // unique for the life of the cache
    int sequence = 0;
    int sendCount = 0;
    std::vector<std::uint8_t> frame;
    // For write frames: the records of the payload in frame order, and their indexes sorted; empty for reads and
    // resets.
    std::vector<WriteRecord> records;
    std::vector<std::uint16_t> writes;
};

// Where the parameter traffic meets: the last value received for every parameter, the pending request frames and
// the module records.
//
// Threads: values are written on the listener thread and read on the GUI thread; each access copies under a leaf
// mutex, so value() hands out a copy, never a reference into the map. Pending frames are guarded by the recursive
// pending lock, which the listener thread takes for every reply: whoever holds it writes nothing to the link and
// does not sleep (the writer thread copies a frame out and lets go before writing it). Module records have their own
// leaf mutex.
class GlobalDataCache : public Singleton<GlobalDataCache>
{
public:
    // What value() answers for a name without a value: an int32s 0.
    static const DevValue emptyValue;

    static constexpr int kMaxPending = 257;

    // Hands out the sequence number of a frame the cache rebuilds (the command manager's counter).
    using SequenceSource = std::function<std::uint16_t()>;

    // Queues a copy of the frame whose body (from its length word) lies at body. Refused while more than 256 frames
    // are pending or while the link is down.
    bool addCommand(const unsigned char* body);
    // The same for a write frame whose payload is exactly these records. Its values supersede those of older pending
    // write frames not sent yet, so an older value can never follow a newer one: such a frame loses the records of
    // the indexes written here and goes out with a fresh sequence number from nextSequence (a late reply to its old
    // number then acknowledges nothing); a frame left without records is dropped. An older frame already sent stays
    // whole, so that it is never applied twice, and the writer holds the newer one back until it is gone. Records
    // that do not describe the payload queue the frame as it is, superseding nothing.
    bool addWriteCommand(const unsigned char* body, std::vector<WriteRecord> records,
                         const SequenceSource& nextSequence);
    // Removes the oldest pending frame with this sequence number; false when none.
    bool removeCommand(int seq);
    void clearCommands();
    int pendingCount() const { return m_pendingCount.load(); }
    // The pending list and its lock; hold the lock while touching the list.
    CriticalSection& pendingLock() { return m_pendingLock; }
    std::list<PendingCommand>& pendingLocked() { return m_pending; }
    // Erases one element of the pending list (pending lock held).
    std::list<PendingCommand>::iterator erasePendingLocked(std::list<PendingCommand>::iterator it);
    // The pending frame with this id, or the list's end (pending lock held).
    std::list<PendingCommand>::iterator findPendingLocked(std::uint64_t id);

    // The slot of a name: a number that stays the name's for the life of the cache, so that a reader who keeps it
    // reaches the value without looking the name up again. Made on first use, before any value arrives.
    int slotOf(const std::string& name);
    // The last value stored in a slot, none when none arrived (or for a number that is no slot).
    std::optional<DevValue> storedValue(int slot) const;
    // A value was stored in the slot since the link last opened.
    bool hasFreshValue(int slot) const;

    // A copy of the last value stored under name, or emptyValue when none arrived.
    DevValue value(const std::string& name) const;
    bool hasValue(const std::string& name) const;
    // The last value stored under name, none when none arrived (one lookup for readers that tell the two apart).
    std::optional<DevValue> storedValue(const std::string& name) const;
    // The link opened (again): the values stored so far stop counting as fresh, for they may be another session's.
    void markLinkOpened();
    // How often the link has opened: a step taken in one opening is not carried into another.
    std::uint64_t linkOpenings() const;
    // A value was stored under name since the link last opened.
    bool hasFreshValue(const std::string& name) const;
    // A copy of every stored value, in byte order of the names.
    std::map<std::string, DevValue> values() const;
    // Stores the value data points at, typed and sized by the parameter table (type -1, nothing copied, for a name
    // the table lacks).
    void setValue(const std::string& name, const void* data);
    // The same with type and size already looked up.
    void setValue(const std::string& name, int type, int size, const void* data);
    // The same into the slot of a name (slotOf).
    void setValue(int slot, int type, int size, const void* data);
    // The answers to requests, numbered in the order they were asked (the command manager's count): a write's answer
    // stores the value the controller kept and confirms that write; a read's answer is stored unless a write of the
    // slot asked after the read has been confirmed since the link opened (the answer tells the value from before it).
    // False when not stored.
    void setWriteAnswer(int slot, int type, int size, const void* data, std::uint64_t request);
    bool setReadAnswer(int slot, int type, int size, const void* data, std::uint64_t request);

    // Where a value received at a table index goes: the slot of the index's name (the table's entryOf), and the type
    // and size the table gives the index; size -1 when the table cannot size the index.
    struct IndexTarget
    {
        int slot = -1;
        int type = -1;
        int size = -1;
    };
    // Kept per index until the table changes (its generation), so that a received value is stored without any name
    // lookup; looked up in the table (which signals an index it cannot size) while not kept, and never kept for an
    // index the table cannot size.
    IndexTarget targetOf(std::uint16_t index);

    // The module's record, created as zeros when none exists.
    DeviceInfoRecord deviceInfo(unsigned char id);
    void setDeviceInfo(const unsigned char* record);
    std::uint32_t firmwareVersion(unsigned char id);
    // "%1.%2" of the two top bytes of the version.
    QString firmwareVersionText(unsigned char id);
    QString loaderVersionText(unsigned char id);
    // The ten hardware-id bytes as ten characters.
    QString hardwareIdText(unsigned char id);

private:
    void supersedeLocked(const std::vector<std::uint16_t>& covered, const SequenceSource& nextSequence);

    CriticalSection m_pendingLock;
    std::list<PendingCommand> m_pending;
    std::atomic<int> m_pendingCount{0};
    std::uint64_t m_nextId = 1; // under the pending lock

    // A name's value: the one last stored, and m_linkOpenings when it was stored.
    struct Slot
    {
        std::string name;
        DevValue value;
        bool stored = false;
        std::uint64_t opening = 0;
        // The last write of the slot the controller confirmed, by its request's number, in the link opening
        // confirmedIn: numbers count the requests of one command manager, and a later opening may have another.
        std::optional<std::uint64_t> confirmedWrite;
        std::uint64_t confirmedIn = 0;
    };
    // The slot of a name, or -1 (m_valueLock held).
    int findSlotLocked(const std::string& name) const;
    int slotLocked(const std::string& name);
    // The slot of a number, or null when there is none; a value stored in it now (m_valueLock held).
    Slot* slotAtLocked(int slot);
    void storeLocked(Slot& slot, DevValue&& value);

    mutable std::mutex m_valueLock; // leaf; guards the rest of the block
    std::deque<Slot> m_slots;       // a slot's number is its position; slots are never removed
    std::unordered_map<std::string, int> m_slotOfName;
    // targetOf's answers by index, each with the table generation it holds for (0: none).
    struct KeptTarget
    {
        std::uint64_t generation = 0;
        IndexTarget target;
    };
    std::vector<KeptTarget> m_targets;
    std::uint64_t m_linkOpenings = 0;

    std::mutex m_deviceLock; // leaf
    std::map<std::uint8_t, DeviceInfoRecord> m_devices;
};

} // namespace opu
