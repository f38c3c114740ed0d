/*
 * Keeps the registered developer-tools bridge in one atomic pointer, read and replaced without a
 * lock.
 */
#include "link/dev_tools_bridge.h"

#include <atomic>

namespace opu {
namespace {
std::atomic<DevToolsBridge*> s_bridge{nullptr};
} // namespace

DevToolsBridge* devToolsBridge()
{
    return s_bridge.load();
}

void setDevToolsBridge(DevToolsBridge* bridge)
{
    s_bridge.store(bridge);
}

} // namespace opu
