#pragma once

#include "params/link_state.h"

#include <atomic>
#include <functional>

namespace testkit {

// The connection as the test sets it, bound as the parameter service's link state while it lives. The value cache
// asks isConnected once for every frame it is given, before the frame joins the pending list (onAsked runs there);
// a reconnect is counted and runs onReconnect.
class FakeLinkState : public opu::LinkState
{
public:
    FakeLinkState() { opu::setLinkState(this); }
    ~FakeLinkState() override { opu::setLinkState(nullptr); }
    FakeLinkState(const FakeLinkState&) = delete;
    FakeLinkState& operator=(const FakeLinkState&) = delete;

    bool isConnected() const override
    {
        if (onAsked)
            onAsked();
        return connected.load();
    }
    int loaderMask() const override { return mask.load(); }
    void reconnect() override
    {
        ++reconnects;
        if (onReconnect)
            onReconnect();
    }

    std::atomic<bool> connected{true};
    std::atomic<int> mask{0};
    std::atomic<int> reconnects{0};
    // Set before the threads that ask run, and left alone while they do.
    std::function<void()> onAsked;
    std::function<void()> onReconnect;
};

} // namespace testkit
