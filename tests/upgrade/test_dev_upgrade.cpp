// The upload engine on the fake link, the tick driven by hand: entry, acknowledgements, re-sends, limits,
// verification and the end of an upload, as one table of scenarios; and the poll against a device thread.
#include "core/app_model.h"
#include "tests/kit/fake_dev_io.h"
#include "tests/kit/stdout_capture.h"
#include "upgrade/engine/dev_upgrade.h"
#include "upgrade/engine/upgrade_ids.h"

#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>

using namespace opu;
using testkit::WrittenFrame;
using Bytes = std::vector<std::uint8_t>;

namespace {

// True for the start, data and end commands of both sets, the direct ones and the CAN ones.
bool isLoadCommand(std::uint16_t id)
{
    using namespace upgradeid;
    return id == kLoadStart || id == kLoadData || id == kLoadEnd || id == kLoadStartCan || id == kLoadDataCan ||
           id == kLoadEndCan;
}

std::uint8_t swapped(std::uint8_t id)
{
    // Swaps the two nibbles, so module 3 reads 0x30 and module 1 reads 0x10.
    return static_cast<std::uint8_t>((id & 0x0F) << 4 | id >> 4);
}

Bytes imageOf(int length)
{
    Bytes image(static_cast<std::size_t>(length));
    for (int i = 0; i < length; ++i)
        image[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i * 13 + 1);
    return image;
}

// The engine on a fake link, and a device answering by hand.
struct Rig
{
    testkit::FakeDevIo link;
    // Declared after the link, so it is destroyed before the link it listens to.
    DevUpgrade engine;
    QSignalSpy errors{&engine, &DevUpgrade::upgradeError};
    QSignalSpy startChecks{&engine, &DevUpgrade::upgradeStartCheck};
    QSignalSpy checkResults{&engine, &DevUpgrade::upgradeCheckResult};
    std::uint8_t device;
    int type;
    Bytes image = imageOf(600); // three blocks: five commands

    Rig(std::uint8_t deviceId, int upgradeType)
        : device(deviceId)
        , type(upgradeType)
    {
        link.addListener(&engine);
        // Every scenario starts from a target already set for the row's device and type.
        engine.setTarget(deviceId, 0, upgradeType);
    }

    bool start() { return engine.startFromBuffer(reinterpret_cast<const char*>(image.data()), int(image.size()), 1); }
    // Calls the engine's timeout handler directly, with no real timer waits.
    void tick(int n = 1)
    {
        for (int i = 0; i < n; ++i)
            engine.handleTimeout();
    }
    void enter()
    {
        // A direct upload is entered by the USB loader state; a forwarded one by the loader report
        // naming the device with its nibbles swapped, 0x40 for device 4.
        link.injectFrame(upgradeid::kLoaderStateAck, 0,
                         {type == direct ? upgradeid::kUsbLoaderState : swapped(device)});
    }
    // Started, entered, and the start command sent by the second tick.
    void begin()
    {
        QVERIFY(start());
        enter();
        tick(2);
    }

    std::vector<WrittenFrame> withId(std::uint16_t id) const
    {
        std::vector<WrittenFrame> out;
        for (const auto& f : link.written())
            if (f.command == id)
                out.push_back(f);
        return out;
    }
    std::vector<WrittenFrame> loads() const
    {
        std::vector<WrittenFrame> out;
        for (const auto& f : link.written())
            if (isLoadCommand(f.command))
                out.push_back(f);
        return out;
    }
    std::vector<int> loadSequences() const
    {
        std::vector<int> out;
        for (const auto& f : loads())
            out.push_back(f.sequence);
        return out;
    }
    // Acknowledges the command last sent, with its id plus one and its sequence.
    void ack(std::uint8_t result = 0)
    {
        // Needs at least one load command written, as begin ensures.
        const WrittenFrame last = loads().back();
        link.injectFrame(static_cast<std::uint16_t>(last.command + 1), last.sequence, {result});
    }
    // Answers every command until the end command; then the verification data with verifyResult unless told not to.
    void runDevice(std::uint8_t endResult = 0, int verifyResult = 0)
    {
        // The guard of 100 answers stops a run that never ends.
        for (int guard = 0; guard < 100 && engine.isRunning(); ++guard) {
            const WrittenFrame last = loads().back();
            const bool isEnd = last.command == upgradeid::kLoadEnd || last.command == upgradeid::kLoadEndCan;
            ack(isEnd ? endResult : 0);
            if (isEnd)
                break;
        }
        // A verifyResult below zero sends no result; nor is one sent when no verification data
        // went out, as for a direct upload.
        if (verifyResult >= 0 && !withId(upgradeid::kVerifyData).empty())
            link.injectFrame(upgradeid::kVerifyResult, 0, {static_cast<std::uint8_t>(verifyResult)});
    }
    bool ended(std::uint8_t result) const
    {
        const UpgradeStatus s = engine.status();
        // All five must hold: an idle status, the result, 100 % progress, the engine stopped and
        // the app back to idle.
        return s.idle && s.result == result && s.progress == 100 && !engine.isRunning() &&
               qAppModel::instance()->appState() == qAppModel::Idle;
    }
};

using Script = std::function<void(Rig&)>;

} // namespace

