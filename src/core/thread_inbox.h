#pragma once

#include <functional>

class QObject;

// Hands work from any thread to the thread a QObject lives in, in bursts. The work waits in that thread's inbox, and
// one queued call, posted only while none is pending, runs everything that waits there in the order it was handed:
// a listener thread handing several pieces of work while it takes one frame costs the receiving thread one event,
// not one each. Work whose object is gone by its turn is dropped, never run.
//
// Work joins a call that may already be pending, so it can run before events another part of the program posted to
// that thread after the call; only the order among the inbox's own work is kept.
namespace inbox {

// Runs work on target's thread, after all work handed to that thread before it, unless target is destroyed first.
// Work handed by the target's thread itself waits for the next turn like any other.
void post(QObject* target, std::function<void()> work);

} // namespace inbox
