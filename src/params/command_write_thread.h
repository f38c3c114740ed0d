#pragma once

#include "core/ordered_end_thread.h"

#include <atomic>
#include <functional>

// Puts the queued parameter requests on the wire: every pending frame is written once per pass, 5 ms apart, until
// its reply removes it or it has been written 13 times; on the 14th pass that finds it, it is given up and reported.
// A write frame that shares a parameter with an older pending write (one already sent, which a newer write does not
// rebuild) waits, unsent and uncounted, until the older one is answered or given up.
// While the link is down, or the main controller or the LED module runs its boot loader, pending frames are dropped.
// The pending lock is taken only to pick a frame or give one up, never across a write or a pause.
class CommandWriteThread : public OrderedEndThread
{
    Q_OBJECT
public:
    static constexpr int kMaxSends = 13;
    // The pauses that pace the serial line, in milliseconds.
    static constexpr int kFrameGapMs = 5;
    static constexpr int kPassGapMs = 50;
    static constexpr int kIdleSleepMs = 100;

    // Pauses the writer for this many milliseconds (on the writer thread).
    using Sleep = std::function<void(int ms)>;

    // sleep replaces the real pause (tests); empty sleeps.
    explicit CommandWriteThread(QObject* parent = nullptr, Sleep sleep = {});

    // Clears the run flag; the loop ends after the current pass (waitForEnd() for it).
    void stop() { m_running = false; }
    // One pass over the pending list.
    void sendPending();

signals:
    // The sequence number of a frame given up on (emitted on this thread).
    void cmdWriteError(int seq);

protected:
    void work() override;

private:
    void pause(int ms);

    std::atomic<bool> m_running{true};
    const Sleep m_sleep;
};