// Lets Script be a column of the data table.
Q_DECLARE_METATYPE(Script)

class TestDevUpgrade : public QObject
{
    Q_OBJECT
private slots:
    void scenarios_data()
    {
        QTest::addColumn<int>("device");
        QTest::addColumn<int>("type");
        QTest::addColumn<Script>("script");

        QTest::newRow("forwarded to success") << 4 << int(forwarded) << Script([](Rig& r) {
            r.begin();
            // Ticks on the 600 ms grid: a coarse timer would send the first command up to 5 % early.
            QCOMPARE(r.engine.tickTimer()->timerType(), Qt::PreciseTimer);
            r.runDevice();
            QVERIFY(r.ended(1));
            // 600 bytes make blocks of 256, 256 and 88 bytes, so start, three data and end take
            // sequences 1 to 5.
            QCOMPARE(r.loadSequences(), (std::vector<int>{1, 2, 3, 4, 5}));
            const auto verify = r.withId(upgradeid::kVerifyData);
            QCOMPARE(verify.size(), std::size_t(1));
            Bytes expected(258, 0); // the target, then the last block with its zeros
            expected[0] = 4;
            // The last 88 image bytes go after the target byte and a zero byte; the rest of the
            // 258 stays zero.
            std::copy(r.image.begin() + 512, r.image.end(), expected.begin() + 2);
            QCOMPARE(verify[0].payload, expected);
            QCOMPARE(verify[0].sequence, std::uint16_t(0));
            QCOMPARE(r.startChecks.count(), 1);
            QCOMPARE(r.link.closeCount(), 0);
            // The port is closed on the tick after the end, not at the end itself.
            r.tick();
            QCOMPARE(r.link.closeCount(), 1);
            QVERIFY(!r.engine.tickTimer()->isActive());
        });
        QTest::newRow("direct to success, entered by the USB loader state") << 1 << int(direct) << Script([](Rig& r) {
            r.begin();
            r.runDevice();
            QVERIFY(r.ended(1));
            QCOMPARE(r.loadSequences(), (std::vector<int>{1, 2, 3, 4, 5}));
            QCOMPARE(r.loads().front().command, upgradeid::kLoadStart);
            // A direct upload sends no verification data.
            QVERIFY(r.withId(upgradeid::kVerifyData).empty());
        });
        QTest::newRow("direct entered by the loader's entry ack") << 1 << int(direct) << Script([](Rig& r) {
            QVERIFY(r.start());
            r.link.injectFrame(upgradeid::kEnterUpgradeAck, 0, {});
            r.tick(2);
            // The entry acknowledgement alone starts no load; only the loader's entry ack does.
            QVERIFY(r.loads().empty());
            r.link.injectFrame(upgradeid::kLoadEntryAck, 0, {});
            r.tick(2);
            QCOMPARE(r.loads().size(), std::size_t(1));
        });
        QTest::newRow("direct entered by a loader report naming it") << 1 << int(direct) << Script([](Rig& r) {
            QVERIFY(r.start());
            // 0x10 is module 1 with its nibbles swapped.
            r.link.injectFrame(upgradeid::kLoaderStateAck, 0, {0x10});
            r.tick(2);
            QCOMPARE(r.loads().size(), std::size_t(1));
        });
        QTest::newRow("lost ack re-sent with its sequence") << 2 << int(forwarded) << Script([](Rig& r) {
            r.begin();
            r.ack();
            r.tick();
            QCOMPARE(r.loadSequences(), (std::vector<int>{1, 2}));
            r.tick();
            // Without an ack, the next tick sends sequence 2 again rather than moving on.
            QCOMPARE(r.loadSequences(), (std::vector<int>{1, 2, 2}));
            r.runDevice();
            QVERIFY(r.ended(1));
            QCOMPARE(r.loadSequences(), (std::vector<int>{1, 2, 2, 3, 4, 5}));
        });
        QTest::newRow("start command sent 6 times") << 2 << int(forwarded) << Script([](Rig& r) {
            r.begin();
            r.tick(10);
            // After begin's first send, ten ticks bring the start command to six sends, one every
            // second tick.
            QCOMPARE(r.withId(upgradeid::kLoadStartCan).size(), std::size_t(6));
            QVERIFY(r.engine.isRunning());
            r.tick(2);
            // Two more ticks end the upload with result 0 instead of a seventh send.
            QVERIFY(r.ended(0));
            QCOMPARE(r.withId(upgradeid::kLoadStartCan).size(), std::size_t(6));
            r.tick();
            QCOMPARE(r.link.closeCount(), 1);
        });
        QTest::newRow("data command sent 7 times") << 2 << int(forwarded) << Script([](Rig& r) {
            r.begin();
            r.ack();
            r.tick(12);
            // The data command allows one send more than the start command: seven in twelve ticks.
            QCOMPARE(r.withId(upgradeid::kLoadDataCan).size(), std::size_t(7));
            QVERIFY(r.engine.isRunning());
            r.tick(2);
            QVERIFY(r.ended(0));
            QCOMPARE(r.withId(upgradeid::kLoadDataCan).size(), std::size_t(7));
        });
        QTest::newRow("no entry for 52 ticks") << 3 << int(forwarded) << Script([](Rig& r) {
            QVERIFY(r.start());
            r.tick(51);
            QVERIFY(r.engine.isRunning());
            // One query at the start and one per tick make 52 after 51 ticks.
            QCOMPARE(r.withId(upgradeid::kQueryLoaderState).size(), std::size_t(52));
            r.tick();
            // The next tick gives up with result 0, before any load command.
            QVERIFY(r.ended(0));
            QVERIFY(r.loads().empty());
            r.tick();
            QCOMPARE(r.link.closeCount(), 1);
        });
        QTest::newRow("loader report 0 repeats the entry") << 3 << int(forwarded) << Script([](Rig& r) {
            QVERIFY(r.start());
            QCOMPARE(r.withId(upgradeid::kEnterUpgrade).size(), std::size_t(1));
            r.link.injectFrame(upgradeid::kLoaderStateAck, 0, {0});
            // A loader report of 0 sends the entry again at once, without waiting for a tick.
            QCOMPARE(r.withId(upgradeid::kEnterUpgrade).size(), std::size_t(2));
            r.tick(3);
            QVERIFY(r.loads().empty());
            QVERIFY(r.engine.isRunning());
        });
        QTest::newRow("result 1 on data") << 7 << int(forwarded) << Script([](Rig& r) {
            r.begin();
            r.ack();
            r.ack(1);
            QVERIFY(r.ended(0));
            // The device's result comes with the error signal.
            QCOMPARE(r.errors.count(), 1);
            QCOMPARE(r.errors.at(0).at(0).toInt(), 1);
        });
        QTest::newRow("result 1 on end still sends the verification data") << 7 << int(forwarded) << Script([](Rig& r) {
            r.begin();
            r.runDevice(1, -1);
            QVERIFY(r.ended(0));
            // A failed end still sends the verification data, yet the upload ends with 0.
            QCOMPARE(r.withId(upgradeid::kVerifyData).size(), std::size_t(1));
            QCOMPARE(r.errors.count(), 1);
        });
        QTest::newRow("result 2 and 0xFF are accepted") << 7 << int(forwarded) << Script([](Rig& r) {
            r.begin();
            r.ack(2);
            r.ack(0xFF);
            r.runDevice();
            QVERIFY(r.ended(1));
        });
        // A verification result other than 0 fails the upload and comes with the check result
        // signal.
        QTest::newRow("verify not 0") << 9 << int(forwarded) << Script([](Rig& r) {
            r.begin();
            r.runDevice(0, 3);
            QVERIFY(r.ended(0));
            QCOMPARE(r.checkResults.count(), 1);
            QCOMPARE(r.checkResults.at(0).at(0).toInt(), 3);
        });
        QTest::newRow("acks of another kind, set or sequence are ignored") << 4 << int(forwarded) << Script([](Rig& r) {
            r.begin();
            r.link.injectFrame(upgradeid::kLoadDataCanAck, 1, {1});  // another kind
            r.link.injectFrame(upgradeid::kLoadStartAck, 1, {1});    // the other set
            r.link.injectFrame(upgradeid::kLoadStartCanAck, 7, {1}); // another sequence
            QVERIFY(r.engine.isRunning());
            QCOMPARE(r.engine.progress(), 0);
            QCOMPARE(r.errors.count(), 0);
            QCOMPARE(r.loads().size(), std::size_t(1));
            r.link.injectFrame(upgradeid::kLoadStartCanAck, 0, {0}); // sequence 0 names no command
            QCOMPARE(r.loadSequences(), (std::vector<int>{1, 2}));
            // One of five commands acknowledged gives 20 % progress.
            QCOMPARE(r.engine.progress(), 20);
            r.runDevice();
            QVERIFY(r.ended(1));
        });
        QTest::newRow("a loader report naming another module is no entry") << 4 << int(forwarded) << Script([](Rig& r) {
            QVERIFY(r.start());
            // 0x30 names module 3, so device 4 is not entered and counts no ack.
            r.link.injectFrame(upgradeid::kLoaderStateAck, 0, {swapped(3)});
            r.tick(4);
            QVERIFY(r.loads().empty());
            QVERIFY(!r.engine.hasAck());
            r.enter();
            r.tick(2);
            QCOMPARE(r.loads().size(), std::size_t(1));
        });
        QTest::newRow("verification only for the end command's ack") << 10 << int(forwarded) << Script([](Rig& r) {
            r.begin();
            // Sequence 1 is the start command's, not the end's, so no verification data goes out.
            r.link.injectFrame(upgradeid::kLoadEndCanAck, 1, {0});
            QVERIFY(r.withId(upgradeid::kVerifyData).empty());
            QCOMPARE(r.startChecks.count(), 0);
            r.link.injectFrame(upgradeid::kVerifyResult, 0, {0}); // before any verification data went out
            QVERIFY(r.engine.isRunning());
            QCOMPARE(r.checkResults.count(), 0);
            r.runDevice();
            QVERIFY(r.ended(1));
            QCOMPARE(r.withId(upgradeid::kVerifyData).size(), std::size_t(1));
        });
        QTest::newRow("one finish per upload") << 11 << int(forwarded) << Script([](Rig& r) {
            r.begin();
            r.runDevice(0, -1);
            QCOMPARE(r.startChecks.count(), 1);
            // Once finished, later verification results, finish signals and finishes leave result
            // 0.
            r.engine.finish(0); // the dialog gave up
            QVERIFY(r.ended(0));
            r.link.injectFrame(upgradeid::kVerifyResult, 0, {0});
            r.engine.onUpgradeFinished(0);
            r.engine.finish(1);
            QVERIFY(r.ended(0));
        });
        QTest::newRow("port closed after the entry fails at once") << 2 << int(forwarded) << Script([](Rig& r) {
            r.begin();
            r.ack();
            // A closed port after the entry ends the upload at once with 0.
            r.link.injectClosed();
            QVERIFY(r.ended(0));
        });
        QTest::newRow("port closed before the entry keeps waiting") << 2 << int(forwarded) << Script([](Rig& r) {
            QVERIFY(r.start());
            r.link.injectClosed();
            QVERIFY(r.engine.isRunning());
            const auto queries = r.withId(upgradeid::kQueryLoaderState).size();
            // A reopened port is asked for the loader state at once.
            r.link.injectOpened(); // asks at once
            QCOMPARE(r.withId(upgradeid::kQueryLoaderState).size(), queries + 1);
            r.enter();
            r.tick(2);
            r.runDevice();
            QVERIFY(r.ended(1));
        });
        QTest::newRow("a port opened since the finish stays open") << 2 << int(forwarded) << Script([](Rig& r) {
            r.begin();
            r.runDevice();
            QVERIFY(r.ended(1));
            r.link.injectOpened();
            r.tick();
            // The close only takes a port left open since the finish, and the timer stays stopped.
            QCOMPARE(r.link.closeCount(), 0);
            QVERIFY(!r.engine.tickTimer()->isActive());
        });
        QTest::newRow("an empty image is refused") << 2 << int(forwarded) << Script([](Rig& r) {
            // An empty buffer and a null one are both refused before anything is written.
            QVERIFY(!r.engine.startFromBuffer("", 0, 1));
            QVERIFY(!r.engine.startFromBuffer(nullptr, 10, 1));
            QVERIFY(r.link.written().empty());
            QVERIFY(r.engine.isIdle());
            QCOMPARE(qAppModel::instance()->appState(), int(qAppModel::Idle));
        });
        QTest::newRow("a start while an upload runs is refused") << 2 << int(forwarded) << Script([](Rig& r) {
            r.begin();
            r.ack();
            const auto written = r.link.written().size();
            r.image = imageOf(100);
            // The refused start leaves the upload on its 600-byte image; the 100-byte one would
            // have taken only three commands.
            QVERIFY(!r.start());
            QCOMPARE(r.link.written().size(), written);
            r.runDevice();
            QVERIFY(r.ended(1));
            QCOMPARE(r.loadSequences(), (std::vector<int>{1, 2, 3, 4, 5}));
        });
    }
    void scenarios()
    {
        QFETCH(int, device);
        QFETCH(int, type);
        QFETCH(Script, script);
        // Keeps the engine's output out of the test log.
        testkit::StdoutCapture quiet;
        // Each row gets its own rig.
        Rig rig(static_cast<std::uint8_t>(device), type);
        script(rig);
    }

