#pragma once

#include "tests/kit/named_frames.h"
#include "tests/kit/world.h"

#include <cstdint>
#include <vector>

namespace testkit {

// A world whose writer is held, read as frames by name: what the program queued, what still waits for its reply,
// and the controller's side (answers and pushed values), so a test states its expectations as frames.
class ParamRig : public World
{
public:
    ParamRig();
    // With the real connector as well (Options::connector); the writer stays held.
    explicit ParamRig(Options options);
    ~ParamRig();

    // The frames queued since the last call (or since the start), oldest first, also those a newer write of the same
    // parameters has taken off the list since.
    std::vector<Frame> takeQueued();
    // The frames waiting for their reply now, oldest first.
    std::vector<Frame> pending() const;
    // Forgets every pending frame.
    void clearQueue();
    // Answers every pending frame as the controller would (the records it wrote or read, from the values given to
    // store), which stores the values and takes the frames off the list. A read of a name in reads is answered with
    // that value instead: what the controller holds when the answer was not stored here first.
    void answerAll(const Records& reads = {});
    // Hands values to the manager as a pushed frame, as the controller streams them.
    void store(const Records& values);

private:
    void collect();

    std::uint64_t m_lastId = 0;
    std::vector<Frame> m_log;
};

} // namespace testkit
