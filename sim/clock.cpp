/*
 * Counts milliseconds since construction on the steady clock, so nowMs starts near zero and never
 * goes back.
 */
#include "sim/clock.h"

#include <chrono>

namespace sim {

namespace {

std::int64_t steadyMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

SteadyClock::SteadyClock()
    : m_origin(steadyMs())
{
}

std::int64_t SteadyClock::nowMs() const
{
    return steadyMs() - m_origin;
}

} // namespace sim
