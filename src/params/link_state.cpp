/*
 * Holds the bound link state in an atomic pointer; while it is null, a static default answers:
 * connected, loader mask 0, and reconnect reopens the current device I/O.
 */
#include "params/link_state.h"

#include "link/dev_io.h"

#include <atomic>

namespace opu {
namespace {

class DefaultLinkState : public LinkState
{
public:
    bool isConnected() const override { return true; }
    int loaderMask() const override { return 0; }
    void reconnect() override { currentDevIo()->reopen(); }
};

DefaultLinkState s_default;
std::atomic<LinkState*> s_bound{nullptr};

} // namespace

LinkState* linkState()
{
    LinkState* state = s_bound.load();
    return state ? state : &s_default;
}

void setLinkState(LinkState* state)
{
    s_bound.store(state);
}

} // namespace opu
