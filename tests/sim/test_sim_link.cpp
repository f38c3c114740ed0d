#include "link/connector.h"
#include "link/device_finder.h"
#include "link/frame_codec.h"
#include "link/simple_dev_io.h"
#include "tests/kit/frame_builder.h"
#include "tests/sim/sim_test_support.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <mutex>
#include <optional>

using namespace simtest;
namespace cmd = sim::cmd;

namespace {

// Keeps a copy of every frame the link delivers, from the listener thread.
class FrameRecorder : public opu::DevListener
{
public:
    // Leaves the link before the list goes: the base class would unregister only after it is destroyed.
    ~FrameRecorder() override
    {
        if (opu::DevIo* link = io())
            link->removeListener(this);
    }

    void onEvent(DevEvent* event) override
    {
        if (event->type != DevEventFrame)
            return;
        const auto* body = static_cast<const std::uint8_t*>(event->data);
        std::lock_guard lock(m_lock);
        m_frames.push_back(replyFromBody(body, bodyLength(body)));
    }

    std::optional<Reply> find(std::uint16_t command, int sequence = -1) const
    {
        std::lock_guard lock(m_lock);
        for (const Reply& r : m_frames) {
            if (r.command == command && (sequence < 0 || r.sequence == sequence))
                return r;
        }
        return std::nullopt;
    }
    void clear()
    {
        std::lock_guard lock(m_lock);
        m_frames.clear();
    }

private:
    mutable std::mutex m_lock;
    std::vector<Reply> m_frames;
};

bool send(opu::SimpleDevIo& link, std::uint16_t command, std::uint16_t sequence, const Bytes& payload)
{
    const Bytes frame = testkit::frameBytes(command, sequence, payload);
    return link.write(frame.data(), static_cast<int>(frame.size()));
}

} // namespace

class TestSimLink : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { testkit::useBuildSeed(); }

    void linkAndConnectorAgainstTheSimulator()
    {
        QTemporaryDir dir;
        const QString tree = dir.filePath("tree");
        QProcess simulator;
        simulator.start(VELTRO_SIM_PROGRAM, {"--table", VELTRO_SIM_FIXTURE_TABLE, "--tree", tree, "--no-pilot"});
        QVERIFY(readLine(simulator).startsWith("pty /dev/pts/"));
        QCOMPARE(readLine(simulator), QString("ready"));

        opu::SimpleDevIo link;
        auto* connector = new qConnector;
        FrameRecorder recorder;
        link.addListener(connector);
        link.addListener(&recorder);
        QObject receiver; // on this thread: the signals arrive queued, as in the main window
        QList<bool> changes;
        QList<int> abnormal;
        connect(connector, &qConnector::connectionChanged, &receiver, [&](bool up) { changes << up; });
        connect(connector, &qConnector::deviceAbnormal, &receiver, [&](int mask) { abnormal << mask; });
        DeviceFinder finder((tree + "/sys").toStdString(), (tree + "/dev").toStdString());
        finder.setListener(&link);
        finder.start();

        // The finder finds the port, the link opens it, the connector's queries are answered: connected.
        QTRY_COMPARE_WITH_TIMEOUT(changes, QList<bool>{true}, kTimeoutMs);
        QCOMPARE(QString::fromStdWString(link.portName()), tree + "/dev/ttyACM0");
        QTRY_VERIFY_WITH_TIMEOUT(recorder.find(cmd::kModuleInfo + 1).has_value(), kTimeoutMs);
        const Reply info = *recorder.find(cmd::kModuleInfo + 1);
        QCOMPARE(int(info.length), 63);
        QCOMPARE(int(info.records.at(0)), 4); // the LED module, which the connector asks for first
        QCOMPARE(std::string(info.records.begin() + 2, info.records.begin() + 12), std::string("T6LD000001"));
        QTRY_COMPARE_WITH_TIMEOUT(connector->deviceInfoPending(), 0, kTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(recorder.find(cmd::kLoaderState + 1).has_value(), kTimeoutMs);
        QCOMPARE(connector->loaderMask(), 0);

        // A write and a read round-trip through the link.
        const std::uint16_t scale = 33;
        QVERIFY(send(link, cmd::kWrite, 500, cat({le16(scale), le16(130)})));
        QTRY_VERIFY_WITH_TIMEOUT(recorder.find(cmd::kWrite + 1, 500).has_value(), kTimeoutMs);
        QCOMPARE(recorder.find(cmd::kWrite + 1, 500)->records, cat({le16(scale), le16(130)}));
        QVERIFY(send(link, cmd::kRead, 501, le16(scale)));
        QTRY_VERIFY_WITH_TIMEOUT(recorder.find(cmd::kRead + 1, 501).has_value(), kTimeoutMs);
        QCOMPARE(recorder.find(cmd::kRead + 1, 501)->records, cat({le16(scale), le16(130)}));

        // Unplugged: the port closes and the connector reports the link down.
        QCOMPARE(ask(simulator, "unplug"), QString("ok unplugged"));
        QTRY_VERIFY_WITH_TIMEOUT(!changes.isEmpty() && !changes.last() && !link.isOpen(), kTimeoutMs);
        QVERIFY(!connector->isConnected());

        // Plugged in again: the port opens again and the link comes up.
        recorder.clear();
        QVERIFY(ask(simulator, "plug").startsWith("ok plugged /dev/pts/"));
        QTRY_VERIFY_WITH_TIMEOUT(changes.last() && link.isOpen(), kTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(recorder.find(cmd::kModuleInfo + 1).has_value(), kTimeoutMs);

        // The main controller in its USB boot loader: no module information, the loader state 0xFE, a forced upgrade.
        QCOMPARE(ask(simulator, "usb-loader on"), QString("ok main controller in its USB loader"));
        recorder.clear();
        QVERIFY(ask(simulator, "replug").startsWith("ok plugged"));
        QTRY_COMPARE_WITH_TIMEOUT(abnormal, QList<int>{1}, kTimeoutMs);
        QCOMPARE(connector->loaderMask(), 1);
        QCOMPARE(connector->deviceInfoPending(), 1);
        QVERIFY(!recorder.find(cmd::kModuleInfo + 1).has_value());
        QVERIFY(connector->isConnected());

        // Shutdown: the finder first, then the port, then the listeners.
        finder.stop();
        link.close();
        delete connector;
        QCOMPARE(ask(simulator, "quit"), QString("ok bye"));
        QVERIFY(simulator.waitForFinished(kTimeoutMs));
        QCOMPARE(simulator.exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(TestSimLink)
#include "test_sim_link.moc"
