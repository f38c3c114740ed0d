#pragma once

#include <functional>

class QObject;

// Hands work from any thread to the thread a QObject lives in. Work handed while a Burst is open on the handing
// thread waits until the burst closes and then travels in one queued call per receiving thread, in the order it was
// handed: a listener thread that hands several pieces of work while it delivers one frame costs the receiving thread
// one event, not one each. Outside a burst each piece travels in a call of its own at once. Either way a call is
// posted when its work is complete, so it keeps its place among the events the handing thread posts otherwise (a
// signal emitted during the burst reaches its receiver before the burst's work). Work whose object is gone by its
// turn is dropped, never run.
namespace inbox {

// Runs work on target's thread, after the work handed to that thread before it, unless target is destroyed first.
// Work handed by the target's own thread waits for the next turn like any other.
void post(QObject* target, std::function<void()> work);

// Gathers what the current thread hands while it lives; bursts may nest (the outermost one sends).
class Burst
{
public:
    Burst();
    ~Burst();
    Burst(const Burst&) = delete;
    Burst& operator=(const Burst&) = delete;
};

} // namespace inbox
