// The writer thread: re-sending pending requests, giving up after 13 sends, dropping them while the link cannot
// carry them.
#include "link/frame_codec.h"
#include "link/simple_dev_io.h"
#include "params/command_manager.h"
#include "params/command_table.h"
#include "params/command_write_thread.h"
#include "params/value_cache.h"
#include "tests/kit/fake_dev_io.h"
#include "tests/kit/fake_link_state.h"
#include "tests/kit/frame_builder.h"
#include "tests/kit/pty_pair.h"
#include "tests/kit/stdout_capture.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

using opu::GlobalDataCache;
using testkit::StdoutCapture;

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
            // The answer may be handled before this write returns: the test can then see it and join meanwhile.
            std::lock_guard lock(m_responderLock);
            if (m_responder.joinable())
                m_responder.join();
            m_responder = std::thread([this, seq] { injectFrame(0xA203, seq, {0}); });
        }
        return ok;
    }
    void join()
    {
        std::lock_guard lock(m_responderLock);
        if (m_responder.joinable())
            m_responder.join();
    }
    int answerAt = -1;

private:
    std::map<std::uint16_t, int> m_sends; // writer thread only
    std::mutex m_responderLock;
    std::thread m_responder;
};

// Keeps what every write frame writes, as a controller does, and acknowledges it, except frames that hold the
// index silent: their replies never come.
class ControllerDevIo : public testkit::FakeDevIo
{
public:
    explicit ControllerDevIo(opu::QCommandTable& table)
        : m_table(table)
    {
    }
    bool write(const void* frame, int length) override
    {
        const bool ok = FakeDevIo::write(frame, length);
        const auto* body = static_cast<const std::uint8_t*>(frame) + frame::kSyncSize;
        if (bodyCommand(body) != 0xA204)
            return ok;
        const int end = bodyLength(body) - frame::kTrailerSize;
        bool answer = true;
        for (int at = frame::kPayloadOffset; at + 2 <= end;) {
            const std::uint16_t index = readLe16(body + at);
            const int size = m_table.sizeOf(index);
            answer = answer && index != silent;
            std::lock_guard lock(m_lock);
            m_kept[index].assign(body + at + 2, body + at + 2 + size);
            at += 2 + size;
        }
        if (answer) {
            // The result byte, then the records as written.
            std::vector<std::uint8_t> payload(1 + std::size_t(end - frame::kPayloadOffset), 0);
            std::copy(body + frame::kPayloadOffset, body + end, payload.begin() + 1);
            injectFrame(0xA205, bodySequence(body), payload);
        }
        return ok;
    }
    std::vector<std::uint8_t> kept(std::uint16_t index) const
    {
        std::lock_guard lock(m_lock);
        const auto it = m_kept.find(index);
        return it != m_kept.end() ? it->second : std::vector<std::uint8_t>{};
    }
    // How many frames written so far hold the index.
    int framesWith(std::uint16_t index) const
    {
        int n = 0;
        for (const auto& frame : written()) {
            std::size_t at = 0;
            while (at + 2 <= frame.payload.size() && readLe16(&frame.payload[at]) != index)
                at += 2 + std::size_t(m_table.sizeOf(readLe16(&frame.payload[at])));
            n += at + 2 <= frame.payload.size() ? 1 : 0;
        }
        return n;
    }
    std::uint16_t silent = 0xFFFF;

private:
    opu::QCommandTable& m_table;
    mutable std::mutex m_lock;
    std::map<std::uint16_t, std::vector<std::uint8_t>> m_kept;
};

// The writer's trail: "w<seq>" for every frame written, "s<ms>" for every pause, in the order they happen.
class Trail
{
public:
    void add(std::string event)
    {
        std::lock_guard lock(m_lock);
        m_events.push_back(std::move(event));
    }
    std::vector<std::string> events() const
    {
        std::lock_guard lock(m_lock);
        return m_events;
    }
    int count(const std::string& event) const
    {
        std::lock_guard lock(m_lock);
        return static_cast<int>(std::count(m_events.begin(), m_events.end(), event));
    }

private:
    mutable std::mutex m_lock;
    std::vector<std::string> m_events;
};

