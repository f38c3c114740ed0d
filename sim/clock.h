#pragma once

#include <atomic>
#include <cstdint>

namespace sim {

// Milliseconds on a monotonic time line. The controller reads its time only through a clock, so tests step it.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual std::int64_t nowMs() const = 0;
};

// The steady clock, counted from the clock's construction.
class SteadyClock : public Clock
{
public:
    SteadyClock();
    std::int64_t nowMs() const override;

private:
    std::int64_t m_origin;
};

// A clock that moves only when told.
class ManualClock : public Clock
{
public:
    std::int64_t nowMs() const override { return m_now.load(); }
    void set(std::int64_t ms) { m_now.store(ms); }
    void advance(std::int64_t ms) { m_now.fetch_add(ms); }

private:
    std::atomic<std::int64_t> m_now{0};
};

} // namespace sim
