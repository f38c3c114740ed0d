#pragma once

#include <QThread>

#include <atomic>

// Puts the queued parameter requests on the wire: every pending frame is written once per pass, 5 ms apart, until
// its reply removes it or it has been written 13 times; on the 14th pass that finds it, it is given up and reported.
// While the link is down, or the main controller or the LED module runs its boot loader, pending frames are dropped.
class CommandWriteThread : public QThread
{
    Q_OBJECT
public:
    static constexpr int kMaxSends = 13;

    explicit CommandWriteThread(QObject* parent = nullptr);

    // Clears the run flag; the loop ends after the current pass (wait() for it).
    void stop() { m_running = false; }
    // One pass over the pending list, holding the pending lock throughout.
    void sendPending();

signals:
    // The sequence number of a frame given up on (emitted on this thread).
    void cmdWriteError(int seq);

protected:
    void run() override;

private:
    std::atomic<bool> m_running{true};
};
