// The upload engine over the real serial link on a pty against the simulated controller's boot loaders: the image
// each loader recorded equals the one sent, byte for byte.
#include "core/protocol/table_text.h"
#include "link/frame_codec.h"
#include "link/simple_dev_io.h"
#include "sim/simulator.h"
#include "tests/kit/stdout_capture.h"
#include "tests/sim/sim_test_support.h"
#include "upgrade/dev_upgrade.h"

#include <QTemporaryDir>
#include <QTest>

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

} // namespace

class TestDevUpgradeSim : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { frameCrcSeed = 0x3692; }

    void uploadsReachTheLoader_data()
    {
        QTest::addColumn<int>("module");
        QTest::addColumn<int>("type");
        QTest::newRow("forwarded to the LED module") << 4 << int(opu::forwarded);
        QTest::newRow("direct to the USB loader") << 1 << int(opu::direct);
    }
    void uploadsReachTheLoader()
    {
        QFETCH(int, module);
        QFETCH(int, type);
        testkit::StdoutCapture quiet;
        QTemporaryDir dir;
        sim::SimulatorOptions o;
        o.table = parseTableText(simtest::fixtureTable());
        o.controller.pilot = false;
        o.tree.root = dir.filePath("tree").toStdString();
        sim::Simulator simulator(std::move(o));
        std::string error;
        QVERIFY(simulator.init(&error));
        simulator.start();
        simulator.command("loader-delay 0");
        if (type == opu::direct)
            QCOMPARE(simulator.command("usb-loader on"), std::string("ok main controller in its USB loader"));

        opu::SimpleDevIo link;
        opu::DevUpgrade engine;
        link.addListener(&engine);
        const std::string pty = simulator.devicePath();
        link.onCommDeviceArrival(std::wstring(pty.begin(), pty.end()));
        QVERIFY(link.isOpen());

        const Bytes image = image4099();
        engine.setTarget(static_cast<std::uint8_t>(module), 0, type);
        QVERIFY(engine.startFromBuffer(reinterpret_cast<const char*>(image.data()), int(image.size()), 1));
        QVERIFY(QTest::qWaitFor([&] { return engine.isIdle(); }, 20000));
        QCOMPARE(engine.result(), std::uint8_t(1));

        std::vector<sim::UploadRecord> records;
        simulator.call([&] { records = simulator.loader().records(); });
        QCOMPARE(records.size(), std::size_t(1));
        QCOMPARE(int(records[0].target), module);
        QCOMPARE(records[0].forwarded, type == opu::forwarded);
        QCOMPARE(records[0].payload(), image);
        QCOMPARE(records[0].gaps, 0);
        QVERIFY(records[0].complete);

        // The next tick lets go of the port so the device can enumerate again.
        QVERIFY(QTest::qWaitFor([&] { return !link.isOpen(); }, 5000));
        link.removeListener(&engine);
        simulator.stop();
    }
};

QTEST_GUILESS_MAIN(TestDevUpgradeSim)
#include "test_dev_upgrade_sim.moc"
