// The writer thread: re-sending pending requests, giving up after 13 sends, dropping them while the link cannot
// carry them.
#include "params/command_manager.h"
#include "params/command_table.h"
#include "params/command_write_thread.h"
#include "tests/kit/fake_dev_io.h"
#include "link/frame_codec.h"
#include "tests/params/params_kit.h"
#include "params/value_cache.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <map>
#include <memory>
#include <thread>

using opu::GlobalDataCache;
using paramskit::StdoutCapture;

namespace {

// Answers a request from another thread (as the serial listener would) once it has been written answerAt times.
class AnsweringDevIo : public testkit::FakeDevIo
{
public:
    ~AnsweringDevIo() override { join(); }
    bool write(const void* frame, int length) override
    {
        const bool ok = FakeDevIo::write(frame, length);
        const std::uint8_t* body = static_cast<const std::uint8_t*>(frame) + frame::kSyncSize;
        const std::uint16_t seq = bodySequence(body);
        if (++m_sends[seq] == answerAt) {
            join();
            m_responder = std::thread([this, seq] { injectFrame(0xA203, seq, {0}); });
        }
        return ok;
    }
    void join()
    {
        if (m_responder.joinable())
            m_responder.join();
    }
    int answerAt = -1;

private:
    std::map<std::uint16_t, int> m_sends; // writer thread only
    std::thread m_responder;
};

int sendsOf(const testkit::FakeDevIo& link, int seq)
{
    int n = 0;
    for (const auto& frame : link.written())
        n += frame.sequence == seq ? 1 : 0;
    return n;
}

} // namespace

class TestWriteThread : public QObject
{
    Q_OBJECT

private:
    opu::QCommandTable m_table;
    paramskit::FakeLinkState m_link;
    GlobalDataCache* m_cache = GlobalDataCache::instance();

private slots:
    void initTestCase() { QCOMPARE(m_table.loadConfig(QStringLiteral(":/Config/cmdTable.txt")), 345); }
    void init()
    {
        m_cache->clearCommands();
        m_link.connected = true;
        m_link.mask = 0;
    }
    void cleanup() { opu::setCurrentDevIo(nullptr); }

    void unansweredRequestIsSentThirteenTimes()
    {
        AnsweringDevIo link;
        opu::setCurrentDevIo(&link);
        qCmdManager manager;
        link.addListener(&manager);
        QSignalSpy errors(&manager, &qCmdManager::writeCmdError);
        StdoutCapture capture;
        manager.readCmd(3);
        int seq = 0;
        {
            CriticalSectionLocker lock(m_cache->pendingLock());
            seq = m_cache->pendingLocked().front().sequence;
        }
        QTRY_COMPARE_WITH_TIMEOUT(errors.size(), 1, 5000);
        QCOMPARE(errors.at(0).at(0).toInt(), seq);
        QCOMPARE(m_cache->pendingCount(), 0);
        QTest::qWait(200);
        QCOMPARE(sendsOf(link, seq), CommandWriteThread::kMaxSends);
        QVERIFY(capture.finish().contains(QStringLiteral("command write error! seq = %1 \n").arg(seq)));
        QCOMPARE(errors.size(), 1);
    }

    void answeredRequestStops()
    {
        AnsweringDevIo link;
        link.answerAt = 3;
        opu::setCurrentDevIo(&link);
        qCmdManager manager;
        link.addListener(&manager);
        QSignalSpy errors(&manager, &qCmdManager::writeCmdError);
        manager.readCmd(3);
        QTRY_COMPARE_WITH_TIMEOUT(m_cache->pendingCount(), 0, 3000);
        link.join();
        QTest::qWait(200);
        QCOMPARE(link.written().size(), std::size_t(3));
        QVERIFY(errors.isEmpty());
    }

    // Link down, or the main controller or the LED module in its boot loader: the queue empties unsent, unreported.
    void queueDroppedWhileLinkCannotCarry_data()
    {
        QTest::addColumn<bool>("connected");
        QTest::addColumn<int>("mask");
        QTest::newRow("link down") << false << 0;
        QTest::newRow("main controller loader") << true << 1;
        QTest::newRow("LED module loader") << true << 8;
    }
    void queueDroppedWhileLinkCannotCarry()
    {
        QFETCH(bool, connected);
        QFETCH(int, mask);
        testkit::FakeDevIo link;
        opu::setCurrentDevIo(&link);
        m_link.mask = mask;
        qCmdManager manager;
        QSignalSpy errors(&manager, &qCmdManager::writeCmdError);
        manager.readAllCmd();
        m_link.connected = connected;
        QTRY_COMPARE_WITH_TIMEOUT(m_cache->pendingCount(), 0, 2000);
        QTest::qWait(150);
        QVERIFY(errors.isEmpty());
        QVERIFY(link.written().size() <= 35); // at most one pass got out before the state was seen
        if (mask != 0)
            QCOMPARE(link.written().size(), std::size_t(0));
    }

    // Another module's loader stops nothing.
    void otherLoaderKeepsSending()
    {
        testkit::FakeDevIo link;
        opu::setCurrentDevIo(&link);
        m_link.mask = 2;
        qCmdManager manager;
        manager.readCmd(3);
        QTRY_VERIFY(link.written().size() >= 2);
    }

    // The manager's destructor returns only after the pass under way has ended and the thread has stopped.
    void destroyDuringPass()
    {
        testkit::FakeDevIo link;
        opu::setCurrentDevIo(&link);
        auto manager = std::make_unique<qCmdManager>();
        QPointer<QThread> thread = manager->writeThread();
        {
            // All 35 frames are queued before a pass starts: a pass of at least 175 ms.
            CriticalSectionLocker lock(m_cache->pendingLock());
            manager->readAllCmd();
        }
        QTRY_VERIFY(!link.written().empty());
        QElapsedTimer clock;
        clock.start();
        manager.reset();
        QVERIFY(thread.isNull());
        QCOMPARE(link.written().size(), std::size_t(35));
        QTest::qWait(100);
        QCOMPARE(link.written().size(), std::size_t(35));
    }
};

QTEST_GUILESS_MAIN(TestWriteThread)
#include "test_write_thread.moc"
