/*
 * Provides named parameter handles over the command table, the global value cache and the command
 * manager. A Param resolves its name once into the table entry and a cache slot. Reads of its
 * value go to the cache, while write, read and reset queue frames through the command manager;
 * writes are first checked against the type's range and the table's limits. writePending and
 * readPending search the cache's pending list under its lock. ArrivalList passes each updateUI
 * index to registered receivers on their own threads, and ArrivalWatch maps an index back to a
 * name, rebuilding its handles when the table generation changes.
 */
#include "params/param_access.h"

#include "core/protocol/command_ids.h"
#include "core/thread_inbox.h"
#include "link/console_log.h"
#include "link/frame_codec.h"
#include "params/command_manager.h"
#include "params/command_table.h"
#include "params/link_state.h"
#include "params/value_cache.h"

#include <QObject>
#include <QPointer>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <set>

namespace params {

namespace {

constexpr const char* kTag = "Cmd Mgr";

// A missing name is reported once for the life of the program, however many handles look it up.
void reportMissing(const std::string& name)
{
    // The static lock and set are shared by every thread that builds a handle. The message is
    // printed outside the lock, and only on the first insertion of a name.
    static std::mutex lock;
    static std::set<std::string> reported;
    {
        std::lock_guard guard(lock);
        if (!reported.insert(name).second)
            return;
    }
    debugPrint(3, kTag, "No parameter \"%s\" in the table: nothing is read or written for it", name.c_str());
}

// The largest double below 2^63: a 64-bit number above it would not convert.
constexpr double kInt64Top = 9223372036854774784.0;

// The integers a type can hold, as far as a double tells them apart.
std::pair<double, double> typeBounds(int type)
{
    // Example: int16s gives -32768..32767. Types not listed here, the float types among them, are
    // bounded only by the table's minimum and maximum.
    switch (type) {
    case int8u:
        return {0, 255};
    case int16u:
        return {0, 65535};
    case int32u:
        return {0, 4294967295.0};
    case int64u:
        return {0, kInt64Top};
    case int8s:
        return {-128, 127};
    case int16s:
        return {-32768, 32767};
    case int32s:
        return {-2147483648.0, 2147483647};
    case int64s:
        return {-9223372036854775808.0, kInt64Top};
    default:
        return {-std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
    }
}

// The value's bytes, little-endian at the type's width, from an encodable number.
void encode(int type, double number, std::uint8_t (&out)[8])
{
    // Integers are converted through int64 as two's complement, so -1 sets every byte to 0xFF and
    // 300 gives 2C 01 followed by zeros. The int64u cap in typeBounds keeps that cast within
    // range. A float32 fills only the low four bytes.
    std::uint64_t bits = 0;
    if (type == float32) {
        const float f = static_cast<float>(number);
        std::uint32_t b;
        std::memcpy(&b, &f, sizeof b);
        bits = b;
    } else if (type == float64) {
        std::memcpy(&bits, &number, sizeof bits);
    } else {
        bits = static_cast<std::uint64_t>(static_cast<std::int64_t>(number));
    }
    for (int i = 0; i < 8; ++i)
        out[i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

qCmdManager* manager()
{
    return qCmdManager::instance();
}

// Handles whose names are missing from the table are left out, so the result may be shorter than
// params, or empty.
std::vector<unsigned short> indexesOf(const std::vector<Param>& params)
{
    std::vector<unsigned short> indexes;
    indexes.reserve(params.size());
    for (const Param& param : params) {
        if (param.exists())
            indexes.push_back(param.index());
    }
    return indexes;
}

void reportRefused(const Param& param, double number)
{
    if (!param.exists())
        return; // reported when it was looked up
    if (param.type() == rawBytes) {
        debugPrint(3, kTag, "%s: raw bytes take no number, not written", param.name().c_str());
        return;
    }
    debugPrint(3, kTag, "%s: %g is outside %g..%g, not written", param.name().c_str(), number, param.minimum(),
               param.maximum());
}

} // namespace

// A name the table lacks keeps the index kNoIndex with zero sizes and limits, and no cache slot is
// looked up for it.
Param::Param(std::string name)
    : m_name(std::move(name))
{
    opu::QCommandTable* table = opu::QCommandTable::instance();
    if (table == nullptr || !table->find(m_name, m_info)) {
        m_info = CommandInfo{kNoIndex, 0, 0, 0, 0, 0, 0};
        reportMissing(m_name);
        return;
    }
    m_slot = opu::GlobalDataCache::instance()->slotOf(m_name);
}

// The index's name is looked up again and must lead back to the same index. If it does not, or if
// there is no table or the index is kNoIndex, the handle stays empty.
Param Param::atIndex(std::uint16_t index)
{
    Param param;
    opu::QCommandTable* table = opu::QCommandTable::instance();
    if (table == nullptr || index == kNoIndex)
        return param;
    const std::string name = table->nameOf(index);
    CommandInfo info;
    if (table->find(name, info) && info.index == index) {
        param.m_name = name;
        param.m_info = info;
        param.m_slot = opu::GlobalDataCache::instance()->slotOf(name);
    }
    return param;
}

std::optional<double> Param::encodable(double number) const
{
    // Integer types are rounded half away from zero before the check. Example: an int8u with table
    // limits 0..200 takes 199.6 as 200 but refuses 200.5, which rounds to 201. NaN, infinities and
    // raw bytes are refused.
    if (!exists() || !isKnownType(m_info.type) || m_info.type == rawBytes || !std::isfinite(number))
        return std::nullopt;
    const double n = isFloatType(m_info.type) ? number : std::round(number);
    const auto [low, high] = typeBounds(m_info.type);
    if (n < std::max(low, minimum()) || n > std::min(high, maximum()))
        return std::nullopt;
    return n;
}

std::optional<DevValue> Param::storedNumber() const
{
    if (!exists())
        return std::nullopt;
    std::optional<DevValue> stored = opu::GlobalDataCache::instance()->storedValue(m_slot);
    // A value that the cache holds as raw bytes, or with an unknown type, gives no number.
    if (!stored || !isKnownType(stored->type) || stored->type == rawBytes)
        return std::nullopt;
    return stored;
}

std::optional<double> Param::value() const
{
    const std::optional<DevValue> stored = storedNumber();
    if (!stored)
        return std::nullopt;
    return stored->toDouble();
}

std::optional<std::int64_t> Param::integer() const
{
    // Float parameters give no integer, even when a value is stored.
    if (isFloatType(m_info.type))
        return std::nullopt;
    const std::optional<DevValue> stored = storedNumber();
    if (!stored)
        return std::nullopt;
    return stored->toInt64();
}

std::optional<std::vector<std::uint8_t>> Param::bytes() const
{
    if (!exists())
        return std::nullopt;
    const std::optional<DevValue> found = opu::GlobalDataCache::instance()->storedValue(m_slot);
    if (!found)
        return std::nullopt;
    const DevValue& stored = *found;
    // Raw values return their own bytes; numeric values return exactly their type's width, taken
    // from the front of the stored bytes.
    if (stored.type == rawBytes)
        return stored.raw;
    const int width = valueTypeWidth(stored.type);
    if (width <= 0)
        return std::nullopt;
    return std::vector<std::uint8_t>(stored.bytes, stored.bytes + width);
}

bool Param::hasFreshValue() const
{
    return exists() && opu::GlobalDataCache::instance()->hasFreshValue(m_slot);
}

bool Param::writePending() const
{
    if (!exists())
        return false;
    opu::GlobalDataCache* cache = opu::GlobalDataCache::instance();
    // The pending list is read under its lock. binary_search relies on each command keeping its
    // written indexes sorted.
    CriticalSectionLocker lock(cache->pendingLock());
    for (const opu::PendingCommand& command : cache->pendingLocked()) {
        if (std::binary_search(command.writes.begin(), command.writes.end(), index()))
            return true;
    }
    return false;
}

bool Param::readPending() const
{
    if (!exists())
        return false;
    opu::GlobalDataCache* cache = opu::GlobalDataCache::instance();
    CriticalSectionLocker lock(cache->pendingLock());
    for (const opu::PendingCommand& command : cache->pendingLocked()) {
        // Frames too short to hold a body header are skipped before the body is read.
        if (command.frame.size() < static_cast<std::size_t>(frame::kSyncSize + frame::kMinBodyLength))
            continue;
        // A read frame's payload is its indexes, two bytes each.
        const std::uint8_t* body = command.frame.data() + frame::kSyncSize;
        if (bodyCommand(body) != cmdid::kRead)
            continue;
        // The scan stops at the smaller of the declared length and the bytes actually stored, less
        // the trailer, so a wrong length field cannot carry it past the frame.
        const int end = std::min<int>(bodyLength(body), static_cast<int>(command.frame.size()) - frame::kSyncSize) -
                        frame::kTrailerSize;
        for (int at = frame::kPayloadOffset; at + 2 <= end; at += 2) {
            if (readLe16(body + at) == index())
                return true;
        }
    }
    return false;
}

bool Param::write(double number) const
{
    const std::optional<double> n = encodable(number);
    // The function returns true once the value is accepted, whether or not a command manager
    // exists to send it.
    if (!n) {
        reportRefused(*this, number);
        return false;
    }
    std::uint8_t value[8];
    encode(m_info.type, *n, value);
    if (qCmdManager* m = manager())
        m->writeCmd(index(), value);
    return true;
}

void Param::read() const
{
    params::read({*this});
}

void Param::clearStoredValue() const
{
    // Only the cache changes, set to zeros at the table's size; nothing is sent to the controller.
    if (!exists() || m_info.size == 0)
        return;
    const std::vector<std::uint8_t> zeros(static_cast<std::size_t>(m_info.size), 0);
    opu::GlobalDataCache::instance()->setValue(m_name, m_info.type, m_info.size, zeros.data());
}

void read(const std::vector<Param>& params)
{
    const std::vector<unsigned short> indexes = indexesOf(params);
    if (indexes.empty())
        return;
    if (qCmdManager* m = manager())
        m->readCmds(indexes);
}

bool write(const std::vector<std::pair<Param, double>>& values)
{
    std::vector<WriteItem> items;
    // Missing handles are skipped, because their lookup already reported them. One refused value
    // stops the whole batch before anything is sent. Example: {(A, 5), (B, 999)} with B capped at
    // 100 writes neither value.
    for (const auto& [param, number] : values) {
        if (!param.exists())
            continue;
        const std::optional<double> n = param.encodable(number);
        if (!n) {
            reportRefused(param, number);
            return false;
        }
        std::uint8_t value[8];
        encode(param.type(), *n, value);
        items.emplace_back(param.index(), value, sizeof value);
    }
    // The result is false when no handle in the list exists.
    if (items.empty())
        return false;
    if (qCmdManager* m = manager())
        m->writeCmds(items);
    return true;
}

void reset(const std::vector<Param>& params)
{
    const std::vector<unsigned short> indexes = indexesOf(params);
    if (indexes.empty())
        return;
    if (qCmdManager* m = manager())
        m->resetCmds(indexes);
}

bool readAll()
{
    qCmdManager* m = manager();
    // The result is false only when there is no command manager.
    if (m == nullptr)
        return false;
    m->readAllCmd();
    return true;
}

void resetAllAndReadAll()
{
    if (qCmdManager* m = manager()) {
        m->resetAllCmd();
        m->readAllCmd();
    }
}

void setFixSend(const std::vector<Param>& params, bool on, int frequency, int channel)
{
    if (qCmdManager* m = manager())
        m->setFixSend(indexesOf(params), on, frequency, channel);
}

// Each name becomes a handle; missing names are reported once and then dropped by indexesOf.
void setFixSend(const std::vector<std::string>& names, bool on, int frequency, int channel)
{
    std::vector<Param> params;
    params.reserve(names.size());
    for (const std::string& name : names)
        params.emplace_back(name);
    setFixSend(params, on, frequency, channel);
}

SwitchBand switchBand(const std::string& rangeName)
{
    const opu::QCommandTable* table = opu::QCommandTable::instance();
    // Without a table, the band is default-constructed.
    if (table == nullptr)
        return {};
    const opu::CommandRange range = table->rangeOf(rangeName);
    // The band's limits are signed values stored in the unsigned columns.
    return {static_cast<double>(range[0]), static_cast<double>(range[1])};
}

void setStatusPush(bool on)
{
    if (qCmdManager* m = manager())
        m->setStatusPush(on);
}

bool tableLoading()
{
    const opu::QCommandTable* table = opu::QCommandTable::instance();
    return table != nullptr && table->isLoading();
}

bool linkIsUp()
{
    return opu::linkState()->isConnected();
}

std::uint64_t linkOpening()
{
    return opu::GlobalDataCache::instance()->linkOpenings();
}

namespace {

// The receivers of one command manager's arrivals, a child of the manager: one connection to updateUI for them all
// instead of one each (every page listens, and a frame brings a dozen values).
class ArrivalList : public QObject
{
    Q_OBJECT
public:
    // As the manager's child, it is deleted with the manager, and onValueArrived finds it again
    // there.
    explicit ArrivalList(qCmdManager* m)
        : QObject(m)
    {
        connect(m, &qCmdManager::updateUI, this, &ArrivalList::deliver);
    }

    // A context may be added more than once. Each call adds its own receiver, and the destroyed
    // connection marks all of them.
    void add(QObject* context, std::function<void(int)> slot)
    {
        m_receivers.push_back(std::make_unique<Receiver>(Receiver{context, context, std::move(slot)}));
        // A widget says so before its own members go, ahead of QObject's disconnection of its slots.
        connect(context, &QObject::destroyed, this, [this](QObject* gone) { remove(gone); });
    }

private:
    // Receivers are held by unique_ptr, so a reference taken during delivery survives the vector
    // growing when a slot adds a receiver.
    struct Receiver
    {
        QObject* raw; // null once it went
        QPointer<QObject> context;
        std::function<void(int)> slot;
    };

    void deliver(int index)
    {
        const QThread* here = QThread::currentThread();
        // Those added meanwhile wait for the next index, as with connections made while a signal is emitted.
        const std::size_t count = m_receivers.size();
        // m_delivering counts nested deliveries, since a slot may cause another updateUI emission;
        // during any of them, removals only mark receivers.
        ++m_delivering;
        for (std::size_t i = 0; i < count; ++i) {
            Receiver& receiver = *m_receivers[i];
            QObject* context = receiver.context.data();
            if (receiver.raw == nullptr || context == nullptr)
                continue;
            // A receiver on another thread gets a posted call that carries a copy of its slot, so
            // the slot runs on that receiver's own thread.
            if (context->thread() == here)
                receiver.slot(index);
            else
                inbox::post(context, [slot = receiver.slot, index] { slot(index); });
        }
        if (--m_delivering == 0 && m_gone)
            dropGone();
    }

    // Every receiver of the object is marked. Erasing waits until the outermost delivery ends, so
    // the positions that deliver walks stay valid.
    void remove(QObject* gone)
    {
        for (const auto& receiver : m_receivers) {
            if (receiver->raw == gone) {
                receiver->raw = nullptr;
                m_gone = true;
            }
        }
        // A slot may be running: its receiver is dropped when the delivery is over.
        if (m_delivering == 0 && m_gone)
            dropGone();
    }

    void dropGone()
    {
        std::erase_if(m_receivers, [](const std::unique_ptr<Receiver>& receiver) { return receiver->raw == nullptr; });
        m_gone = false;
    }

    std::vector<std::unique_ptr<Receiver>> m_receivers;
    int m_delivering = 0;
    bool m_gone = false;
};

} // namespace

void onValueArrived(QObject* context, std::function<void(int index)> slot)
{
    qCmdManager* m = manager();
    if (m == nullptr || context == nullptr)
        return;
    // Only direct children are searched, so each manager has one list, made on the first
    // registration.
    auto* list = m->findChild<ArrivalList*>(QString(), Qt::FindDirectChildrenOnly);
    if (list == nullptr)
        list = new ArrivalList(m);
    list->add(context, std::move(slot));
}

// The watch starts with one empty handle per name. which makes the handles whenever the table
// generation differs from the one it last saw.
ArrivalWatch::ArrivalWatch(std::vector<std::string> names)
    : m_names(std::move(names))
    , m_params(m_names.size())
{
}

// Returns the position in names of the handle with that index, or -1. Example: with names {"A",
// "B"} and B at index 12, which(12) gives 1.
int ArrivalWatch::which(int index)
{
    const opu::QCommandTable* table = opu::QCommandTable::instance();
    // While the table loads, an index names nothing.
    if (table == nullptr || index < 0 || index >= Param::kNoIndex || table->isLoading())
        return -1;
    // A table that starts loading meanwhile moves its generation on, so the handles are made again.
    const std::uint64_t generation = table->generation();
    if (generation != m_generation) {
        for (std::size_t i = 0; i < m_names.size(); ++i) {
            // The handle of the name's index, when the name is the one that index answers with.
            CommandInfo info;
            Param param = table->find(m_names[i], info) ? Param::atIndex(info.index) : Param();
            // A name whose index answers with a different name gets an empty handle, so that name
            // never matches.
            m_params[i] = param.name() == m_names[i] ? std::move(param) : Param();
        }
        m_generation = generation;
    }
    for (std::size_t i = 0; i < m_params.size(); ++i) {
        // When two names share an index, the first one in the list wins.
        if (m_params[i].exists() && m_params[i].index() == index)
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace params

#include "param_access.moc"
