#include "link/dev_io.h"

#include "core/thread_inbox.h"

#include <algorithm>

namespace opu {
namespace {
std::atomic<DevIo*> s_current{nullptr};
// Made before main so that listeners built by static initialisers find a link.
[[maybe_unused]] NullDevIo* const s_null = NullDevIo::instance();
} // namespace

NullDevIo* NullDevIo::instance()
{
    static NullDevIo* const link = new NullDevIo;
    return link;
}

DevIo* currentDevIo()
{
    DevIo* link = s_current.load();
    return link ? link : NullDevIo::instance();
}

void setCurrentDevIo(DevIo* link)
{
    s_current.store(link);
}

DevListener::DevListener()
    : m_io(currentDevIo())
{
}

DevListener::~DevListener()
{
    if (DevIo* link = m_io.load())
        link->removeListener(this);
}

ListenerSet::~ListenerSet()
{
    std::lock_guard lock(m_lock);
    for (DevListener* listener : m_listeners)
        listener->attachTo(nullptr);
}

void ListenerSet::add(DevListener* listener, DevIo* owner)
{
    if (listener == nullptr)
        return;
    std::lock_guard lock(m_lock);
    if (std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
        m_listeners.push_back(listener);
    listener->attachTo(owner);
}

void ListenerSet::remove(DevListener* listener)
{
    std::lock_guard lock(m_lock);
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
}

void ListenerSet::notify(DevEvent* event)
{
    // What the listeners hand to other threads for this event travels together, once the delivery is over.
    const inbox::Burst burst;
    std::lock_guard lock(m_lock);
    const std::vector<DevListener*> snapshot = m_listeners;
    for (DevListener* listener : snapshot) {
        // A listener removed by an earlier one during this delivery is skipped.
        if (std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end())
            listener->onEvent(event);
    }
}

bool ListenerSet::contains(DevListener* listener) const
{
    std::lock_guard lock(m_lock);
    return std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end();
}

std::size_t ListenerSet::size() const
{
    std::lock_guard lock(m_lock);
    return m_listeners.size();
}

} // namespace opu