// Notes every frame on the trail; a frame's second send is its last (its reply removes it).
class TrailDevIo : public testkit::FakeDevIo
{
public:
    explicit TrailDevIo(Trail& trail)
        : m_trail(trail)
    {
    }
    bool write(const void* frame, int length) override
    {
        const std::uint16_t seq = bodySequence(static_cast<const std::uint8_t*>(frame) + frame::kSyncSize);
        m_trail.add("w" + std::to_string(seq));
        if (++m_sends[seq] == 2)
            GlobalDataCache::instance()->removeCommand(seq);
        return FakeDevIo::write(frame, length);
    }

private:
    Trail& m_trail;
    std::map<std::uint16_t, int> m_sends; // writer thread only
};

// Whether a thread other than the caller could take the pending lock now, as the listener thread does for a reply.
bool pendingLockFree()
{
    bool free = false;
    std::thread other([&free] {
        CriticalSection& lock = GlobalDataCache::instance()->pendingLock();
        free = lock.tryLock();
        if (free)
            lock.unlock();
    });
    other.join();
    return free;
}

// Notes on the trail, for every frame written, whether the pending lock was free meanwhile.
class LockWatchDevIo : public testkit::FakeDevIo
{
public:
    explicit LockWatchDevIo(Trail& trail)
        : m_trail(trail)
    {
    }
    bool write(const void* frame, int length) override
    {
        const std::uint16_t seq = bodySequence(static_cast<const std::uint8_t*>(frame) + frame::kSyncSize);
        m_trail.add("w" + std::to_string(seq) + (pendingLockFree() ? " free" : " held"));
        return FakeDevIo::write(frame, length);
    }

private:
    Trail& m_trail;
};

// Holds the writer in the pause after its second frame until release() (or its end).
class SecondGapGate
{
public:
    ~SecondGapGate() { release(); }
    CommandWriteThread::Sleep sleep()
    {
        return [this](int ms) {
            if (ms == CommandWriteThread::kFrameGapMs && ++m_gaps == 2)
                m_released.wait();
        };
    }
    void release()
    {
        if (!m_done.exchange(true))
            m_release.set_value();
    }

private:
    std::atomic<int> m_gaps{0};
    std::atomic<bool> m_done{false};
    std::promise<void> m_release;
    std::shared_future<void> m_released = m_release.get_future().share();
};

int sendsOf(const testkit::FakeDevIo& link, int seq)
{
    int n = 0;
    for (const auto& frame : link.written())
        n += frame.sequence == seq ? 1 : 0;
    return n;
}

