/*
 * Exercises the simulator's firmware loader over its port. A forwarded upload names a module and
 * runs these steps: entry, loader-state queries until the module is in its loader, a start with
 * the length, numbered data blocks, an end, and a verification of the last block. The direct set
 * is used while the main controller is in its USB loader. After each upload the test reads the
 * loader's records and the image and text files it writes. Once the port is closed and reopened,
 * it also reads the loader state and the version in module information. Fault knobs, given as
 * console commands, act on data blocks, entry, verification and the plug. Rig holds the simulator,
 * folder and peer that all of this shares.
 */
#include "link/frame_codec.h"
#include "sim/simulator.h"
#include "tests/kit/frame_builder.h"
#include "tests/sim/sim_test_support.h"

#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <fstream>

using namespace simtest;
namespace fs = std::filesystem;
namespace up = sim::upload;

namespace {

constexpr std::uint8_t kLed = sim::ModuleLed;

std::string readText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// 1000 bytes (the last block short) holding a whole good frame, sync word and all, across a block boundary.
Bytes imageWithFrameInside()
{
    // Fills the image with the byte pattern i * 7 + 3, wrapping at 256. The end value 1024 for
    // four blocks shows that blocks are 256 bytes, so the frame placed at offset 240 crosses the
    // first block boundary.
    Bytes image(1000);
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<std::uint8_t>(i * 7 + 3);
    const Bytes inner = testkit::frameBytes(sim::cmd::kModuleInfo, 9, Bytes{1, 0});
    std::copy(inner.begin(), inner.end(), image.begin() + 240);
    return image;
}

Bytes blockOf(const Bytes& image, std::size_t index)
{
    // Each block is a full kBlockSize and is zero-filled past the image end: block 3 holds bytes
    // 768 to 999 followed by 24 zeros.
    Bytes block(up::kBlockSize, 0);
    const std::size_t from = index * up::kBlockSize;
    std::copy(image.begin() + static_cast<std::ptrdiff_t>(from),
              image.begin() + static_cast<std::ptrdiff_t>(std::min(image.size(), from + up::kBlockSize)),
              block.begin());
    return block;
}

std::size_t blockCount(const Bytes& image)
{
    // Rounds up: (1000 + 255) / 256 = 4.
    return (image.size() + up::kBlockSize - 1) / up::kBlockSize;
}

// A simulator with a device tree and an image folder, and the program's end of its port.
struct Rig
{
    Rig()
    {
        sim::SimulatorOptions o;
        o.table = parseTableText(fixtureTable());
        o.controller.pilot = false;
        o.tree.root = dir.filePath("tree").toStdString();
        o.imageDir = dir.filePath("images").toStdString();
        simulator = std::make_unique<sim::Simulator>(std::move(o));
        std::string error;
        started = simulator->init(&error);
        if (started)
            simulator->start();
        // opened is false when init failed or the port did not open; each test checks it before
        // anything else.
        opened = started && peer.open(simulator->devicePath());
        command("loader-delay 0");
        command("upload-version 1 1.0.9.9");
        command("upload-version 4 1.0.9.9");
    }

    std::string command(const std::string& line) { return simulator->command(line); }

    std::vector<Reply> ask(std::uint16_t command, std::uint16_t sequence, const Bytes& payload, std::size_t count = 1,
                           int timeoutMs = kTimeoutMs)
    {
        // The send result is not checked; a lost send shows up as fewer replies than count.
        peer.send(testkit::frameBytes(command, sequence, payload));
        return peer.collect(count, timeoutMs);
    }

    // The loader-state reply to the nth query that names the module, or 0 when none of `queries` does.
    int queriesUntilEntered(std::uint8_t module, int queries)
    {
        for (int n = 1; n <= queries; ++n) {
            // Each query names the module with sequence 0 and compares the result byte with
            // loaderStateOf(module).
            const auto r = ask(sim::cmd::kLoaderState, 0, Bytes{module, 0});
            if (!r.empty() && r[0].result == sim::loaderStateOf(module))
                return n;
        }
        return 0;
    }

    std::vector<sim::UploadRecord> records()
    {
        std::vector<sim::UploadRecord> out;
        // The records are copied inside simulator->call, and that copy is what is returned.
        simulator->call([&] { out = simulator->loader().records(); });
        return out;
    }

