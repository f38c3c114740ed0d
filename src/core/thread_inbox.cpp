#include "core/thread_inbox.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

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

// One thread's inbox; it lives in that thread, where its queued call runs the waiting work.
class Inbox : public QObject
{
public:
    std::vector<Entry> waiting; // under lock(); not empty exactly while a drain call is pending

    void drain();
};

// One lock for every inbox and the map of them: the handing is short and an inbox of an ending thread is deleted
// under it, never while a post holds it.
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

void Inbox::drain()
{
    std::vector<Entry> batch;
    {
        std::lock_guard guard(lock());
        batch.swap(waiting); // what is handed from now on posts a call of its own
    }
    for (Entry& entry : batch) {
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

} // namespace

namespace inbox {

void post(QObject* target, std::function<void()> work)
{
    QThread* thread = target ? target->thread() : nullptr;
    if (!thread)
        return;
    std::lock_guard guard(lock());
    Inbox* inbox = inboxOf(thread);
    const bool idle = inbox->waiting.empty();
    inbox->waiting.push_back({target, std::move(work)});
    if (idle)
        QMetaObject::invokeMethod(inbox, &Inbox::drain, Qt::QueuedConnection);
}

} // namespace inbox
