// The command queue: one command at a time, acknowledged by command id, re-sent every 300 ms, given up after three
// re-sends.
#include "link/frame_codec.h"
#include "params/command_queue.h"
#include "tests/kit/fake_dev_io.h"
#include "tests/kit/stdout_capture.h"

#include <QSignalSpy>
#include <QTest>

#include <chrono>
#include <random>
#include <thread>

using opu::qCmdQueue;
using testkit::StdoutCapture;

namespace {

// A command owning a frame without payload.
class TestCommand : public opu::cmd_base_t
{
public:
    // The 34 passed to the base is the four sync bytes copied in first plus the 30 written at the
    // start of the body. The command id and the sequence number go into their fixed body offsets,
    // and the queue's current command reads the sequence back through bodySequence.
    TestCommand(std::uint16_t command, std::uint16_t seq)
        : cmd_base_t(34)
    {
        std::memcpy(m_frame.data(), frameSyncWord, 4);
        initFrameHeader(body());
        writeLe16(body(), 30);
        writeLe16(body() + frame::kSequenceOffset, seq);
        writeLe16(body() + frame::kCommandOffset, command);
    }
};

// Gives the sequence number of every frame the fake link recorded, in write order, so re-sends of
// one command show up as repeated numbers.
std::vector<int> writtenSequences(const testkit::FakeDevIo& link)
{
    std::vector<int> out;
    for (const auto& frame : link.written())
        out.push_back(frame.sequence);
    return out;
}

// Gives the first argument of each signal emission the spy recorded, as an int, in emission order.
QList<int> ints(const QSignalSpy& spy)
{
    QList<int> out;
    for (const auto& args : spy)
        out << args.at(0).toInt();
    return out;
}

} // namespace