    // A device thread acknowledging while the GUI thread ticks and polls: an idle engine always shows the final
    // result and full progress.
    void pollSeesOneSnapshot()
    {
        testkit::StdoutCapture quiet;
        Rig r(4, forwarded);
        // 40 blocks of 256 bytes: start, 40 data and end, 42 commands.
        r.image = imageOf(40 * 256);
        r.begin();
        std::atomic<bool> stop{false};
        std::thread thread([&] {
            std::uint16_t answered = 0;
            while (!stop.load()) {
                const auto loads = r.loads();
                // The device thread answers each new sequence once and stops after sending the
                // verification result.
                if (!loads.empty() && loads.back().sequence != answered) {
                    answered = loads.back().sequence;
                    r.link.injectFrame(static_cast<std::uint16_t>(loads.back().command + 1), answered, {0});
                }
                if (!r.withId(upgradeid::kVerifyData).empty()) {
                    r.link.injectFrame(upgradeid::kVerifyResult, 0, {0});
                    return;
                }
                std::this_thread::yield();
            }
        });
        // Stops and joins the thread on every way out, a failed check included.
        struct Joiner
        {
            std::atomic<bool>& stop;
            std::thread& thread;
            ~Joiner()
            {
                stop = true;
                thread.join();
            }
        } joiner{stop, thread};
        int lastProgress = 0;
        // Gives up after 20000 ms.
        QDeadlineTimer deadline(20000);
        for (int i = 0; !deadline.hasExpired(); ++i) {
            const UpgradeStatus s = r.engine.status();
            // Progress never goes back between polls.
            QVERIFY(s.progress >= lastProgress);
            lastProgress = s.progress;
            if (s.idle) {
                QCOMPARE(s.result, std::uint8_t(1));
                QCOMPARE(s.progress, 100);
                break;
            }
            // A few ticks race the acknowledgements; never enough to reach a send limit.
            if (i % 1000 == 0 && i <= 4000)
                r.engine.handleTimeout();
            // The verification result crosses to this thread.
            if (i % 100 == 0)
                QCoreApplication::processEvents();
        }
        // Once idle, the engine must stay ended with result 1.
        QVERIFY(r.ended(1));
    }
};

// No widgets are needed, so a core application suffices.
QTEST_GUILESS_MAIN(TestDevUpgrade)
#include "test_dev_upgrade.moc"
