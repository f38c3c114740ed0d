// The upload engine over the real serial link on a pty against the simulated controller's boot loaders: the image
// each loader recorded equals the one sent, byte for byte, and a loader that misbehaves fails the upload.
#include "core/protocol/table_text.h"
#include "link/frame_codec.h"
#include "link/simple_dev_io.h"
#include "sim/simulator.h"
#include "tests/kit/frame_builder.h"
#include "tests/kit/stdout_capture.h"
#include "tests/sim/sim_test_support.h"
#include "upgrade/engine/dev_upgrade.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <memory>

using Bytes = std::vector<std::uint8_t>;

namespace {

// 4099 bytes, the last block short, holding the sync word inside.
Bytes image4099()
{
    Bytes image(4099);
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<std::uint8_t>(i * 31 + 7);
    const Bytes sync{0x55, 0xAA, 0x55, 0xAA};
    std::copy(sync.begin(), sync.end(), image.begin() + 254);
    std::copy(sync.begin(), sync.end(), image.begin() + 1000);
    return image;
}

// The simulator on its pty, the serial link on it and the engine listening.
struct Rig
{
    testkit::StdoutCapture quiet;
    QTemporaryDir dir;
    std::unique_ptr<sim::Simulator> simulator;
    opu::SimpleDevIo link;
    opu::DevUpgrade engine;
    bool ready = false;

    Rig()
    {
        sim::SimulatorOptions o;
        o.table = parseTableText(simtest::fixtureTable());
        o.controller.pilot = false;
        o.tree.root = dir.filePath("tree").toStdString();
        simulator = std::make_unique<sim::Simulator>(std::move(o));
        std::string error;
        if (!simulator->init(&error))
            return;
        simulator->start();
        simulator->command("loader-delay 0");
        link.addListener(&engine);
        ready = true;
    }
    ~Rig()
    {
        link.removeListener(&engine);
        if (ready)
            simulator->stop();
    }
    Rig(const Rig&) = delete;
    Rig& operator=(const Rig&) = delete;

    bool ok(const std::string& command) { return simulator->command(command).rfind("ok", 0) == 0; }
    // What the finder does when the device appears.
    bool connect()
    {
        const std::string pty = simulator->devicePath();
        link.onCommDeviceArrival(std::wstring(pty.begin(), pty.end()));
        return link.isOpen();
    }
    bool start(int module, int type, const Bytes& image)
    {
        engine.setTarget(static_cast<std::uint8_t>(module), 0, type);
        return engine.startFromBuffer(reinterpret_cast<const char*>(image.data()), int(image.size()), 1);
    }
    bool finished(int ms)
    {
        return QTest::qWaitFor([&] { return engine.isIdle(); }, ms);
    }
    std::vector<sim::UploadRecord> records()
    {
        std::vector<sim::UploadRecord> out;
        simulator->call([&] { out = simulator->loader().records(); });
        return out;
    }
    bool inLoader(int module)
    {
        bool in = false;
        simulator->call([&] {
            const sim::ModuleInfo* m = simulator->controller().modules().find(static_cast<std::uint8_t>(module));
            in = m && m->inLoader;
        });
        return in;
    }
};

constexpr int kUploadMs = 20000;

} // namespace

