#pragma once

#include <QDeadlineTimer>
#include <QThread>

#include <atomic>

// A thread whose end is ordered for ThreadSanitizer. QThread's threads are detached and QThread::wait() orders
// through Qt's own futex locks, which the checker does not see: when the thread had ended before wait() was called,
// nothing it sees ordered the thread's last reads of the object before the object's destruction. Here the thread's
// last act is a release that waitForEnd() acquires once the thread ended; call it instead of wait().
class OrderedEndThread : public QThread
{
    Q_OBJECT
public:
    using QThread::QThread;

    // As QThread::wait(): true once the thread ended (or never started), false when the deadline passed first.
    bool waitForEnd(QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever));

protected:
    // The thread's work; the thread ends when it returns.
    virtual void work() = 0;

private:
    void run() final;

    std::atomic<bool> m_ended{false};
};
