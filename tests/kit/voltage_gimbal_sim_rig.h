#pragma once

#include "tests/kit/named_frames.h"
#include "tests/kit/sim_session.h"

#include <string>
#include <vector>

namespace testkit {

// A page's world against the simulated controller on a pseudo-terminal, through the real serial link, connector and
// command manager, with the simulator's frame log: the requests that reached the controller, each once.
class VoltageGimbalSimRig
{
public:
    static constexpr int kWaitMs = SimSession::kWaitMs;

    VoltageGimbalSimRig();

    // Whether the requests that reached the controller are the frames queued, in order, except for writes that a
    // later queued write of the same parameters took off the list before they were ever sent.
    static bool wireMatches(const std::vector<Frame>& wire, const std::vector<Frame>& queued)
    {
        return testkit::wireMatches(wire, queued);
    }

    bool connected() const;
    // Waits until every request is answered, and takes the parameter requests that reached the controller since.
    std::vector<Frame> settle() { return m_session.settle(); }
    // The value the simulated controller holds now.
    double simValue(const std::string& name) { return m_session.value(name); }
    sim::Simulator& simulator() { return m_session.simulator(); }

private:
    SimSession m_session{true}; // the resets count among the requests
};

} // namespace testkit
