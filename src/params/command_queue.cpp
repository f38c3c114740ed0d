/*
 * Runs a list of device commands one at a time. Each command is paired with the command id of its
 * acknowledgement in a second deque that is kept the same length. start() writes the front command
 * and starts a timer. Each timeout re-sends the front command, and a frame from the link carrying
 * the expected id pops it and writes the next. Both paths report through report() after the lock
 * is released. finish() ends a run once, emits queuefinished and empties both deques, and
 * queuefinished in turn stops the timer.
 */
#include "params/command_queue.h"

#include "link/console_log.h"
#include "link/frame_codec.h"
#include "params/console_out.h"

namespace opu {

qCmdQueue::qCmdQueue(QObject* parent)
    : QObject(parent)
    , m_timer(new QTimer(this))
{
    connect(m_timer, &QTimer::timeout, this, &qCmdQueue::handleTimeout);
    // finish() may run on the listener thread; through this connection the stop still reaches the
    // timer on the queue's own thread, since Qt queues a signal emitted from another thread.
    connect(this, &qCmdQueue::queuefinished, this, &qCmdQueue::slot_finished);
}

qCmdQueue::~qCmdQueue()
{
    if (DevIo* link = io())
        link->removeListener(this);
}

bool qCmdQueue::addCommand(cmd_base_t* cmd, unsigned short ackId)
{
    if (m_started.load()) {
        consoleOut("Cmmand Queue already started! not add\n");
        return false;
    }
    if (cmd == nullptr)
        return false;
    std::lock_guard lock(m_lock);
    m_commands.emplace_back(cmd);
    m_acks.push_back(ackId);
    return true;
}

void qCmdQueue::start()
{
    if (!m_enabled.load()) {
        debugPrint(2, "CmdQueue", "Funcation Disabled !!!");
        // A disabled queue still reports a failed finish, so a caller waiting on queuefinished is
        // released.
        emit queuefinished(false);
        return;
    }
    if (m_started.load()) {
        consoleOut("Cmmand Queue already started!\n");
        return;
    }
    {
        std::lock_guard lock(m_lock);
        // With nothing queued no run starts and no queuefinished signal follows.
        if (m_commands.empty())
            return;
        m_position = 0;
        m_tryCount = 0;
        m_failed = false;
        m_started = true;
        writeFrontLocked();
    }
    // The front command has been written once already; from here the timer re-sends it every
    // m_interval ms.
    m_timer->start(m_interval);
}

void qCmdQueue::clear()
{
    std::lock_guard lock(m_lock);
    m_commands.clear();
    m_acks.clear();
    m_position = 0;
}

cmd_base_t* qCmdQueue::lastCommand()
{
    std::lock_guard lock(m_lock);
    return m_commands.empty() ? nullptr : m_commands.back().get();
}

void qCmdQueue::writeFrontLocked()
{
    cmd_base_t* front = m_commands.front().get();
    if (DevIo* link = io())
        link->write(front->frame(), front->frameSize());
}

void qCmdQueue::onEvent(DevEvent* event)
{
    if (event == nullptr || !m_enabled.load() || !m_started.load())
        return;
    if (event->type == DevEventClosed) {
        finish(false);
        return;
    }
    if (event->type != DevEventFrame || event->data == nullptr)
        return;
    const std::uint16_t command = bodyCommand(static_cast<const std::uint8_t*>(event->data));
    int position = -1;
    bool done = false;
    {
        std::lock_guard lock(m_lock);
        // Checked again under the lock, because finish() on another thread may have ended the run
        // after the first check.
        if (!m_started.load())
            return;
        if (m_commands.empty()) {
            done = true;
        } else if (command == m_acks.front()) {
            position = popFrontLocked();
            m_tryCount = 0;
            done = sendNextLocked();
        }
    }
    report(position, done);
}

void qCmdQueue::handleTimeout()
{
    if (!m_started.load())
        return;
    if (!m_enabled.load()) {
        debugPrint(2, "CmdQueue", "Funcation Disabled !!!");
        finish(false);
        return;
    }
    int position = -1;
    bool done = false;
    {
        std::lock_guard lock(m_lock);
        if (!m_started.load())
            return;
        // Timing of the first command with 300 ms and a limit of 3: written at 0, re-sent at 300,
        // 600 and 900 ms (tries 0, 1, 2), given up at 1200 ms when tries is 3, and the next
        // command is written in that same tick.
        const int tries = m_tryCount++;
        if (tries >= m_tryLimit && !m_commands.empty()) {
            const std::uint8_t* body = m_commands.front()->body();
            debugPrint(3, "CmdQueue", "try 3 times! failed. ID = 0x%.4x", body ? bodyCommand(body) : 0);
            position = popFrontLocked();
            m_tryCount = 1;
            m_failed = true;
        }
        done = sendNextLocked();
    }
    report(position, done);
}

int qCmdQueue::popFrontLocked()
{
    m_commands.pop_front();
    m_acks.pop_front();
    // Counts the commands finished so far, acknowledged or given up; start() resets it to 0, so
    // the first pop returns 1.
    return ++m_position;
}

bool qCmdQueue::sendNextLocked()
{
    if (m_commands.empty())
        return true;
    writeFrontLocked();
    return false;
}

void qCmdQueue::report(int position, bool done)
{
    if (position >= 0)
        emit posChanged(position);
    if (done)
        finish(true); // success unless a command of the run was given up
}

void qCmdQueue::finish(bool success)
{
    // One finisher per run, whichever thread gets here first.
    if (!m_started.exchange(false))
        return;
    int position;
    bool ok;
    int ack = -1;
    {
        std::lock_guard lock(m_lock);
        m_tryCount = 0;
        ok = success && !m_failed;
        position = m_position;
        // Commands still queued mean the run stopped early, so the front one's ack id goes into
        // the error log.
        if (!m_acks.empty())
            ack = m_acks.front();
    }
    if (ok) {
        consoleOut("All process success!\n");
        emit queuefinished(true);
    } else {
        emit queuefinished(false);
        if (ack >= 0)
            consoleOut("cmd queue error! pos = %d,ACK_ID = 0x%.4X\n", position + 1, static_cast<unsigned>(ack));
        else
            consoleOut("CmdQueue error finished!\n");
    }
    // Leftover commands are dropped, so the next run starts from an empty queue.
    clear();
}

void qCmdQueue::slot_finished(bool)
{
    if (m_timer->isActive())
        m_timer->stop();
}

} // namespace opu
