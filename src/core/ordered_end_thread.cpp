/*
 * The thread stores a release after work(), and waitForEnd() acquires it once wait() succeeds.
 */
#include "core/ordered_end_thread.h"

bool OrderedEndThread::waitForEnd(QDeadlineTimer deadline)
{
    if (!wait(deadline))
        return false;
    [[maybe_unused]] const bool ended = m_ended.load(std::memory_order_acquire);
    return true;
}

void OrderedEndThread::run()
{
    work();
    m_ended.store(true, std::memory_order_release);
}