class TestCommandQueue : public QObject
{
    Q_OBJECT

private slots:
    // A start on an empty queue does nothing, and a null command is refused. Once the queue has
    // started, a second start and any further add are both refused with a printed message. Only a
    // frame carrying the expected acknowledgement id ends the command.
    void idleAndBusyCalls()
    {
        testkit::FakeDevIo link;
        qCmdQueue queue;
        link.addListener(&queue);
        QSignalSpy finished(&queue, &qCmdQueue::queuefinished);
        queue.start(); // empty: nothing
        QVERIFY(!queue.isStarted());
        QVERIFY(!queue.addCommand(nullptr, 1));
        // The second argument is the id of the frame that acknowledges this command. Here 0x0A01
        // is written and 0x0A02 is the reply that ends it.
        QVERIFY(queue.addCommand(new TestCommand(0x0A01, 1), 0x0A02));
        QCOMPARE(bodySequence(queue.lastCommand()->body()), 1);
        queue.start();
        QVERIFY(queue.isStarted());
        // Capture starts only after the successful start, so just the two refusal lines are caught
        // and compared verbatim.
        StdoutCapture capture;
        queue.start();
        auto* late = new TestCommand(0x0A01, 2);
        QVERIFY(!queue.addCommand(late, 0x0A02));
        // A refused command is not taken by the queue, so the test still owns it and deletes it.
        delete late;
        QCOMPARE(capture.finish(),
                 QStringLiteral("Cmmand Queue already started!\nCmmand Queue already started! not add\n"));
        // An acknowledgement of another id changes nothing.
        link.injectFrame(0x0A03, 1, {});
        QVERIFY(queue.isStarted());
        // The matching id finishes the only command. This gives one finished signal with true, and
        // afterwards no current command is left.
        link.injectFrame(0x0A02, 1, {});
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.at(0).at(0).toBool(), true);
        QCOMPARE(queue.lastCommand(), nullptr);
    }

    // Three commands are acknowledged one after another. The position goes 1, 2, 3, each command
    // is written exactly once in order, and the run reports success.
    void acknowledgedInOrder()
    {
        testkit::FakeDevIo link;
        qCmdQueue queue;
        link.addListener(&queue);
        QSignalSpy positions(&queue, &qCmdQueue::posChanged);
        QSignalSpy finished(&queue, &qCmdQueue::queuefinished);
        for (std::uint16_t i = 1; i <= 3; ++i)
            queue.addCommand(new TestCommand(0x0A01, i), static_cast<std::uint16_t>(0x0B00 + i));
        // Capture begins before start so that the success line printed after the last
        // acknowledgement is caught.
        StdoutCapture capture;
        queue.start();
        for (std::uint16_t i = 1; i <= 3; ++i)
            link.injectFrame(static_cast<std::uint16_t>(0x0B00 + i), 0, {});
        QCOMPARE(ints(positions), (QList<int>{1, 2, 3}));
        QCOMPARE(finished.size(), 1);
        QVERIFY(finished.at(0).at(0).toBool());
        QCOMPARE(writtenSequences(link), (std::vector<int>{1, 2, 3}));
        QVERIFY(capture.finish().contains(QStringLiteral("All process success!\n")));
        // Waiting longer than the 300 ms re-send interval shows that no timer is left to write a
        // fourth frame.
        QTest::qWait(400); // the timer has stopped: nothing more is written
        QCOMPARE(link.written().size(), std::size_t(3));
    }

    // Never acknowledged: written at the start and at three expiries, given up at the fourth; the run fails.
    void givenUpCommandFailsTheRun()
    {
        testkit::FakeDevIo link;
        qCmdQueue queue;
        link.addListener(&queue);
        QSignalSpy positions(&queue, &qCmdQueue::posChanged);
        QSignalSpy finished(&queue, &qCmdQueue::queuefinished);
        queue.addCommand(new TestCommand(0x0A01, 1), 0x0B01);
        queue.addCommand(new TestCommand(0x0A01, 2), 0x0B02);
        queue.start();
        // Position 1 comes once the first command is given up, which takes four 300 ms expiries,
        // about 1.2 s. That is well inside the 3 s timeout.
        QTRY_COMPARE_WITH_TIMEOUT(positions.size(), 1, 3000);
        // Sequence 1 appears four times: the first write at start, then three re-sends. The second
        // command is then written once.
        QCOMPARE(writtenSequences(link), (std::vector<int>{1, 1, 1, 1, 2}));
        // The second is acknowledged; the run still does not succeed.
        link.injectFrame(0x0B02, 0, {});
        // A given-up command still advances the position. A single given-up command makes the
        // finished result false even though every later one was acknowledged.
        QCOMPARE(ints(positions), (QList<int>{1, 2}));
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.at(0).at(0).toBool(), false);
    }

    // After the first command is acknowledged, closing the link fails the run. The printed error
    // names the pending position and its acknowledgement id, and the queue stops and is cleared.
    void closedPortFailsTheRun()
    {
        testkit::FakeDevIo link;
        qCmdQueue queue;
        link.addListener(&queue);
        QSignalSpy finished(&queue, &qCmdQueue::queuefinished);
        queue.addCommand(new TestCommand(0x0A01, 1), 0x0B01);
        queue.addCommand(new TestCommand(0x0A01, 2), 0x0B02);
        queue.start();
        link.injectFrame(0x0B01, 0, {});
        StdoutCapture capture;
        link.injectClosed();
        QCOMPARE(capture.finish(), QStringLiteral("cmd queue error! pos = 2,ACK_ID = 0x0B02\n"));
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.at(0).at(0).toBool(), false);
        QVERIFY(!queue.isStarted());
        QCOMPARE(queue.lastCommand(), nullptr);
    }

    // Acknowledgements on another thread race the give-up timer: each command is acknowledged or given up, once.
    void acknowledgementRacesGiveUp()
    {
        testkit::FakeDevIo link;
        qCmdQueue queue;
        link.addListener(&queue);
        // Signals from the listener thread reach this thread queued, as they reach the windows.
        QList<int> positions;
        QList<bool> results;
        connect(&queue, &qCmdQueue::posChanged, this, [&positions](int p) { positions << p; });
        connect(&queue, &qCmdQueue::queuefinished, this, [&results](bool ok) { results << ok; });
        constexpr int n = 6;
        for (int i = 0; i < n; ++i)
            queue.addCommand(new TestCommand(0x0A01, static_cast<std::uint16_t>(i)),
                             static_cast<std::uint16_t>(0x0C00 + i));
        queue.start();
        std::thread listener([&link] {
            // The fixed seed makes the delays, each 200 to 899 ms, the same on every run.
            std::mt19937 random(7);
            for (int i = 0; i < n; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(200 + random() % 700));
                link.injectFrame(static_cast<std::uint16_t>(0x0C00 + i), 0, {});
            }
        });
        // The run of six commands can last several seconds, hence the 10 s timeout.
        QTRY_COMPARE_WITH_TIMEOUT(results.size(), 1, 10000);
        listener.join();
        QTest::qWait(100); // no second result
        QCOMPARE(results.size(), 1);
        // Each of the six positions is reported exactly once, whether its command was acknowledged
        // or given up.
        QCOMPARE(positions, (QList<int>{1, 2, 3, 4, 5, 6}));
        // The lambdas capture the two local lists by reference. Disconnecting here keeps them from
        // being called after those lists are destroyed, since the queue outlives them.
        disconnect(&queue, nullptr, this, nullptr);
    }
};

// A GUI-less application still runs the event loop that the timers and queued signals need.
QTEST_GUILESS_MAIN(TestCommandQueue)
#include "test_command_queue.moc"
