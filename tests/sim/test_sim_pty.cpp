/*
 * Runs sim::Simulator inside the test process on a thread of its own, and plays the program's end
 * of the port through PeerPort. The simulator builds a device tree of USB attributes and tty
 * links, plus a link at a chosen path, all pointing at its pseudo-terminal. The tests check
 * several behaviours: these follow replug and unplug; writes, reads and module queries are
 * answered in order; a write to a channel slot starts periodic pushes; a reopened port starts a
 * new session; a stall refuses bytes; and console commands given from the test thread reach the
 * controller. RunningSimulator::start must succeed before its simulator is used.
 */
#include "link/frame_codec.h"
#include "link/receive_buffer.h"
#include "sim/simulator.h"
#include "tests/kit/frame_builder.h"
#include "tests/sim/sim_test_support.h"

#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <fstream>

using namespace simtest;
namespace fs = std::filesystem;
namespace cmd = sim::cmd;

namespace {

std::string readText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // A missing file reads as an empty string.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

sim::SimulatorOptions options(const QTemporaryDir& dir)
{
    // Uses the fixture table with the pilot off, and places the tree and the outside link in the
    // test's temporary folder.
    sim::SimulatorOptions o;
    o.table = parseTableText(fixtureTable());
    o.controller.pilot = false;
    o.tree.root = dir.filePath("tree").toStdString();
    o.linkPath = dir.filePath("link").toStdString();
    return o;
}

// A simulator on its own thread, with a device tree and a link in a folder of its own.
struct RunningSimulator
{
    bool start()
    {
        // init reports why it failed through the string; start runs only after init has succeeded.
        std::string error;
        if (!simulator.init(&error)) {
            qWarning("%s", error.c_str());
            return false;
        }
        simulator.start();
        return true;
    }

    // dir is declared before simulator, so it exists when options(dir) takes its paths, and it is
    // removed only after the simulator has been destroyed.
    QTemporaryDir dir;
    sim::Simulator simulator{options(dir)};
};

// Returns the first reply with the command, or nullptr. The pointer points into frames and is
// valid only while that vector lives.
const Reply* find(const std::vector<Reply>& frames, std::uint16_t command)
{
    for (const Reply& r : frames) {
        if (r.command == command)
            return &r;
    }
    return nullptr;
}

} // namespace

