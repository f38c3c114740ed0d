#include "core/thread_inbox.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QThread>

#include <deque>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

struct Entry
{
    QPointer<QObject> target;
    std::function<void()> work;
};

// The receiver of a thread's calls: it lives in that thread, where each call runs the oldest batch sent to it. The
// batches wait here under a lock of their own, not in the calls, so that what one thread hands another is guarded by
// a lock the thread checkers see. That lock is never held while a call is posted: the receiving thread, woken by the
// post, would otherwise find it taken and sleep once more.
class Inbox : public QObject
{
public:
    void add(std::vector<Entry> batch)
    {
        std::lock_guard guard(m_lock);
        m_batches.push_back(std::move(batch));
    }

    void runOldest();

protected:
    bool event(QEvent* e) override;

private:
    std::mutex m_lock;
    std::deque<std::vector<Entry>> m_batches;
};

// The lock of the inboxes' map, held from adding a batch to posting its call, so that calls are posted in the order
// their batches were added. An inbox of an ending thread leaves the map under it, so no post holds it when it goes.
std::mutex& lock()
{
    static std::mutex mutex;
    return mutex;
}

// Never destroyed: a late post at exit still finds its inbox.
std::unordered_map<QThread*, Inbox*>& inboxes()
{
    static auto* map = new std::unordered_map<QThread*, Inbox*>;
    return *map;
}

// Whether this build runs under ThreadSanitizer.
#if defined(__SANITIZE_THREAD__)
constexpr bool kThreadChecked = true;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
constexpr bool kThreadChecked = true;
#else
constexpr bool kThreadChecked = false;
#endif
#else
constexpr bool kThreadChecked = false;
#endif

// The queued call was made under lock() on the posting thread, and Qt's event queue guards it with locks the thread
// checker does not see: taking lock() before the call runs orders the two for it as it does for the batch. Only a
// checked build does: elsewhere Qt's locks order the call, and a receiver woken by the post often still found lock()
// held (a tenth more wake-ups of the connected program at idle). Other events may come while lock() is held, as the
// move to its thread does.
bool Inbox::event(QEvent* e)
{
    if (kThreadChecked && e->type() == QEvent::MetaCall) {
        std::lock_guard guard(lock());
    }
    return QObject::event(e);
}

void Inbox::runOldest()
{
    std::vector<Entry> batch;
    {
        std::lock_guard guard(m_lock);
        if (m_batches.empty())
            return;
        batch = std::move(m_batches.front());
        m_batches.pop_front();
    }
    for (const Entry& entry : batch) {
        if (entry.target)
            entry.work();
    }
}

// Forgets the inbox of a thread that ends (on that thread, which runs no more events) or whose QThread goes (when it
// never ran), before another thread can take its address. Its pending call and waiting work go with it.
void forget(QThread* thread)
{
    Inbox* ended = nullptr;
    {
        std::lock_guard guard(lock());
        const auto it = inboxes().find(thread);
        if (it == inboxes().end())
            return;
        ended = it->second;
        inboxes().erase(it);
    }
    delete ended;
}

// The inbox of thread, made on the first post to it. Called under lock().
Inbox* inboxOf(QThread* thread)
{
    Inbox*& inbox = inboxes()[thread];
    if (inbox)
        return inbox;
    inbox = new Inbox;
    inbox->moveToThread(thread);
    QObject::connect(
        thread, &QThread::finished, thread, [thread] { forget(thread); }, Qt::DirectConnection);
    QObject::connect(thread, &QObject::destroyed, [thread] { forget(thread); });
    return inbox;
}

// Posts one call that runs the batch on thread.
void send(QThread* thread, std::vector<Entry> batch)
{
    std::lock_guard guard(lock());
    Inbox* inbox = inboxOf(thread);
    inbox->add(std::move(batch));
    QMetaObject::invokeMethod(inbox, &Inbox::runOldest, Qt::QueuedConnection);
}

// What the current thread hands while a burst is open.
struct BurstState
{
    int depth = 0;
    std::vector<std::pair<QThread*, Entry>> waiting;
};
thread_local BurstState t_burst;

} // namespace

namespace inbox {

void post(QObject* target, std::function<void()> work)
{
    QThread* thread = target ? target->thread() : nullptr;
    if (!thread)
        return;
    if (t_burst.depth > 0) {
        t_burst.waiting.push_back({thread, {target, std::move(work)}});
        return;
    }
    send(thread, {{target, std::move(work)}});
}

Burst::Burst()
{
    ++t_burst.depth;
}

Burst::~Burst()
{
    if (--t_burst.depth > 0)
        return;
    std::vector<std::pair<QThread*, Entry>> handed;
    handed.swap(t_burst.waiting);
    // One call per receiving thread, each with its work in the order it was handed.
    while (!handed.empty()) {
        QThread* thread = handed.front().first;
        std::vector<Entry> batch;
        std::vector<std::pair<QThread*, Entry>> rest;
        for (auto& [to, entry] : handed) {
            if (to == thread)
                batch.push_back(std::move(entry));
            else
                rest.push_back({to, std::move(entry)});
        }
        send(thread, std::move(batch));
        handed.swap(rest);
    }
}

} // namespace inbox
