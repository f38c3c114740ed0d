// The threads' inboxes: work handed from another thread in a burst crosses in one queued call and runs in the order
// it was handed, on its object's thread, and never after its object is gone; outside a burst each piece crosses at
// once, in its place among the thread's other posted calls.
#include "core/thread_inbox.h"
#include "tests/kit/event_counter.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

class TestThreadInbox : public QObject
{
    Q_OBJECT

private slots:
    // Two objects' work, interleaved, handed from a listener thread in a burst: one call runs it all in order on the
    // GUI thread, after a call the thread posted before the burst closed; without a burst, each piece has its own call.
    void aBurstCrossesInOneCallInOrder()
    {
        QObject first;
        QObject second;
        std::vector<int> ran;
        bool offThread = false;
        const auto work = [&](int n) {
            return [&, n] {
                ran.push_back(n);
                offThread = offThread || QThread::currentThread() != thread();
            };
        };
        std::thread listener([&] {
            const inbox::Burst burst;
            for (int n = 0; n < 6; ++n) {
                const inbox::Burst nested; // the outermost burst sends
                inbox::post(n % 2 ? &second : &first, work(n));
            }
            // A signal emitted meanwhile keeps its place: before the burst's work.
            QMetaObject::invokeMethod(
                &first, [&] { ran.push_back(-1); }, Qt::QueuedConnection);
        });
        listener.join();
        {
            EventCounter calls(QEvent::MetaCall);
            QCoreApplication::sendPostedEvents();
            QCOMPARE(calls.count, 2);
        }
        QCOMPARE(ran, (std::vector<int>{-1, 0, 1, 2, 3, 4, 5}));
        QVERIFY(!offThread);

        std::thread single([&] {
            inbox::post(&first, work(6));
            inbox::post(&second, work(7));
        });
        single.join();
        EventCounter calls(QEvent::MetaCall);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(calls.count, 2);
        QCOMPARE(ran, (std::vector<int>{-1, 0, 1, 2, 3, 4, 5, 6, 7}));
    }

    // Work for an object destroyed before its turn is dropped, whether the object goes before the call or during it.
    void workOfAGoneObjectIsDropped()
    {
        auto early = std::make_unique<QObject>();
        auto late = std::make_unique<QObject>();
        QObject stays;
        std::vector<int> ran;
        std::thread listener([&] {
            const inbox::Burst burst;
            inbox::post(early.get(), [&] { ran.push_back(1); });
            inbox::post(&stays, [&] {
                ran.push_back(2);
                late.reset();
            });
            inbox::post(late.get(), [&] { ran.push_back(3); });
            inbox::post(&stays, [&] { ran.push_back(4); });
        });
        listener.join();
        early.reset();
        QCoreApplication::sendPostedEvents();
        QCOMPARE(ran, (std::vector<int>{2, 4}));
    }

    // An object of a worker thread gets its work there.
    void workRunsOnItsObjectsThread()
    {
        QThread worker;
        worker.start();
        QObject target;
        target.moveToThread(&worker);
        std::atomic<QThread*> ranOn{nullptr};
        inbox::post(&target, [&] { ranOn = QThread::currentThread(); });
        QTRY_COMPARE(ranOn.load(), &worker);
        worker.quit();
        QVERIFY(worker.wait(5000));
    }
};

QTEST_GUILESS_MAIN(TestThreadInbox)
#include "test_thread_inbox.moc"