class TestDevUpgradeSim : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { testkit::useBuildSeed(); }

    void uploadsReachTheLoader_data()
    {
        QTest::addColumn<int>("module");
        QTest::addColumn<int>("type");
        for (const int module : {1, 2, 3, 4, 7, 9, 10, 11})
            QTest::addRow("forwarded to module %d", module) << module << int(opu::forwarded);
        QTest::newRow("direct to the USB loader") << 1 << int(opu::direct);
    }
    void uploadsReachTheLoader()
    {
        QFETCH(int, module);
        QFETCH(int, type);
        Rig rig;
        QVERIFY(rig.ready);
        if (module == 10 || module == 11) // not on the standard bus
            QVERIFY(rig.ok("module " + std::to_string(module) + " fw=1.0.0.1"));
        if (type == opu::direct)
            QCOMPARE(rig.simulator->command("usb-loader on"), std::string("ok main controller in its USB loader"));
        QVERIFY(rig.connect());

        const Bytes image = image4099();
        QVERIFY(rig.start(module, type, image));
        QVERIFY(rig.finished(kUploadMs));
        QCOMPARE(rig.engine.result(), std::uint8_t(1));

        const auto records = rig.records();
        QCOMPARE(records.size(), std::size_t(1));
        QCOMPARE(int(records[0].target), module);
        QCOMPARE(records[0].forwarded, type == opu::forwarded);
        QCOMPARE(records[0].payload(), image);
        QCOMPARE(records[0].gaps, 0);
        QVERIFY(records[0].complete);

        // The next tick lets go of the port so the device can enumerate again.
        QVERIFY(QTest::qWaitFor([&] { return !rig.link.isOpen(); }, 5000));
    }

    // Failures end the upload with result 0; a late or doubled acknowledgement is no failure and writes no block twice.
    void loaderFaults_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("errorSignals");
        QTest::addColumn<int>("repeats"); // the least data blocks the loader saw again
        QTest::newRow("transmit error on a data block") << "result data 2 1" << 0 << 1 << 0;
        QTest::newRow("verify mismatch") << "verify-mismatch" << 0 << 0 << 0;
        QTest::newRow("silent target never enters") << "never-enter" << 0 << 0 << 0;
        QTest::newRow("late ack behind the re-send") << "late-ack data 2 1500" << 1 << 0 << 1;
        QTest::newRow("duplicate ack") << "duplicate-ack data 2" << 1 << 0 << 0;
    }
    void loaderFaults()
    {
        QFETCH(QString, fault);
        QFETCH(int, result);
        QFETCH(int, errorSignals);
        QFETCH(int, repeats);
        constexpr int led = sim::ModuleLed;
        Rig rig;
        QVERIFY(rig.ready);
        QVERIFY(rig.ok("loader-fault " + fault.toStdString()));
        QVERIFY(rig.connect());
        // Emitted on the serial listener thread.
        std::atomic<int> errors{0};
        QObject::connect(
            &rig.engine, &opu::DevUpgrade::upgradeError, &rig.engine, [&errors](int) { ++errors; },
            Qt::DirectConnection);

        const Bytes image = image4099();
        QVERIFY(rig.start(led, opu::forwarded, image));
        // The silent target takes the 52 ticks of the entry wait.
        QVERIFY(rig.finished(40000));
        QCOMPARE(int(rig.engine.result()), result);
        QCOMPARE(errors.load(), errorSignals);

        const auto records = rig.records();
        if (fault == "never-enter") {
            QVERIFY(records.empty());
            return;
        }
        QCOMPARE(records.size(), std::size_t(1));
        QCOMPARE(records[0].complete, result == 1);
        if (result == 1) {
            QCOMPARE(records[0].payload(), image);
            QCOMPARE(records[0].gaps, 0);
            QVERIFY(records[0].duplicates >= repeats);
        }
        if (fault == "verify-mismatch")
            QCOMPARE(int(records[0].verifyResult), 1);
        // A completed module leaves its loader when the device enumerates again after the port closed.
        if (result == 1)
            QVERIFY(QTest::qWaitFor([&] { return !rig.link.isOpen() && !rig.inLoader(led); }, 5000));
        else
            QVERIFY(rig.inLoader(led));
    }

    // Pulled out at the third data block: the upload fails at once, the module stays in its loader, and after the
    // device returns under a new pty a second upload completes.
    void unplugMidUploadThenRetry()
    {
        constexpr int led = sim::ModuleLed;
        Rig rig;
        QVERIFY(rig.ready);
        QVERIFY(rig.ok("loader-fault unplug data 3 500"));
        QVERIFY(rig.connect());

        const Bytes image = image4099();
        QVERIFY(rig.start(led, opu::forwarded, image));
        QVERIFY(QTest::qWaitFor([&] { return !rig.simulator->isPlugged(); }, kUploadMs));
        QSignalSpy ticks(rig.engine.tickTimer(), &QTimer::timeout);
        // The closed port ends it, not the tick limits: in fewer ticks than the re-sends of one command take.
        QVERIFY(rig.finished(kUploadMs));
        QVERIFY2(ticks.count() < opu::DevUpgrade::kResendLimit, qPrintable(QString::number(ticks.count())));
        QCOMPARE(rig.engine.result(), std::uint8_t(0));
        QVERIFY(rig.inLoader(led));

        QVERIFY(QTest::qWaitFor([&] { return rig.simulator->isPlugged(); }, 5000));
        QVERIFY(rig.connect());
        QVERIFY(rig.start(led, opu::forwarded, image));
        QVERIFY(rig.finished(kUploadMs));
        QCOMPARE(rig.engine.result(), std::uint8_t(1));
        const auto records = rig.records();
        QCOMPARE(records.size(), std::size_t(2));
        QVERIFY(!records[0].complete);
        QCOMPARE(records[0].sequences.size(), std::size_t(2));
        QCOMPARE(records[1].payload(), image);
        QVERIFY(records[1].complete);
    }
};

QTEST_GUILESS_MAIN(TestDevUpgradeSim)
#include "test_dev_upgrade_sim.moc"