class TestSimPty : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { testkit::useBuildSeed(); }

    void deviceTreeAndLinksFollowThePlug()
    {
        RunningSimulator running;
        QVERIFY(running.start());
        sim::Simulator& simulator = running.simulator;
        const QTemporaryDir& dir = running.dir;

        const fs::path root = dir.filePath("tree").toStdString();
        const fs::path usb = root / "sys/devices/usb1/1-1";
        const std::string pty = simulator.ptyPath();
        // rfind at position 0 can only match at the start, so this is a prefix test.
        QVERIFY(pty.rfind("/dev/pts/", 0) == 0);
        QCOMPARE(readText(usb / "idVendor"), std::string("0483\n"));
        QCOMPARE(readText(usb / "idProduct"), std::string("5740\n"));
        QCOMPARE(readText(usb / "product"), std::string("ZUD USB Virtual COM\n"));
        QCOMPARE(readText(usb / "busnum"), std::string("1\n"));
        QCOMPARE(readText(usb / "devnum"), std::string("5\n"));
        QCOMPARE(readText(usb / "devpath"), std::string("1\n"));
        QCOMPARE(readText(usb / "1-1:1.0/interface"), std::string("ZUD USB Virtual COM\n"));
        QVERIFY(fs::is_directory(usb / "1-1:1.0/tty/ttyACM0"));
        const fs::path device = root / "sys/class/tty/ttyACM0/device";
        // The tty's device link is relative; canonical resolves both sides to prove that it
        // reaches the interface folder.
        QCOMPARE(fs::read_symlink(device).string(), std::string("../../../devices/usb1/1-1/1-1:1.0"));
        QCOMPARE(fs::canonical(device), fs::canonical(usb / "1-1:1.0"));
        QCOMPARE(fs::read_symlink(root / "dev/ttyACM0").string(), pty);
        QCOMPARE(fs::read_symlink(dir.filePath("link").toStdString()).string(), pty);
        QCOMPARE(simulator.devicePath(), (root / "dev/ttyACM0").string());

        PeerPort peer;
        QVERIFY(peer.open(simulator.devicePath()));

        // Plugged in again: a new port and the next device number; the open port hangs up.
        const std::string answer = simulator.command("replug");
        QVERIFY2(answer.rfind("ok plugged /dev/pts/", 0) == 0, answer.c_str());
        QVERIFY(peer.hungUp());
        // The device number moves from 5 to 6 on replug.
        QCOMPARE(readText(usb / "devnum"), std::string("6\n"));
        QCOMPARE(fs::read_symlink(root / "dev/ttyACM0").string(), simulator.ptyPath());
        QCOMPARE(fs::read_symlink(dir.filePath("link").toStdString()).string(), simulator.ptyPath());

        QCOMPARE(simulator.command("unplug"), std::string("ok unplugged"));
        // Unplugging removes the tty links, the USB device folder and the outside link, and leaves
        // the pty path empty.
        QVERIFY(!fs::exists(fs::symlink_status(root / "dev/ttyACM0")));
        QVERIFY(!fs::exists(fs::symlink_status(root / "sys/class/tty/ttyACM0")));
        QVERIFY(!fs::exists(usb));
        QVERIFY(!fs::exists(fs::symlink_status(dir.filePath("link").toStdString())));
        QVERIFY(!simulator.isPlugged());
        QCOMPARE(simulator.ptyPath(), std::string());
    }

    void answersAndPushesOverThePty()
    {
        RunningSimulator running;
        QVERIFY(running.start());
        sim::Simulator& simulator = running.simulator;

        PeerPort peer;
        QVERIFY(peer.open(simulator.devicePath()));
        // Parameter indices used below: 33 is written and read back, and 4, 11 and 13 are the
        // slot, frequency and size of channel 0.
        const std::uint16_t scale = 33, slot0 = 4, frequency0 = 11, size0 = 13, mode = 17;
        // Three requests go out in one send. The replies come back in request order, and the
        // module-information reply is 63 bytes long.
        QVERIFY(peer.send(cat({testkit::frameBytes(cmd::kWrite, 1, cat({le16(scale), le16(120)})),
                               testkit::frameBytes(cmd::kRead, 2, le16(scale)),
                               testkit::frameBytes(cmd::kModuleInfo, 3, Bytes{1, 0})})));
        auto frames = peer.collect(3);
        QCOMPARE(frames.size(), std::size_t(3));
        QCOMPARE(int(frames[0].command), cmd::kWrite + 1);
        QCOMPARE(frames[1].records, cat({le16(scale), le16(120)}));
        QCOMPARE(int(frames[2].length), 63);

        // Channel 0 at 20 frames a second.
        QVERIFY(peer.send(testkit::frameBytes(
            cmd::kWrite, 4, cat({le16(slot0), le16(mode), le16(frequency0), Bytes{20}, le16(size0), Bytes{1}}))));
        frames = peer.collect(9);
        QVERIFY(find(frames, cmd::kWrite + 1));
        int pushes = 0;
        for (const Reply& r : frames)
            pushes += r.command == cmd::kPushedValues && r.records == cat({le16(mode), Bytes{1}});
        // Every frame but the acknowledgement is a push (a loaded reader may take in more than it waited for).
        QCOMPARE(pushes, int(frames.size()) - 1);
        // Nine frames at 20 a second mean at least eight pushes after the acknowledgement.
        QVERIFY(pushes >= 8);
    }

    void reopenedPortStartsAFreshSession()
    {
        RunningSimulator running;
        QVERIFY(running.start());
        sim::Simulator& simulator = running.simulator;
        const std::uint16_t scale = 33;
        // Sequence 5 with value 80 is sent again after the reopen and must be applied as new, not
        // answered as a repeat of sequence 5.
        const Bytes first = testkit::frameBytes(cmd::kWrite, 5, cat({le16(scale), le16(80)}));

        PeerPort peer;
        QVERIFY(peer.open(simulator.devicePath()));
        QVERIFY(peer.send(first));
        QVERIFY(peer.send(testkit::frameBytes(cmd::kWrite, 6, cat({le16(scale), le16(90)}))));
        QCOMPARE(peer.collect(2).size(), std::size_t(2));
        peer.close();
        // Waiting until the simulator sees the port closed makes the reopen a new session;
        // reopening earlier could land in the old one.
        QTRY_VERIFY_WITH_TIMEOUT(!simulator.peerPresent(), kTimeoutMs);

        // A restarted program counts its sequence numbers from the start again: its first write is new.
        QVERIFY(peer.open(simulator.devicePath()));
        QTRY_VERIFY_WITH_TIMEOUT(simulator.peerPresent(), kTimeoutMs);
        QVERIFY(peer.send(first));
        const auto frames = peer.collect(1);
        QCOMPARE(frames.size(), std::size_t(1));
        QCOMPARE(frames[0].records, cat({le16(scale), le16(80)}));
    }

    // A stalled port takes nothing the program sends, also after the program opens it again, until the stall ends or
    // is called off; the controller then answers as before.
    void stalledPortTakesNothingUntilTheStallEnds()
    {
        RunningSimulator running;
        QVERIFY(running.start());
        sim::Simulator& simulator = running.simulator;
        PeerPort peer;
        QVERIFY(peer.open(simulator.devicePath()));
        const Bytes query = testkit::frameBytes(cmd::kModuleInfo, 1, Bytes{1, 0});
        // A stall of 0 ms is refused; only a length in milliseconds or "off" is taken.
        QVERIFY(simulator.command("stall 0").rfind("error: usage: stall MS|off", 0) == 0);

        QCOMPARE(simulator.command("stall 10000"), std::string("ok port stalled for 10000 ms"));
        // While the port is stalled, the send itself fails.
        QVERIFY(!peer.send(query));
        QCOMPARE(simulator.command("stall off"), std::string("ok port takes bytes again"));
        QVERIFY(peer.send(query));
        QCOMPARE(peer.collect(1).size(), std::size_t(1));

        QCOMPARE(simulator.command("stall 400"), std::string("ok port stalled for 400 ms"));
        QVERIFY(!peer.send(query));
        // The stall survives reopening the port; qWaitFor retries the send until the 400 ms have
        // run out.
        QVERIFY(peer.open(simulator.devicePath()));
        QVERIFY(!peer.send(query));
        QVERIFY(QTest::qWaitFor([&] { return peer.send(query); }, kTimeoutMs));
        QCOMPARE(peer.collect(1).size(), std::size_t(1));
    }

    void commandsFromAnotherThreadReachTheController()
    {
        RunningSimulator running;
        QVERIFY(running.start());
        sim::Simulator& simulator = running.simulator;
        PeerPort peer;
        QVERIFY(peer.open(simulator.devicePath()));

        QCOMPARE(simulator.command("status 3 on"), std::string("ok status bit 3 on"));
        QVERIFY(peer.send(testkit::frameBytes(cmd::kRead, 1, le16(1))));
        auto frames = peer.collect(1);
        QCOMPARE(frames.size(), std::size_t(1));
        // Bit 3 by hand; bits 4 and 5 for the power module on the bus; bits 14 to 18 because the resting sticks stand
        // at the centre.
        QCOMPARE(frames[0].records, cat({le16(1), Bytes{0x38, 0xC0, 0x07, 0, 0, 0, 0, 0}}));

        QCOMPARE(simulator.command("fault read silent=on"), std::string("ok read: silent=on"));
        QVERIFY(peer.send(testkit::frameBytes(cmd::kRead, 2, le16(1))));
        // With reads silenced, the read gets no reply within 300 ms.
        QVERIFY(peer.collect(1, 300).empty());
        QVERIFY(simulator.command("bogus").rfind("error: unknown command", 0) == 0);

        // Unplugged, the port hangs up; plugged again, a new port answers.
        QCOMPARE(simulator.command("unplug"), std::string("ok unplugged"));
        QVERIFY(peer.hungUp());
        QVERIFY(simulator.command("plug").rfind("ok plugged", 0) == 0);
        // Plugging in again creates a new pseudo-terminal, so the peer opens the device path anew.
        QVERIFY(peer.open(simulator.devicePath()));
        QVERIFY(peer.send(testkit::frameBytes(cmd::kModuleInfo, 3, Bytes{2, 0})));
        QCOMPARE(peer.collect(1).size(), std::size_t(1));
    }
};

QTEST_GUILESS_MAIN(TestSimPty)
#include "test_sim_pty.moc"
