#pragma once

#include "core/singleton.h"
#include "link/dev_io.h"
#include "params/cmd_base.h"

#include <QObject>
#include <QTimer>

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>

namespace opu {

// Runs device commands one at a time: writes the first, waits for the acknowledgement with the command id it was
// told to expect, then writes the next. A command is written again every 300 ms and given up after three re-sends.
// posChanged(n) follows each finished command, queuefinished(ok) the end of the run; a run in which any command was
// given up never finishes with success.
//
// Threads: acknowledgements arrive on the listener thread, the timer runs on the GUI thread; both act on the front
// command only under the queue lock, so one command is either acknowledged or given up, never both.
class qCmdQueue : public QObject, public DevListener, public SingletonEx<qCmdQueue>
{
    Q_OBJECT
public:
    explicit qCmdQueue(QObject* parent = nullptr);
    ~qCmdQueue() override;

    // Takes ownership of cmd when it returns true; false while a run is in progress or for a null command.
    bool addCommand(cmd_base_t* cmd, unsigned short ackId);
    void start();
    void clear();
    // The last command queued, or null. Valid until the queue next changes.
    cmd_base_t* lastCommand();
    bool isStarted() const { return m_started.load(); }

    void onEvent(DevEvent* event) override;

signals:
    void posChanged(int position);
    void queuefinished(bool success);

public slots:
    void handleTimeout();
    void slot_finished(bool success);

private:
    // Writes the front command (queue lock held).
    void writeFrontLocked();
    // Drops the front command and returns the new position (queue lock held).
    int popFrontLocked();
    // Writes the next command; true when none is left (queue lock held).
    bool sendNextLocked();
    // After the lock: announces the position (when >= 0) and ends the run when done.
    void report(int position, bool done);
    // Ends the run (queue lock not held).
    void finish(bool success);

    std::deque<std::unique_ptr<cmd_base_t>> m_commands;
    std::deque<std::uint16_t> m_acks;
    std::recursive_mutex m_lock; // before the link's write lock
    int m_position = 0;
    QTimer* m_timer;
    int m_interval = 300;
    int m_tryCount = 0;
    int m_tryLimit = 3;
    std::atomic<bool> m_started{false};
    std::atomic<bool> m_enabled{true};
    bool m_failed = false; // a command of this run was given up
};

} // namespace opu
