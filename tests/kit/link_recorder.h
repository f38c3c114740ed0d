#pragma once

#include "link/dev_io.h"
#include "link/frame_codec.h"

#include <chrono>
#include <mutex>
#include <vector>

namespace testkit {

// Records the events a link delivers, from whichever thread delivers them.
class LinkRecorder : public opu::DevListener
{
public:
    // Leaves the link before the lists go: the base class would unregister only after they are destroyed.
    ~LinkRecorder() override
    {
        if (opu::DevIo* link = io())
            link->removeListener(this);
    }

    void onEvent(DevEvent* event) override
    {
        std::lock_guard lock(m_lock);
        m_types.push_back(event->type);
        m_times.push_back(std::chrono::steady_clock::now());
        if (event->type == DevEventFrame)
            m_commands.push_back(bodyCommand(static_cast<const std::uint8_t*>(event->data)));
        if (event->type == DevEventConnectFailed)
            m_openErrors.push_back(static_cast<const DevOpenFailure*>(event->data)->error);
    }
    std::vector<int> types() const
    {
        std::lock_guard lock(m_lock);
        return m_types;
    }
    std::vector<int> commands() const
    {
        std::lock_guard lock(m_lock);
        return m_commands;
    }
    // The error of each DevEventConnectFailed.
    std::vector<int> openErrors() const
    {
        std::lock_guard lock(m_lock);
        return m_openErrors;
    }
    // When each event of types() came.
    std::vector<std::chrono::steady_clock::time_point> times() const
    {
        std::lock_guard lock(m_lock);
        return m_times;
    }

private:
    mutable std::mutex m_lock;
    std::vector<int> m_types;
    std::vector<std::chrono::steady_clock::time_point> m_times;
    std::vector<int> m_commands;
    std::vector<int> m_openErrors;
};

} // namespace testkit
