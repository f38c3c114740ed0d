// The page base: frames tested on the listener thread, one refresh on the GUI thread; the reply-flag and
// module-record helpers; the value style sheets.
#include "link/frame_codec.h"
#include "pages/framework/listener_mailbox.h"
#include "pages/framework/tab_page.h"
#include "params/module_records.h"
#include "tests/kit/frame_builder.h"
#include "tests/kit/stdout_capture.h"
#include "tests/kit/world.h"
#include "ui/resources_table.h"

#include <QLabel>
#include <QSpinBox>
#include <QTest>
#include <QThread>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace {

constexpr std::uint16_t kWatched = 0x0FB2;

// A page that accepts frames of one command id and counts its refreshes; the refresh can feed a frame back in, as
// the listener thread would while the refresh runs.
class CountingPage : public qTabPage
{
public:
    explicit CountingPage(std::size_t mailboxCapacity = 64)
        : latest(mailboxCapacity)
    {
    }

    bool acceptsDevEvent(const std::uint8_t* body) override
    {
        ++tested;
        if (bodyCommand(body) != kWatched)
            return false;
        latest.post(bodySequence(body));
        return true;
    }
    void refreshFromDevice() override
    {
        if (QThread::currentThread() != thread())
            refreshedOffTheGuiThread = true;
        for (int sequence : latest.takeAll())
            shown.push_back(sequence);
        if (duringRefresh) {
            auto hook = std::move(duringRefresh);
            hook();
        }
        // Counted once done: the listener below waits for whole refreshes.
        ++refreshes;
    }

    std::atomic<int> tested{0};
    std::atomic<int> refreshes{0};
    std::atomic<bool> refreshedOffTheGuiThread{false};
    std::vector<int> shown;
    ListenerMailbox<int> latest;
    std::function<void()> duringRefresh;
};

// A page that leaves the tests to the base class.
class PlainPage : public qTabPage
{
public:
    void refreshFromDevice() override { ++refreshes; }
    int refreshes = 0;
};

std::vector<std::uint8_t> deviceInfoBody(std::uint16_t command, int recordBytes)
{
    std::vector<std::uint8_t> payload(static_cast<std::size_t>(1 + recordBytes));
    for (std::size_t i = 0; i < payload.size(); ++i)
        payload[i] = static_cast<std::uint8_t>(0x40 + i);
    return testkit::bodyBytes(command, 7, payload);
}

} // namespace

class TestTabPage : public QObject
{
    Q_OBJECT

private slots:
    // Fifty frames are injected from a separate thread before the event loop runs. The odd
    // sequences carry kWatched, so 25 are accepted and 25 are rejected. Every one is tested on
    // that thread, but the only effect there is a pending flag. QTRY then runs the loop, and a
    // single refresh drains all 25 sequences in order.
    void framesFromAnotherThreadBeforeTheLoopRunCauseOneRefresh()
    {
        CountingPage page;
        m_world.link.addListener(&page);
        std::thread listener([this] {
            for (int i = 0; i < 50; ++i)
                m_world.link.injectFrame(i % 2 ? kWatched : 0xA203, std::uint16_t(i), {});
        });
        listener.join();
        QCOMPARE(page.tested.load(), 50);
        // Accepted frames only mark a refresh as pending. The refresh itself waits for the GUI
        // event loop.
        QVERIFY(page.isRefreshPending());
        QCOMPARE(page.refreshes.load(), 0); // nothing touched the page on the listener thread

        QTRY_COMPARE(page.refreshes.load(), 1);
        // This extra pass of the loop checks that the 25 accepted frames queued one refresh, not
        // one each.
        QCoreApplication::processEvents();
        QCOMPARE(page.refreshes.load(), 1);
        QVERIFY(!page.isRefreshPending());
        // Every accepted frame's copy reached the refresh, in order.
        std::vector<int> expected;
        for (int i = 1; i < 50; i += 2)
            expected.push_back(i);
        QCOMPARE(page.shown, expected);
        m_world.link.removeListener(&page);
    }