std::vector<std::uint8_t> concatBytes(std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

Q_DECLARE_METATYPE(std::function<void(qCmdManager&, opu::QCommandTable&)>)

class TestWriteThread : public QObject
{
    Q_OBJECT

private:
    opu::QCommandTable m_table;
    testkit::FakeLinkState m_link;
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
        QElapsedTimer clock;
        clock.start();
        manager.readCmd(3);
        int seq = 0;
        {
            CriticalSectionLocker lock(m_cache->pendingLock());
            seq = m_cache->pendingLocked().front().sequence;
        }
        QTRY_COMPARE_WITH_TIMEOUT(errors.size(), 1, 5000);
        const qint64 elapsed = clock.elapsed();
        QVERIFY(capture.finish().contains(QStringLiteral("command write error! seq = %1 \n").arg(seq)));
        QCOMPARE(errors.at(0).at(0).toInt(), seq);
        // The real pauses: 13 passes of at least 5 + 50 ms before the one that gives up.
        QVERIFY2(elapsed >= 13 * (CommandWriteThread::kFrameGapMs + CommandWriteThread::kPassGapMs),
                 qPrintable(QString::number(elapsed)));
        QCOMPARE(m_cache->pendingCount(), 0);
        QTest::qWait(200); // no send after the one that gave up
        QCOMPARE(sendsOf(link, seq), CommandWriteThread::kMaxSends);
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
        QTest::qWait(200); // no send after the answer
        QCOMPARE(link.written().size(), std::size_t(3));
        QVERIFY(errors.isEmpty());
    }

    // The pacing of the line: 5 ms after every frame written, 50 ms after every pass, 100 ms while nothing is pending.
    void pacing()
    {
        Trail trail;
        TrailDevIo link(trail);
        opu::setCurrentDevIo(&link);
        for (std::uint16_t seq : {1, 2}) {
            const std::vector<std::uint8_t> body = testkit::bodyBytes(0xA202, seq, {3, 0});
            QVERIFY(m_cache->addCommand(body.data()));
        }
        CommandWriteThread* writer = nullptr;
        writer = new CommandWriteThread(nullptr, [&trail, &writer](int ms) {
            trail.add("s" + std::to_string(ms));
            if (trail.count("s100") == 2)
                writer->stop();
        });
        writer->start();
        QVERIFY(writer->waitForEnd(QDeadlineTimer(5000)));
        delete writer;
        QCOMPARE(trail.events(), (std::vector<std::string>{"w1", "s5", "w2", "s5", "s50", "w1", "s5", "w2", "s5", "s50",
                                                           "s100", "s100"}));
    }

    // A newer write that the controller acknowledged is never undone by the re-send of an older, unanswered frame
    // that wrote the same parameter.
    void olderFrameNeverRevertsNewerWrite_data()
    {
        QTest::addColumn<std::function<void(qCmdManager&, opu::QCommandTable&)>>("requests");
        QTest::addColumn<QString>("silent");  // the older frame holding it is never answered
        QTest::addColumn<QString>("checked"); // the parameter whose value must stay the newer one
        QTest::addColumn<int>("expected");

        QTest::newRow("push channel on, then off as a page leaves")
            << std::function<void(qCmdManager&, opu::QCommandTable&)>([](qCmdManager& m, opu::QCommandTable&) {
                   std::vector<unsigned short> list;
                   for (unsigned short i = 0; i < 16; ++i)
                       list.push_back(static_cast<unsigned short>(200 + i));
                   m.setFixSend(list, true, 12, 0);
                   m.setFixSend(list, false, 12, 0);
               })
            << QStringLiteral("fix_send_index[10]_0") << QStringLiteral("fix_send[0].send_frequency_0") << 0;
        QTest::newRow("a batched mapping, then one mapper alone")
            << std::function<void(qCmdManager&, opu::QCommandTable&)>([](qCmdManager& m, opu::QCommandTable& t) {
                   m.writeCmds(
                       {WriteItem::of(t.indexOf("g_config.system_command.mapper[COMMAND_AILERON]_0"), std::uint8_t(1)),
                        WriteItem::of(t.indexOf("g_config.system_command.mapper[COMMAND_D1]_0"), std::uint8_t(2))});
                   const std::uint8_t three = 3;
                   m.writeCmd("g_config.system_command.mapper[COMMAND_AILERON]_0", &three);
               })
            << QStringLiteral("g_config.system_command.mapper[COMMAND_D1]_0")
            << QStringLiteral("g_config.system_command.mapper[COMMAND_AILERON]_0") << 3;
    }
    void olderFrameNeverRevertsNewerWrite()
    {
        QFETCH(std::function<void(qCmdManager&, opu::QCommandTable&)>, requests);
        QFETCH(QString, silent);
        QFETCH(QString, checked);
        QFETCH(int, expected);
        ControllerDevIo link(m_table);
        link.silent = m_table.indexOf(silent.toStdString());
        opu::setCurrentDevIo(&link);
        qCmdManager manager;
        link.addListener(&manager);
        requests(manager, m_table);
        // The unanswered older frame (or its rest) goes out pass after pass until it is given up; the newer value
        // stands at the end, whether the older frame had gone out before the newer write came or not.
        QTRY_COMPARE_WITH_TIMEOUT(m_cache->pendingCount(), 0, 5000);
        QVERIFY(link.framesWith(link.silent) >= CommandWriteThread::kMaxSends);
        QCOMPARE(link.kept(m_table.indexOf(checked.toStdString())),
                 std::vector<std::uint8_t>{static_cast<std::uint8_t>(expected)});
        link.removeListener(&manager);
    }

    // A newer write of a parameter that an older frame, already sent, holds goes out only once that frame is answered
    // or given up: the older frame is never rebuilt (its other values would be applied a second time), and none of
    // its re-sends comes after the newer value.
    void newerWriteWaitsBehindOlderSentFrame()
    {
        ControllerDevIo link(m_table);
        const std::uint16_t aileron = m_table.indexOf("g_config.system_command.mapper[COMMAND_AILERON]_0");
        link.silent = m_table.indexOf("g_config.system_command.mapper[COMMAND_D1]_0");
        opu::setCurrentDevIo(&link);
        qCmdManager manager;
        link.addListener(&manager);
        QSignalSpy errors(&manager, &qCmdManager::writeCmdError);
        manager.writeCmds({WriteItem::of(aileron, std::uint8_t(1)), WriteItem::of(link.silent, std::uint8_t(2))});
        QTRY_VERIFY_WITH_TIMEOUT(link.framesWith(link.silent) >= 1, 3000);
        const std::uint8_t three = 3;
        manager.writeCmd(aileron, &three);

        QTRY_COMPARE_WITH_TIMEOUT(errors.size(), 1, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(m_cache->pendingCount(), 0, 3000);
        QCOMPARE(link.framesWith(link.silent), CommandWriteThread::kMaxSends); // the same frame, never rebuilt
        QCOMPARE(link.framesWith(aileron), CommandWriteThread::kMaxSends + 1);
        QCOMPARE(link.written().back().payload.size(), std::size_t(3)); // the newer write, last
        QCOMPARE(link.kept(aileron), std::vector<std::uint8_t>{3});
        link.removeListener(&manager);
    }

    // The listener thread takes the pending lock for every reply: the writer never holds it while it writes a frame
    // or pauses, and a frame answered meanwhile is not sent again in that pass.
    void pendingLockIsFreeWhileWritingOrPausing()
    {
        Trail trail;
        LockWatchDevIo link(trail);
        opu::setCurrentDevIo(&link);
        for (std::uint16_t seq : {1, 2, 3}) {
            const std::vector<std::uint8_t> body = testkit::bodyBytes(0xA202, seq, {3, 0});
            QVERIFY(m_cache->addCommand(body.data()));
        }
        CommandWriteThread writer(nullptr, [&trail](int ms) {
            const bool free = pendingLockFree();
            trail.add("s" + std::to_string(ms) + (free ? " free" : " held"));
            // The answer to the second frame arrives in the first gap.
            if (free && trail.count("s5 free") == 1)
                std::thread([] { GlobalDataCache::instance()->removeCommand(2); }).join();
        });
        writer.sendPending();
        QCOMPARE(trail.events(), (std::vector<std::string>{"w1 free", "s5 free", "w3 free", "s5 free", "s50 free"}));
        QCOMPARE(m_cache->pendingCount(), 2);
    }

    // On the real serial link: the controller answers both frames of a pass while the writer is held in its pause
    // after the second. Each answer is taken off the port and handled then, not once the pause ends; the hang-up
    // afterwards only ends the session (the bytes a hung-up port still holds are the listener's: test_serial_port).
    void answersAreHandledWhileTheWriterPauses()
    {
        testkit::PtyPair pty;
        QVERIFY(pty.isValid());
        opu::SimpleDevIo link;
        opu::setCurrentDevIo(&link);
        qCmdManager manager; // the reply path; its own writer stays out of the way
        manager.writeThread()->stop();
        QVERIFY(manager.writeThread()->waitForEnd(QDeadlineTimer(5000)));
        link.addListener(&manager);
        link.onCommDeviceArrival(pty.slaveName());
        QVERIFY(link.isOpen());
        manager.readCmd(3);
        manager.readCmd(4);
        std::vector<int> seqs;
        {
            CriticalSectionLocker lock(m_cache->pendingLock());
            for (const auto& command : m_cache->pendingLocked())
                seqs.push_back(command.sequence);
        }
        QCOMPARE(seqs.size(), std::size_t(2));

        SecondGapGate gate;
        CommandWriteThread writer(nullptr, gate.sleep());
        std::thread pass([&writer] { writer.sendPending(); });
        const auto joinPass = qScopeGuard([&] {
            gate.release();
            pass.join();
        });
        const std::vector<std::uint8_t> frames = concatBytes(
            testkit::frameBytes(0xA202, std::uint16_t(seqs[0]), {3, 0}),
            testkit::frameBytes(0xA202, std::uint16_t(seqs[1]), {4, 0}));
        QVERIFY(pty.receive(frames.size()) == frames);
        // One answer at a time: the second comes once the first was handled.
        QVERIFY(pty.send(testkit::frameBytes(0xA203, std::uint16_t(seqs[0]), {0})));
        QTRY_COMPARE_WITH_TIMEOUT(m_cache->pendingCount(), 1, 5000);
        QVERIFY(pty.send(testkit::frameBytes(0xA203, std::uint16_t(seqs[1]), {0})));
        QTRY_COMPARE_WITH_TIMEOUT(m_cache->pendingCount(), 0, 5000);
        pty.hangUp();
        QTRY_VERIFY_WITH_TIMEOUT(link.isBroken() || !link.isOpen(), 5000);
        link.removeListener(&manager);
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
        QTest::qWait(150); // no error and no further pass after the drop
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
        QTest::qWait(100); // nothing written after the destructor
        QCOMPARE(link.written().size(), std::size_t(35));
    }
};

QTEST_GUILESS_MAIN(TestWriteThread)
#include "test_write_thread.moc"