    // The device number in the tree, or -1 while the device is away.
    int devnum()
    {
        const std::string text = readText(dir.filePath("tree/sys/devices/usb1/1-1/devnum").toStdString());
        // A missing devnum file reads as empty, giving -1; "5\n" parses as 5.
        return text.empty() ? -1 : std::stoi(text);
    }

    // The program lets go of the port; the device comes back under the next number.
    bool closeAndReopen()
    {
        const int before = devnum();
        peer.close();
        // Waits for the device number to rise by one and the device to be plugged in before
        // opening the new port.
        if (!QTest::qWaitFor([&] { return devnum() == before + 1 && simulator->isPlugged(); }, kTimeoutMs))
            return false;
        return peer.open(simulator->devicePath());
    }

    QTemporaryDir dir;
    std::unique_ptr<sim::Simulator> simulator;
    PeerPort peer;
    bool started = false;
    bool opened = false;
};

Bytes startCan(std::uint8_t module, std::uint32_t length)
{
    // The payload is the module, a zero byte, then the 32-bit little-endian length; endForwarded
    // reuses the same layout for the end value.
    return cat({Bytes{module, 0}, le32(length)});
}

Bytes dataCan(std::uint8_t module, const Bytes& block)
{
    // The block follows a leading 1 and the module with its zero byte.
    return cat({Bytes{1, module, 0}, block});
}

// Enters the module's loader and sends the start command and the image's blocks; each acknowledged with its sequence.
void sendForwarded(Rig& rig, std::uint8_t module, const Bytes& image)
{
    const auto entry = rig.ask(up::kEnter, 0, Bytes{module, 0, 0, 0, 0, 0});
    QCOMPARE(entry.size(), std::size_t(1));
    QCOMPARE(int(entry[0].command), 0x0FA1);
    // With the delay at 0, the first loader-state query must already show the module entered.
    QCOMPARE(rig.queriesUntilEntered(module, 5), 1);
    std::uint16_t sequence = 1;
    // The start carries sequence 1, and the blocks then take 2 upward, which is 2 to 5 for 1000
    // bytes.
    const auto start = rig.ask(up::kStartCan, sequence, startCan(module, static_cast<std::uint32_t>(image.size())));
    QCOMPARE(start.size(), std::size_t(1));
    QCOMPARE(int(start[0].command), 0x0FA3);
    QCOMPARE(int(start[0].sequence), 1);
    for (std::size_t b = 0; b < blockCount(image); ++b) {
        const auto ack = rig.ask(up::kDataCan, ++sequence, dataCan(module, blockOf(image, b)));
        QCOMPARE(ack.size(), std::size_t(1));
        QCOMPARE(int(ack[0].command), 0x0FA5);
        QCOMPARE(int(ack[0].sequence), int(sequence));
        QCOMPARE(int(ack[0].result), 0);
    }
}

// The end command and the verification exchange; returns the verification result.
int endForwarded(Rig& rig, std::uint8_t module, const Bytes& image, std::uint16_t sequence)
{
    const auto k = static_cast<std::uint32_t>(blockCount(image));
    // The end value counts whole blocks, 4 * 256 = 1024, not the 1000-byte length. The
    // verification then sends the last block zero-padded, exactly as it was sent.
    const auto end = rig.ask(up::kEndCan, sequence, startCan(module, k * up::kBlockSize));
    // -1 marks a missing or wrong reply, as distinct from any result the loader returns.
    if (end.size() != 1 || end[0].command != 0x0FA7)
        return -1;
    const auto verify = rig.ask(up::kVerifyData, 0, cat({Bytes{module, 0}, blockOf(image, k - 1)}));
    if (verify.size() != 1 || verify[0].command != 0x0FA9)
        return -1;
    return verify[0].result;
}

} // namespace