    // The listener stops once it has sent at least kMinFrames and seen kOverlappingRefreshes
    // refreshes, or at kMaxFrames. Meanwhile the GUI thread spins processEvents, so refreshes run
    // while frames are still arriving. The cap of 60000 keeps the std::uint16_t sequence below
    // 65536, so sequences stay in order when compared.
    void aListenerDeliveringWhileTheGuiRefreshesLosesNothing()
    {
        // Enough frames that the listener is still delivering after several refreshes, never so many that the
        // 16-bit sequence wraps.
        constexpr int kMinFrames = 2000;
        constexpr int kMaxFrames = 60000;
        constexpr int kOverlappingRefreshes = 5;
        // The mailbox is sized to the frame cap, so it can never fill and drop old sequences.
        // Dropped sequences would break the exact comparison with expected.
        CountingPage page(kMaxFrames);
        m_world.link.addListener(&page);
        std::atomic<int> delivered{0};
        std::atomic<bool> done{false};
        std::thread listener([&] {
            int i = 0;
            for (; i < kMaxFrames && (i < kMinFrames || page.refreshes.load() < kOverlappingRefreshes); ++i) {
                // i % 3 is nonzero for two of every three frames. For example, 0 is rejected, 1
                // and 2 are accepted, and 3 is rejected.
                m_world.link.injectFrame(i % 3 ? kWatched : 0xA203, std::uint16_t(i), {});
                // Yielding every 64 frames gives the GUI thread a chance to refresh while delivery
                // goes on.
                if (i % 64 == 0)
                    std::this_thread::yield();
            }
            // The number of frames actually sent, used below to rebuild the expected sequences.
            delivered = i;
            done = true;
        });
        while (!done.load())
            QCoreApplication::processEvents();
        listener.join();
        // Frames accepted just before the join may still be waiting for a refresh. QTRY runs the
        // loop until the last one is drained.
        QTRY_VERIFY(!page.isRefreshPending());
        QCoreApplication::processEvents();

        QVERIFY2(page.refreshes.load() >= kOverlappingRefreshes, qPrintable(QString::number(page.refreshes.load())));
        QVERIFY(!page.refreshedOffTheGuiThread.load());
        // Every accepted frame shown once, in order, the last one too.
        std::vector<int> expected;
        for (int i = 0; i < delivered.load(); ++i) {
            if (i % 3)
                expected.push_back(i);
        }
        QCOMPARE(page.shown, expected);
        m_world.link.removeListener(&page);
    }

    // The hook injects sequence 99 while the first refresh is running. The base must queue exactly
    // one more refresh for it, giving 2 refreshes and shown {1, 99}.
    void aFrameAcceptedDuringTheRefreshQueuesOneMore()
    {
        CountingPage page;
        m_world.link.addListener(&page);
        page.duringRefresh = [this] { m_world.link.injectFrame(kWatched, 99, {}); };
        m_world.link.injectFrame(kWatched, 1, {});
        QTRY_COMPARE(page.refreshes.load(), 2);
        QCOMPARE(page.shown, (std::vector<int>{1, 99}));
        QVERIFY(!page.isRefreshPending());
        m_world.link.removeListener(&page);
    }

    // Open and close events never reach acceptsDevEvent. The default in PlainPage rejects the
    // watched frame, so only CountingPage refreshes. processEvents runs twice to let any queued
    // refresh run.
    void pagesIgnoreOpenCloseAndTheDefaultAcceptsNothing()
    {
        CountingPage counting;
        PlainPage plain;
        m_world.link.addListener(&counting);
        m_world.link.addListener(&plain);
        m_world.link.injectOpened();
        m_world.link.injectClosed();
        QCOMPARE(counting.tested.load(), 0);
        m_world.link.injectFrame(kWatched, 1, {});
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(plain.refreshes, 0);
        QVERIFY(!plain.isRefreshPending());
        QCOMPARE(counting.refreshes.load(), 1);
        m_world.link.removeListener(&counting);
        m_world.link.removeListener(&plain);
    }

    // The baseline count includes listeners the world registered already. Deleting the page must
    // bring the count back to it, so the later frame never touches freed memory.
    void aDestroyedPageLeavesTheLink()
    {
        const std::size_t services = m_world.link.listenerCount();
        auto* page = new CountingPage;
        m_world.link.addListener(page);
        QVERIFY(m_world.link.hasListener(page));
        delete page;
        QCOMPARE(m_world.link.listenerCount(), services);
        m_world.link.injectFrame(kWatched, 1, {}); // reaches no page
    }

