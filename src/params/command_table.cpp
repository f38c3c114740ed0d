/*
 * Holds the controller's parameter table. Each name maps to its CommandInfo (index, type, size,
 * attribute, min, max, default), and each index maps to the sorted set of names that carry it, so
 * lookups work both ways under one shared mutex. The table is filled from a text file, through
 * addCommand, or by querying the controller one index at a time. In a query, a request carries the
 * index as both its sequence number and its payload. The reply with the matching sequence adds one
 * entry and asks for the next, and a reply with no record ends the pass. A single-shot 500 ms
 * timer re-asks a silent index up to five times before the query stops, and every add or clear
 * gives the table a new generation number.
 */
#include "params/command_table.h"

#include "core/protocol/command_ids.h"
#include "core/protocol/table_text.h"
#include "link/console_log.h"
#include "link/frame_codec.h"
#include "params/console_out.h"

#include <QFile>
#include <QSaveFile>

#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>

namespace opu {
namespace {

using cmdid::kTableQuery;
using cmdid::kTableReply;
// Three 16-bit fields then three 32-bit fields: 3*2 + 3*4 = 18 bytes, read at offsets 0, 2, 4, 6,
// 10 and 14, with the name starting right after.
constexpr int kEntryHeadSize = 18; // type, size, attribute, min, max, default
constexpr int kRetryInterval = 500;
constexpr int kRetryLimit = 5;

std::uint32_t tickMs()
{
    using namespace std::chrono;
    // Cut to 32 bits; elapsed times come from unsigned subtraction, which stays correct across the
    // wrap for spans under about 49 days.
    return static_cast<std::uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Shared by every table, so a new table never repeats a generation an old one had.
std::uint64_t nextGeneration()
{
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

} // namespace

QCommandTable::QCommandTable(QObject* parent)
    : QObject(parent)
    , m_generation(nextGeneration())
    , m_retryTimer(new QTimer(this))
{
    // One shot per request: onQueryCommandInfo re-arms it on every send, so it fires only when an
    // index stays unanswered for 500 ms.
    m_retryTimer->setSingleShot(true);
    m_retryTimer->setInterval(kRetryInterval);
    // Replies are handled where the link delivers them. When that is another thread, Qt queues
    // these signals, so the next request and the timer start and stop run on the table's own
    // thread.
    connect(this, &QCommandTable::queryCommandInfo, this, &QCommandTable::onQueryCommandInfo);
    connect(m_retryTimer, &QTimer::timeout, this, &QCommandTable::onRetry);
    connect(this, &QCommandTable::stopRetryTimer, this, &QCommandTable::onStopRetryTimer);
}

QCommandTable::~QCommandTable()
{
    // Leave the link before the members go, so no delivery can reach a half-destroyed table.
    if (DevIo* link = io())
        link->removeListener(this);
}

int QCommandTable::loadConfig(const QString& file)
{
    // clear() also stops any running query, so controller entries cannot mix with the file's.
    clear();
    consoleOut("Loading config file : %s \n", file.toLocal8Bit().constData());
    QFile in(file);
    // Read as bytes and split at line feeds exactly as parseTableText does, which drops the carriage returns that
    // end a line. Text mode would also drop every carriage return inside a line, so "\r0\t0..." would load as a row
    // here while every other reader of the table text refuses it.
    if (!in.open(QIODevice::ReadOnly)) {
        consoleOut("Config file open error !\n");
        return 0;
    }
    int count = 0;
    {
        std::unique_lock lock(m_lock);
        while (!in.atEnd()) {
            QByteArray line = in.readLine();
            if (line.endsWith('\n'))
                line.chop(1);
            TableRow row;
            // Lines parseTableLine refuses are skipped without a message, and a name that appears
            // twice keeps its later row.
            if (parseTableLine(std::string_view(line.constData(), static_cast<std::size_t>(line.size())), row))
                addLocked(std::move(row.name), row.info);
        }
        count = m_count;
    }
    debugPrint(2, "Config", "Load config OK, size = %d", count);
    return count;
}

bool QCommandTable::dumpConfig(const QString& file)
{
    // The whole text is built under the shared lock and written out after the lock is released, so
    // file I/O never holds up writers.
    std::string text = tableHeaderLine() + "\r\n";
    {
        std::shared_lock lock(m_lock);
        // An int counter, so the bound 0xFFFF is reached without wrapping. The dump stops at the
        // first index with no entry, so entries past a gap, or at or above m_count, are not
        // written.
        for (int index = 0; index <= 0xFFFF; ++index) {
            const auto* record = byIndexLocked(static_cast<unsigned short>(index), false);
            if (record == nullptr)
                break;
            const std::string line = formatTableLine(TableRow{record->first, record->second});
            if (!line.empty())
                text += line + "\r\n";
        }
    }
    // QSaveFile replaces the target only on commit, so a failed dump leaves the old file
    // unchanged.
    QSaveFile out(file);
    // Unbuffered, so a short write shows in the count instead of vanishing in a flush.
    const bool ok = out.open(QIODevice::WriteOnly | QIODevice::Unbuffered) &&
                    out.write(text.data(), static_cast<qint64>(text.size())) == static_cast<qint64>(text.size()) &&
                    out.commit();
    if (ok)
        debugPrint(2, "Config", "Dump config OK!");
    else
        debugPrint(3, "Config", "Dump config failed: %s", out.errorString().toLocal8Bit().constData());
    return ok;
}

void QCommandTable::addCommand(std::string name, CommandInfo* info)
{
    // Ownership is taken before the checks, so info is freed on every path; the table keeps a
    // copy.
    const std::unique_ptr<CommandInfo> owned(info);
    if (name.empty() || !owned)
        return;
    std::unique_lock lock(m_lock);
    addLocked(std::move(name), *owned);
}

void QCommandTable::addLocked(std::string name, const CommandInfo& info)
{
    // A name added again under another index is first removed from its old index's set, and an
    // emptied set is erased. This way each name sits in one set only and no set is ever empty.
    const auto old = m_records.find(name);
    if (old != m_records.end()) {
        auto slot = m_byIndex.find(old->second.index);
        if (slot != m_byIndex.end()) {
            slot->second.erase(name);
            if (slot->second.empty())
                m_byIndex.erase(slot);
        }
    }
    m_byIndex[info.index].insert(name);
    m_records[std::move(name)] = info;
    // Counts adds, not distinct names: re-adding a name still raises it.
    ++m_count;
    changedLocked();
}

void QCommandTable::clear()
{
    // The query is stopped outside the table lock; replies arriving afterwards fail onEvent's
    // m_running check and cannot refill the table.
    stopQuery();
    std::unique_lock lock(m_lock);
    clearLocked();
}

void QCommandTable::clearLocked()
{
    m_count = 0;
    m_records.clear();
    m_byIndex.clear();
    changedLocked();
}

void QCommandTable::changedLocked()
{
    // Drawn from the counter shared by all tables, so after any change the generation never equals
    // one seen before from this or any other table.
    m_generation.store(nextGeneration(), std::memory_order_release);
}

int QCommandTable::count() const
{
    std::shared_lock lock(m_lock);
    return m_count;
}

const std::pair<const std::string, CommandInfo>* QCommandTable::byIndexLocked(unsigned short index,
                                                                              bool nonZeroSize) const
{
    // Indexes the current query pass has not reached stay hidden; in a looping query m_count
    // restarts at 0 while the records remain.
    if (index >= m_count)
        return nullptr;
    const auto slot = m_byIndex.find(index);
    if (slot == m_byIndex.end())
        return nullptr;
    // Namesakes of one index: the name that sorts last answers.
    for (auto name = slot->second.rbegin(); name != slot->second.rend(); ++name) {
        const auto record = m_records.find(*name);
        // With nonZeroSize, a size-0 name is passed over for the next lower one. Example: index 5
        // carries "a" (size 4) and "b" (size 0); sizeOf(5) gives 4 through "a", while nameOf(5)
        // gives "b".
        if (record != m_records.end() && (!nonZeroSize || record->second.size != 0))
            return &*record;
    }
    return nullptr;
}

std::uint16_t QCommandTable::indexOf(const std::string& name)
{
    // While loading, this returns the invalid index with no error signal; an unknown name logs a
    // message and emits one.
    if (isLoading())
        return kInvalidIndex;
    {
        std::shared_lock lock(m_lock);
        const auto record = m_records.find(name);
        if (record != m_records.end())
            return record->second.index;
    }
    debugPrint(3, "CMD table", "Command name [%s] not found !!!", name.c_str());
    emit CmdTableError(kInvalidIndex);
    return kInvalidIndex;
}

int QCommandTable::typeOf(unsigned short index) const
{
    if (isLoading())
        return -1;
    std::shared_lock lock(m_lock);
    const auto* record = byIndexLocked(index, false);
    return record ? record->second.type : -1;
}

int QCommandTable::typeOf(const std::string& name) const
{
    // The lookups by name here and in sizeOf, rangeOf and find skip the loading check that the
    // index lookups make.
    std::shared_lock lock(m_lock);
    const auto record = m_records.find(name);
    return record != m_records.end() ? record->second.type : -1;
}

int QCommandTable::sizeOf(unsigned short index)
{
    int size = -1;
    if (!isLoading()) {
        std::shared_lock lock(m_lock);
        if (const auto* record = byIndexLocked(index, true))
            size = record->second.size;
    }
    // The error goes out for every -1: loading, an unknown index, or an index whose names all have
    // size 0.
    if (size == -1)
        emit CmdTableError(-1);
    return size;
}

int QCommandTable::sizeOf(const std::string& name) const
{
    std::shared_lock lock(m_lock);
    const auto record = m_records.find(name);
    return record != m_records.end() ? record->second.size : -1;
}

std::string QCommandTable::nameOf(unsigned short index) const
{
    if (isLoading())
        return "null";
    std::shared_lock lock(m_lock);
    const auto* record = byIndexLocked(index, false);
    return record ? record->first : "null";
}

std::uint16_t QCommandTable::attributeOf(unsigned short index) const
{
    std::shared_lock lock(m_lock);
    const auto* record = byIndexLocked(index, false);
    return record ? record->second.attribute : 0;
}

CommandRange QCommandTable::rangeOf(const std::string& name) const
{
    std::shared_lock lock(m_lock);
    const auto record = m_records.find(name);
    if (record == m_records.end())
        return {};
    return {record->second.min, record->second.max, record->second.def};
}

CommandRange QCommandTable::rangeOf(unsigned short index) const
{
    std::shared_lock lock(m_lock);
    const auto* record = byIndexLocked(index, false);
    if (record == nullptr)
        return {};
    return {record->second.min, record->second.max, record->second.def};
}

QCommandTable::Entry QCommandTable::entryOf(unsigned short index)
{
    Entry entry;
    if (!isLoading()) {
        std::shared_lock lock(m_lock);
        if (const auto* record = byIndexLocked(index, true)) {
            entry.size = record->second.size;
            entry.type = record->second.type;
            entry.attribute = record->second.attribute;
            entry.name = record->first;
        }
    }
    // As in sizeOf, the error goes out whenever no entry with a non-zero size was found, including
    // while loading.
    if (entry.size == -1)
        emit CmdTableError(-1);
    return entry;
}

bool QCommandTable::find(const std::string& name, CommandInfo& info) const
{
    std::shared_lock lock(m_lock);
    const auto record = m_records.find(name);
    if (record == m_records.end())
        return false;
    info = record->second;
    return true;
}

void QCommandTable::queryAllCommand()
{
    if (m_running.load())
        return;
    // clear() runs stopQuery, which resets m_running, so the flags are set again right after it.
    clear();
    m_currentIndex = 0;
    m_running = true;
    m_startTick = tickMs();
    m_loading = true;
    debugPrint(2, "CmdTable", "Loading config,Please waiting...");
    // The first request is sent directly; later ones follow replies or retries through
    // queryCommandInfo.
    onQueryCommandInfo();
}

void QCommandTable::stopQuery()
{
    emit stopRetryTimer();
    m_loading = false;
    m_running = false;
    m_currentIndex = 0;
}

void QCommandTable::onQueryCommandInfo()
{
    // A request queued before the query stopped is not sent.
    if (!m_running.load())
        return;
    // The index doubles as the sequence number, which is how onEvent matches the reply to this
    // request.
    const auto index = static_cast<std::uint16_t>(m_currentIndex.load());
    RequestFrame request(kTableQuery);
    writeLe16(request.data() + frame::kSyncSize + frame::kSequenceOffset, index);
    writeLe16(request.payload(), index);
    // Armed before the write, so a request the link loses is still retried.
    m_retryTimer->start();
    if (DevIo* link = io())
        link->write(request.data(), request.size());
}

void QCommandTable::onRetry()
{
    // tries runs from 0 to 4 for five re-sends of the same index. The sixth silent timeout, about
    // 3 s after the first send, stops the query without emitting queryAllCommandFinished.
    const int tries = m_retryCount++;
    if (tries < kRetryLimit) {
        debugPrint(3, "Retry", "Cmd Index = %d,retry Times = %d.......", m_currentIndex.load(), tries + 1);
        emit queryCommandInfo();
    } else {
        debugPrint(3, "Retry", "Stopped! Cmd Index = %d, retryTimes = %d\n", m_currentIndex.load(), tries + 1);
        stopQuery();
    }
}

void QCommandTable::onStopRetryTimer()
{
    // Reached through stopRetryTimer, so it runs on the table's thread even when a reply handler
    // asked for it.
    m_retryCount = 0;
    m_retryTimer->stop();
}

void QCommandTable::onEvent(DevEvent* event)
{
    if (!m_running.load() || event == nullptr)
        return;
    if (event->type == DevEventClosed) {
        // A closed link ends the query; the entries read so far stay in the table.
        stopQuery();
        return;
    }
    if (event->type != DevEventFrame || event->data == nullptr)
        return;
    const auto* body = static_cast<const std::uint8_t*>(event->data);
    if (bodyCommand(body) != kTableReply)
        return;
    const int sequence = bodySequence(body);
    // A late answer to an earlier index, for example one a retry duplicated, carries an old
    // sequence and is ignored.
    if (sequence != m_currentIndex.load()) {
        debugPrint(2, "CmdTable", "Seq not match,ignore ...curIndex = %d,seq = %d", m_currentIndex.load(), sequence);
        return;
    }
    handleEntryReply(body);
}

void QCommandTable::handleEntryReply(const std::uint8_t* body)
{
    const int length = bodyLength(body);
    // The bytes between the record start and the trailer. Example: a body whose length equals
    // kRecordsOffset + kTrailerSize holds no record and ends the pass.
    const int recordSize = length - (frame::kRecordsOffset + frame::kTrailerSize);
    if (recordSize < 0 || length > frame::kMaxBodyLength) {
        debugPrint(3, "CmdTable", "Bad table entry reply, length %d, index %d", length, m_currentIndex.load());
        return; // the retry timer asks again
    }
    if (recordSize == 0) {
        // Reset here at once as well, since the queued stopRetryTimer may be delivered later.
        m_retryCount = 0;
        emit stopRetryTimer();
        const std::uint32_t elapsed = tickMs() - m_startTick.load();
        // m_startTick now holds the pass's duration instead of a start time, until the next pass
        // sets it again.
        m_startTick = elapsed;
        const int total = count();
        consoleOut("query command end,max index = %d , time interval %ld \n", total, static_cast<long>(elapsed));
        // Looping re-reads from index 0 over the records kept, with m_count back at 0. Index
        // lookups then see only what this pass has read again, while names keep resolving.
        if (loopQuery.load()) {
            m_currentIndex = 0;
            {
                std::unique_lock lock(m_lock);
                m_count = 0;
                changedLocked();
            }
            m_startTick = tickMs();
            emit queryCommandInfo();
        } else {
            // stopQuery clears m_loading before the signal, so slots on queryAllCommandFinished
            // see a table that is no longer loading.
            stopQuery();
            emit queryAllCommandFinished(total);
        }
        return;
    }

    // The record: type, size, attribute, min, max, default, then a NUL-terminated name inside the record.
    const std::uint8_t* record = body + frame::kRecordsOffset;
    // Only the bytes after the head are searched, so the name cannot run past the record. Example:
    // a 25-byte record gives 7 name bytes, and "roll" followed by a NUL yields nameLength 4. A
    // record of 18 bytes or fewer has no name and is rejected.
    const void* nul = recordSize > kEntryHeadSize ? std::memchr(record + kEntryHeadSize, 0,
                                                                static_cast<std::size_t>(recordSize - kEntryHeadSize))
                                                  : nullptr;
    const std::size_t nameLength = nul ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) -
                                                                  (record + kEntryHeadSize))
                                       : 0;
    // A name the table text cannot carry would break the table's dump, and every line after it.
    if (nul == nullptr ||
        !nameFitsTableText(std::string_view(reinterpret_cast<const char*>(record + kEntryHeadSize), nameLength))) {
        debugPrint(3, "CmdTable", "Malformed table entry rejected, index %d, %d bytes", m_currentIndex.load(),
                   recordSize);
        // The pending retry timer asks for the same index again; the retry count is not reset
        // here.
        return; // the retry timer asks again
    }
    m_retryCount = 0;
    emit stopRetryTimer();
    CommandInfo info;
    // The index is the one this reply's sequence matched, taken from the query state.
    info.index = static_cast<std::uint16_t>(m_currentIndex.load());
    info.type = readLe16(record);
    info.size = readLe16(record + 2);
    info.attribute = readLe16(record + 4);
    info.min = readLe32(record + 6);
    info.max = readLe32(record + 10);
    info.def = readLe32(record + 14);
    {
        std::unique_lock lock(m_lock);
        addLocked(std::string(reinterpret_cast<const char*>(record + kEntryHeadSize), nameLength), info);
    }
    // The index advances only after the entry is stored, and the next request goes out through the
    // queued signal.
    ++m_currentIndex;
    emit queryCommandInfo();
}

} // namespace opu