class TestSimUpload : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { testkit::useBuildSeed(); }

    // Blocks holding a whole frame of their own reach the loader intact; the record and its files equal the image,
    // and the closed port brings the module back under a new device number running the version given.
    void forwardedUploadLeavesACompleteRecordAndANewVersion()
    {
        Rig rig;
        QVERIFY(rig.opened);
        const Bytes image = imageWithFrameInside();
        sendForwarded(rig, kLed, image);
        // Sequence 6 follows the four data blocks at 2 to 5.
        QCOMPARE(endForwarded(rig, kLed, image, 6), 0);

        const auto records = rig.records();
        QCOMPARE(records.size(), std::size_t(1));
        const sim::UploadRecord& r = records[0];
        QCOMPARE(int(r.target), int(kLed));
        QVERIFY(r.forwarded);
        QCOMPARE(r.length, std::uint32_t(1000));
        QCOMPARE(r.payload(), image);
        // There is one sequence and one flag per block, and the end value and the padded last
        // block are kept exactly as sent.
        QCOMPARE(r.sequences, (std::vector<std::uint16_t>{2, 3, 4, 5}));
        QCOMPARE(r.flags, (Bytes{1, 1, 1, 1}));
        QCOMPARE(r.endValue, std::uint32_t(1024));
        QCOMPARE(r.verifyBlock, blockOf(image, 3));
        QCOMPARE(r.duplicates, 0);
        QCOMPARE(r.gaps, 0);
        QVERIFY(r.complete);
        const fs::path images = rig.dir.filePath("images").toStdString();
        // The files are named for the first upload and for module 4.
        const std::string bin = readText(images / "upload-1-module-4.bin");
        QCOMPARE(Bytes(bin.begin(), bin.end()), image);
        QVERIFY(readText(images / "upload-1-module-4.txt").find("complete=yes\n") != std::string::npos);

        QVERIFY(rig.closeAndReopen());
        // After the reopen the module has left its loader, and its module information reports the
        // new version at bytes 12 to 15.
        QCOMPARE(rig.queriesUntilEntered(kLed, 1), 0);
        const auto info = rig.ask(sim::cmd::kModuleInfo, 1, Bytes{kLed, 0});
        QCOMPARE(info.size(), std::size_t(1));
        QCOMPARE(readLe32(info[0].records.data() + 12), *sim::parseVersion("1.0.9.9"));
    }

    void usbLoaderTakesTheDirectSet()
    {
        Rig rig;
        QVERIFY(rig.opened);
        QCOMPARE(rig.command("usb-loader on"), std::string("ok main controller in its USB loader"));
        const Bytes image = imageWithFrameInside();
        auto r = rig.ask(sim::cmd::kLoaderState, 0, Bytes{1, 0});
        // In the USB loader, module 1's state reads 0xFE, and the direct commands are answered as
        // 0x0243, 0x0234, 0x0236 and 0x0241.
        QCOMPARE(int(r.at(0).result), 0xFE);
        r = rig.ask(up::kEnter, 0, Bytes{1, 0, 0, 0, 0, 0});
        QCOMPARE(int(r.at(0).command), 0x0243);
        std::uint16_t sequence = 1;
        // The direct start carries only the 32-bit length, with no module.
        r = rig.ask(up::kStart, sequence, le32(1000));
        QCOMPARE(int(r.at(0).command), 0x0234);
        for (std::size_t b = 0; b < blockCount(image); ++b) {
            r = rig.ask(up::kData, ++sequence, cat({Bytes{1}, blockOf(image, b)}));
            QCOMPARE(int(r.at(0).command), 0x0236);
            QCOMPARE(int(r.at(0).sequence), int(sequence));
        }
        // The end value is 1024 again, sent at sequence 6.
        r = rig.ask(up::kEnd, ++sequence, le32(1024));
        QCOMPARE(int(r.at(0).command), 0x0241);

        const auto records = rig.records();
        QCOMPARE(records.size(), std::size_t(1));
        QVERIFY(!records[0].forwarded);
        QCOMPARE(records[0].payload(), image);
        QVERIFY(records[0].complete);

        QVERIFY(rig.closeAndReopen());
        r = rig.ask(sim::cmd::kLoaderState, 0, Bytes{1, 0});
        // After the reopen, the controller is out of its loader.
        QCOMPARE(int(r.at(0).result), 0);
        r = rig.ask(sim::cmd::kModuleInfo, 1, Bytes{1, 0});
        QCOMPARE(readLe32(r.at(0).records.data() + 12), *sim::parseVersion("1.0.9.9"));
    }

    // Faults on the second data block; the program then re-sends it with the same sequence number, as after a lost
    // acknowledgement.
    void dataBlockFaults_data()
    {
        QTest::addColumn<QString>("knob");
        QTest::addColumn<int>("acksAtOnce");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("acksAfterResend");
        QTest::addColumn<int>("duplicates");
        QTest::addColumn<int>("blocks");
        // The columns are: replies to the first send of sequence 3 within 300 ms, the result those
        // replies carry, replies to the re-send within 900 ms, duplicates counted, and blocks
        // recorded. Without a fault, the re-send is acknowledged but not written again. A dropped
        // request makes the re-send the first copy seen, so nothing counts as a duplicate.
        QTest::newRow("none: repeat acknowledged, not written") << "" << 1 << 0 << 1 << 1 << 4;
        QTest::newRow("drop-request") << "drop-request data 2" << 0 << 0 << 1 << 0 << 4;
        QTest::newRow("drop-ack") << "drop-ack data 2" << 0 << 0 << 1 << 1 << 4;
        QTest::newRow("duplicate-ack") << "duplicate-ack data 2" << 2 << 0 << 1 << 1 << 4;
        QTest::newRow("result byte") << "result data 2 1" << 1 << 1 << 1 << 1 << 4;
        // The late acknowledgement arrives after the re-send, so two replies follow the re-send.
        // The naive loader writes the repeat as a fifth block.
        QTest::newRow("late ack behind the re-send") << "late-ack data 2 600" << 0 << 0 << 2 << 1 << 4;
        QTest::newRow("naive loader writes the repeat") << "naive" << 1 << 0 << 1 << 0 << 5;
    }

    void dataBlockFaults()
    {
        QFETCH(QString, knob);
        QFETCH(int, acksAtOnce);
        QFETCH(int, result);
        QFETCH(int, acksAfterResend);
        QFETCH(int, duplicates);
        QFETCH(int, blocks);
        Rig rig;
        QVERIFY(rig.opened);
        if (!knob.isEmpty())
            QVERIFY(rig.command("loader-fault " + knob.toStdString()).rfind("ok", 0) == 0);
        const Bytes image = imageWithFrameInside();
        QCOMPARE(rig.ask(up::kEnter, 0, Bytes{kLed, 0, 0, 0, 0, 0}).size(), std::size_t(1));
        QCOMPARE(rig.queriesUntilEntered(kLed, 3), 1);
        QCOMPARE(rig.ask(up::kStartCan, 1, startCan(kLed, 1000)).size(), std::size_t(1));
        QCOMPARE(rig.ask(up::kDataCan, 2, dataCan(kLed, blockOf(image, 0))).size(), std::size_t(1));

        const Bytes second = testkit::frameBytes(up::kDataCan, 3, dataCan(kLed, blockOf(image, 1)));
        rig.peer.send(second);
        // Waiting for one more reply than expected lets an extra acknowledgement show up as a size
        // mismatch.
        auto acks = rig.peer.collect(std::size_t(acksAtOnce) + 1, 300);
        QCOMPARE(int(acks.size()), acksAtOnce);
        for (const Reply& a : acks) {
            QCOMPARE(int(a.sequence), 3);
            QCOMPARE(int(a.result), result);
        }
        rig.peer.send(second);
        acks = rig.peer.collect(std::size_t(acksAfterResend) + 1, 900);
        QCOMPARE(int(acks.size()), acksAfterResend);
        for (const Reply& a : acks)
            QCOMPARE(int(a.sequence), 3);
        // Blocks 2 and 3 go out at sequences 4 and 5.
        for (std::uint16_t b = 2; b < 4; ++b)
            QCOMPARE(rig.ask(up::kDataCan, b + 2, dataCan(kLed, blockOf(image, b))).size(), std::size_t(1));

        const auto records = rig.records();
        QCOMPARE(records.size(), std::size_t(1));
        QCOMPARE(records[0].duplicates, duplicates);
        QCOMPARE(int(records[0].sequences.size()), blocks);
        QCOMPARE(records[0].gaps, 0);
        // The payload matches the image only when exactly four blocks were recorded; the naive
        // loader's extra block spoils it.
        QCOMPARE(records[0].payload() == image, blocks == 4);
    }

    void entryFaults_data()
    {
        QTest::addColumn<QString>("knob");
        QTest::addColumn<int>("namedAtQuery"); // 0: never within six
        QTest::newRow("at once") << "" << 1;
        QTest::newRow("enter-after 3") << "enter-after 3" << 3;
        QTest::newRow("never-enter") << "never-enter" << 0;
    }

    void entryFaults()
    {
        QFETCH(QString, knob);
        QFETCH(int, namedAtQuery);
        Rig rig;
        QVERIFY(rig.opened);
        if (!knob.isEmpty())
            QVERIFY(rig.command("loader-fault " + knob.toStdString()).rfind("ok", 0) == 0);
        // Before the entry request nothing is in its loader; repeated requests change nothing.
        QCOMPARE(rig.queriesUntilEntered(kLed, 1), 0);
        for (int i = 0; i < 2; ++i)
            QCOMPARE(int(rig.ask(up::kEnter, 0, Bytes{kLed, 0, 0, 0, 0, 0}).at(0).command), 0x0FA1);
        // With enter-after 3, the module first shows as entered at the third query; with
        // never-enter, it shows at none of the six.
        QCOMPARE(rig.queriesUntilEntered(kLed, 6), namedAtQuery);
    }

    void verifyMismatchLeavesTheModuleInItsLoader()
    {
        Rig rig;
        QVERIFY(rig.opened);
        QVERIFY(rig.command("loader-fault verify-mismatch").rfind("ok", 0) == 0);
        const Bytes image = imageWithFrameInside();
        sendForwarded(rig, kLed, image);
        // With the verify-mismatch knob, the verification returns 1 and the record stays
        // incomplete. After the reopen, the first query still finds the module in its loader.
        QCOMPARE(endForwarded(rig, kLed, image, 6), 1);
        QVERIFY(!rig.records().at(0).complete);
        QVERIFY(rig.closeAndReopen());
        QCOMPARE(rig.queriesUntilEntered(kLed, 1), 1);
    }

    // Pulled out at the third data block: the port hangs up, the device returns under a new number with the module
    // still in its loader, and a second upload completes.
    void unplugMidUploadThenRetry()
    {
        Rig rig;
        QVERIFY(rig.opened);
        // The knob targets the third data block, which goes out at sequence 4.
        QVERIFY(rig.command("loader-fault unplug data 3 200").rfind("ok", 0) == 0);
        const Bytes image = imageWithFrameInside();
        const int before = rig.devnum();
        QCOMPARE(rig.ask(up::kEnter, 0, Bytes{kLed, 0, 0, 0, 0, 0}).size(), std::size_t(1));
        QCOMPARE(rig.queriesUntilEntered(kLed, 3), 1);
        QCOMPARE(rig.ask(up::kStartCan, 1, startCan(kLed, 1000)).size(), std::size_t(1));
        QCOMPARE(rig.ask(up::kDataCan, 2, dataCan(kLed, blockOf(image, 0))).size(), std::size_t(1));
        QCOMPARE(rig.ask(up::kDataCan, 3, dataCan(kLed, blockOf(image, 1))).size(), std::size_t(1));
        // This is sent without collecting a reply, since the port hangs up instead.
        rig.peer.send(testkit::frameBytes(up::kDataCan, 4, dataCan(kLed, blockOf(image, 2))));
        QVERIFY(rig.peer.hungUp());
        QTRY_VERIFY_WITH_TIMEOUT(rig.devnum() == before + 1 && rig.simulator->isPlugged(), kTimeoutMs);
        QVERIFY(rig.peer.open(rig.simulator->devicePath()));
        // The module is still in its loader when the device comes back.
        QCOMPARE(rig.queriesUntilEntered(kLed, 1), 1);

        sendForwarded(rig, kLed, image);
        QCOMPARE(endForwarded(rig, kLed, image, 6), 0);
        const auto records = rig.records();
        // The broken upload keeps its own record, holding the two blocks that arrived before the
        // unplug; the retry gets a second, complete one.
        QCOMPARE(records.size(), std::size_t(2));
        QVERIFY(!records[0].complete);
        QCOMPARE(records[0].sequences.size(), std::size_t(2));
        QCOMPARE(records[1].payload(), image);
    }

    void badKnobsAreRefused()
    {
        Rig rig;
        // Each malformed knob line is refused with an error, and a bare loader-fault answers "ok
        // none".
        for (const char* line : {"loader-fault bogus", "loader-fault drop-ack data", "loader-fault delay data 2",
                                 "loader-fault result data 1 300", "loader-fault drop-ack nowhere 1"})
            QVERIFY2(rig.command(line).rfind("error:", 0) == 0, line);
        QCOMPARE(rig.command("loader-fault"), std::string("ok none"));
    }
};

QTEST_GUILESS_MAIN(TestSimUpload)
#include "test_sim_upload.moc"
