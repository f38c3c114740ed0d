#include "params/command_write_thread.h"

#include "link/dev_io.h"
#include "params/console_out.h"
#include "params/link_state.h"
#include "params/value_cache.h"

#include <algorithm>
#include <exception>
#include <set>
#include <utility>
#include <vector>

CommandWriteThread::CommandWriteThread(QObject* parent, Sleep sleep)
    : OrderedEndThread(parent)
    , m_sleep(std::move(sleep))
{
}

void CommandWriteThread::pause(int ms)
{
    if (m_sleep)
        m_sleep(ms);
    else
        msleep(static_cast<unsigned long>(ms));
}

void CommandWriteThread::work()
{
    opu::GlobalDataCache* cache = opu::GlobalDataCache::instance();
    while (m_running.load()) {
        if (cache->pendingCount() == 0) {
            pause(kIdleSleepMs);
            continue;
        }
        const opu::LinkState* link = opu::linkState();
        if (!link->isConnected() || (link->loaderMask() & (opu::kLoaderMaskMain | opu::kLoaderMaskLed)) != 0) {
            cache->clearCommands();
            continue;
        }
        sendPending();
    }
}

void CommandWriteThread::sendPending()
{
    opu::GlobalDataCache* cache = opu::GlobalDataCache::instance();
    // Walk by id, taking the lock only to pick the next frame or to give one up: no write and no pause happens under
    // it, so the listener thread's replies are never kept waiting behind a pass (the port may hang up meanwhile, and
    // what is not read by then is lost).
    std::vector<std::uint64_t> ids;
    {
        CriticalSectionLocker lock(cache->pendingLock());
        ids.reserve(cache->pendingLocked().size());
        for (const auto& command : cache->pendingLocked())
            ids.push_back(command.id);
    }
    // The indexes written by the frames met so far: a write frame that shares one waits behind them, so its value
    // never goes out before an older one still unanswered.
    std::set<std::uint16_t> ahead;
    std::vector<int> givenUp;
    try {
        for (std::uint64_t id : ids) {
            std::vector<std::uint8_t> frame;
            {
                CriticalSectionLocker lock(cache->pendingLock());
                auto it = cache->findPendingLocked(id);
                if (it == cache->pendingLocked().end())
                    continue;
                const bool waits = std::any_of(it->writes.begin(), it->writes.end(),
                                               [&ahead](std::uint16_t index) { return ahead.count(index) != 0; });
                ahead.insert(it->writes.begin(), it->writes.end());
                if (waits)
                    continue;
                if (it->sendCount >= kMaxSends) {
                    consoleOut("command write error! seq = %d \n", it->sequence);
                    givenUp.push_back(it->sequence);
                    // Removed under the same lock hold, so a late reply cannot act on it as well.
                    cache->erasePendingLocked(it);
                    continue;
                }
                // Counted before it goes: a frame on its way is not rebuilt by a newer write.
                ++it->sendCount;
                frame = it->frame;
            }
            // A failed write counts as a send: the frame runs out its sends and is reported.
            opu::currentDevIo()->write(frame.data(), static_cast<int>(frame.size()));
            pause(kFrameGapMs);
        }
    } catch (const std::exception&) {
        consoleOut("Exception caught!\n");
    }
    for (int seq : givenUp)
        emit cmdWriteError(seq);
    pause(kPassGapMs);
}
