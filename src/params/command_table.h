#pragma once

#include "core/protocol/command_info.h"
#include "core/singleton.h"
#include "link/dev_io.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <atomic>
#include <cstdint>
#include <map>
#include <set>
#include <shared_mutex>
#include <string>

namespace opu {

// The three range fields of a table row {min, max, default}, as raw 32-bit patterns: unsigned or signed integer bits
// or single-precision bits, as the row's type says. [i] reads a field as a signed 32-bit number.
struct CommandRange
{
    std::uint32_t min = 0;
    std::uint32_t max = 0;
    std::uint32_t def = 0;

    std::int32_t operator[](int i) const { return static_cast<std::int32_t>(i == 0 ? min : i == 1 ? max : def); }
};

// The parameter table: maps each parameter name to its wire index, type, size, attribute bits and range. Filled from
// the embedded text file at start-up, or entry by entry from the controller (the device table query).
//
// Lookups run on any thread. The records sit behind a leaf read/write lock, and every lookup answers with a copy, so
// a device query that replaces records on the listener thread never leaves a reader with a dangling reference.
// Lookups answer an unknown name, and the refusing lookups every name while the table is loading, with 0xFFFF, -1 or
// "null".
class QCommandTable : public QObject, public DevListener, public SingletonEx<QCommandTable>
{
    Q_OBJECT
public:
    static constexpr std::uint16_t kInvalidIndex = 0xFFFF;

    explicit QCommandTable(QObject* parent = nullptr);
    ~QCommandTable() override;

    // When set, a device query starts again at index 0 when it reaches the end of the table.
    std::atomic<bool> loopQuery{false};

    // Clears the table and reads the text file; returns the number of rows added (0 when the file cannot be opened).
    int loadConfig(const QString& file);
    // Writes the table in the file's text form (CRLF line ends), replacing the file only when all of it was written.
    bool dumpConfig(const QString& file);

    // Takes ownership of info. An empty name is ignored; a record of the same name is replaced. The count grows by
    // one either way.
    void addCommand(std::string name, CommandInfo* info);
    void clear();
    int count() const;

    std::uint16_t indexOf(const std::string& name);
    int typeOf(unsigned short index) const;
    int typeOf(const std::string& name) const;
    int sizeOf(unsigned short index);
    int sizeOf(const std::string& name) const;
    std::string nameOf(unsigned short index) const;
    std::uint16_t attributeOf(unsigned short index) const;
    CommandRange rangeOf(const std::string& name) const;
    CommandRange rangeOf(unsigned short index) const;
    // What sizeOf, typeOf, attributeOf and nameOf by index answer, read at once (the command manager sizes, types and
    // names every record with it). Signals CmdTableError(-1) when the size is -1, as sizeOf does.
    struct Entry
    {
        int size = -1;
        int type = -1;
        std::uint16_t attribute = 0;
        std::string name = "null";
    };
    Entry entryOf(unsigned short index);
    // The record of a name, without logging or signalling when there is none.
    bool find(const std::string& name, CommandInfo& info) const;

    // The device table query (commands 0xA200/0xA201).
    void queryAllCommand();
    void stopQuery();
    bool isLoading() const { return m_loading.load(); }
    // Changes with every change of the records or the count, to a number no table had before: a reader that keeps
    // what it looked up by index (the value cache does) knows from it when to look again.
    std::uint64_t generation() const { return m_generation.load(std::memory_order_acquire); }

    void onEvent(DevEvent* event) override;

signals:
    void queryCommandInfo();
    void queryAllCommandFinished(int count);
    void stopRetryTimer();
    void CmdTableError(int error);

protected slots:
    void onQueryCommandInfo();
    void onRetry();
    void onStopRetryTimer();

private:
    void addLocked(std::string name, const CommandInfo& info);
    void clearLocked();
    // After any change of m_count or m_records (lock held).
    void changedLocked();
    // The record answering a lookup by index (the namesake that sorts last), or null; the caller holds the lock.
    const std::pair<const std::string, CommandInfo>* byIndexLocked(unsigned short index, bool nonZeroSize) const;
    void handleEntryReply(const std::uint8_t* body);

    mutable std::shared_mutex m_lock; // leaf: guards m_count, m_records, m_byIndex
    int m_count = 0;
    std::map<std::string, CommandInfo> m_records;
    std::map<std::uint16_t, std::set<std::string>> m_byIndex;
    std::atomic<std::uint64_t> m_generation;

    std::atomic<bool> m_running{false};
    std::atomic<int> m_currentIndex{0};
    QTimer* m_retryTimer;
    std::atomic<int> m_retryCount{0};
    std::atomic<std::uint32_t> m_startTick{0};
    std::atomic<bool> m_loading{false};
};

} // namespace opu