    // An exact 32-byte record is accepted silently, and a foreign id is rejected silently. A
    // record one byte short or long is rejected with one log line naming the expected length and
    // id.
    void deviceInfoReply_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("recordBytes");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("logLines");
        // 63 = 26 header bytes + result + 32 record bytes + 2 spare + CRC.
        QTest::newRow("reply") << int(kWatched) << 32 << true << 0;
        QTest::newRow("other id") << 0x0102 << 32 << false << 0;
        QTest::newRow("one short") << int(kWatched) << 31 << false << 1;
        QTest::newRow("one long") << int(kWatched) << 33 << false << 1;
    }
    void deviceInfoReply()
    {
        QFETCH(int, command);
        QFETCH(int, recordBytes);
        QFETCH(bool, accepted);
        QFETCH(int, logLines);
        const std::vector<std::uint8_t> body = deviceInfoBody(std::uint16_t(command), recordBytes);
        std::uint8_t out[32];
        // Filling with 0xEE makes any write visible, so a rejected reply can be shown to leave out
        // untouched.
        std::memset(out, 0xEE, sizeof out);
        testkit::StdoutCapture capture;
        QCOMPARE(parseDeviceInfoReply(out, body.data(), kWatched), accepted);
        const QString log = capture.finish();
        QCOMPARE(int(log.count(QStringLiteral("Ack Len:"))), logLines);
        if (logLines)
            QVERIFY(log.contains(QStringLiteral("desire Len:63 ,ID = 0x0fb2")));
        if (accepted)
            QVERIFY(std::memcmp(out, body.data() + 27, 32) == 0);
        else
            QCOMPARE(out[0], std::uint8_t(0xEE));
    }

    // takePendingFlag returns the flag's value and clears it, for both plain and atomic flags. A
    // null pointer yields false.
    void pendingFlags()
    {
        bool flag = false;
        QVERIFY(!takePendingFlag(&flag));
        QVERIFY(!flag);
        flag = true;
        QVERIFY(takePendingFlag(&flag));
        QVERIFY(!takePendingFlag(&flag));
        std::atomic<bool> shared{true};
        QVERIFY(takePendingFlag(&shared));
        QVERIFY(!takePendingFlag(&shared));
        QVERIFY(!takePendingFlag(static_cast<bool*>(nullptr)));
    }

    // Values 0, 1 and 2 pick resource texts 97, 98 and 99, and anything above 2 reuses 99. A null
    // object or a non-widget is ignored. The last two checks keep the comparisons from passing on
    // empty or equal texts.
    void valueStyleSheets()
    {
        QSpinBox box;
        setValueStyleSheet(&box, 0);
        QCOMPARE(box.styleSheet(), m_world.resources.text(97));
        setValueStyleSheet(&box, 1);
        QCOMPARE(box.styleSheet(), m_world.resources.text(98));
        setValueStyleSheet(&box, 2);
        QCOMPARE(box.styleSheet(), m_world.resources.text(99));
        setValueStyleSheet(&box, 3);
        QCOMPARE(box.styleSheet(), m_world.resources.text(99));
        setValueStyleSheet(nullptr, 0);
        QObject notAWidget;
        setValueStyleSheet(&notAWidget, 0);
        QVERIFY(!m_world.resources.text(97).isEmpty());
        QVERIFY(m_world.resources.text(97) != m_world.resources.text(98));
    }

    // With capacity 3, posting 0 through 4 drops the oldest two. takeAll then leaves the mailbox
    // empty.
    void theMailboxKeepsTheNewestWhenFull()
    {
        ListenerMailbox<int> box(3);
        for (int i = 0; i < 5; ++i)
            box.post(i);
        QCOMPARE(box.takeAll(), (std::vector<int>{2, 3, 4}));
        QVERIFY(box.takeAll().empty());
    }

private:
    // Shared by every test slot, so each slot removes the listeners it added.
    testkit::World m_world;
};

QTEST_MAIN(TestTabPage)
#include "test_tab_page.moc"
