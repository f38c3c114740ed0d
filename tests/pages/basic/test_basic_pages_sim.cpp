// The frame-type and mounting pages against the simulated controller on a pseudo-terminal, through the real serial
// link, connector and command manager: the requests that reach the controller (the simulator's frame log) are the
// frames the in-process tests expect, and the pages show what the controller answers.
#include "core/protocol/table_text.h"
#include "link/connector.h"
#include "link/frame_codec.h"
#include "link/simple_dev_io.h"
#include "pages/basic/aircraft.h"
#include "pages/basic/mounting.h"
#include "params/command_manager.h"
#include "params/command_table.h"
#include "params/connector_link_state.h"
#include "params/value_cache.h"
#include "sim/simulator.h"
#include "tests/kit/named_frames.h"
#include "ui/resources_table.h"
#include "widgets/zud_spin_box.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace testkit;

namespace {

constexpr int kWaitMs = 15000;
constexpr std::uint16_t kReset = 0xA206;
const std::string kType = "g_config.aircraft.aircraft_type_0";

// The requests (reads, writes, resets) in the simulator's frame log, each once, in the order they reached it.
class RequestLog
{
public:
    explicit RequestLog(QString path)
        : m_path(std::move(path))
    {
    }

    std::vector<Frame> take()
    {
        QFile file(m_path);
        if (file.open(QIODevice::ReadOnly)) {
            file.seek(m_offset);
            while (!file.atEnd()) {
                const QByteArray line = file.readLine();
                if (!line.endsWith('\n'))
                    break; // half written: read again next time
                m_offset += line.size();
                add(QJsonDocument::fromJson(line).object());
            }
        }
        std::vector<Frame> out;
        out.swap(m_requests);
        return out;
    }

private:
    void add(const QJsonObject& event)
    {
        const QString cmd = event.value("cmd").toString();
        if (event.value("dir").toString() != "in" || (cmd != "0xA202" && cmd != "0xA204" && cmd != "0xA206"))
            return;
        const int sequence = event.value("seq").toInt();
        if (m_seen.contains(sequence))
            return;
        m_seen.insert(sequence);
        Frame frame{static_cast<std::uint16_t>(cmd.toUInt(nullptr, 16)), sequence, {}};
        for (const QJsonValue& r : event.value("records").toArray())
            frame.records.emplace_back(r.toObject().value("name").toString().toStdString(),
                                       cmd == "0xA204" ? r.toObject().value("value").toInteger() : 0);
        m_requests.push_back(frame);
    }

    QString m_path;
    qint64 m_offset = 0;
    QSet<int> m_seen;
    std::vector<Frame> m_requests;
};

std::string mixName(int k)
{
    return "g_config.aircraft.custom_mix[" + std::to_string(k / 4) + "][" + std::to_string(k % 4) + "]_0";
}

} // namespace

class TestBasicPagesSim : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    opu::QCommandTable table;
    std::unique_ptr<sim::Simulator> simulator;
    std::unique_ptr<RequestLog> log;
    opu::SimpleDevIo link;
    qConnector* connector = nullptr;
    std::unique_ptr<opu::ConnectorLinkState> linkState;
    qCmdManager* manager = nullptr;
    qResources resources;

    std::vector<Frame> settle()
    {
        const bool answered = QTest::qWaitFor([] { return opu::GlobalDataCache::instance()->pendingCount() == 0; },
                                              kWaitMs);
        if (!answered)
            qWarning("requests still pending");
        return log->take();
    }

    double simValue(const std::string& name)
    {
        double v = 0;
        simulator->call([&] { v = simulator->controller().parameters().number(name); });
        return v;
    }

private slots:
    void initTestCase()
    {
        frameCrcSeed = 0x3692;
        QVERIFY(table.loadConfig(":/Config/cmdTable.txt") > 0);
        QFile shipped(":/Config/cmdTable.txt");
        QVERIFY(shipped.open(QIODevice::ReadOnly));
        sim::SimulatorOptions options;
        options.table = parseTableText(shipped.readAll().toStdString());
        options.logPath = dir.filePath("frames.jsonl").toStdString();
        simulator = std::make_unique<sim::Simulator>(std::move(options));
        std::string error;
        QVERIFY2(simulator->init(&error), error.c_str());
        simulator->start();
        log = std::make_unique<RequestLog>(dir.filePath("frames.jsonl"));

        opu::setCurrentDevIo(&link);
        connector = new qConnector;
        link.addListener(connector);
        linkState = std::make_unique<opu::ConnectorLinkState>(connector, &link);
        opu::setLinkState(linkState.get());
        manager = new qCmdManager;
        link.addListener(manager);
        resources.loadResources();

        const std::string pty = simulator->ptyPath();
        link.onCommDeviceArrival(std::wstring(pty.begin(), pty.end()));
        QTRY_VERIFY_WITH_TIMEOUT(connector->isConnected(), kWaitMs);
        log->take();
    }

    void cleanupTestCase()
    {
        link.close();
        delete manager;
        opu::setLinkState(nullptr);
        delete connector;
        opu::setCurrentDevIo(nullptr);
        simulator->stop();
    }

    // Entering reads the frame type and the mixer; "Customize" writes type 10 and the 32 values shown; "Default"
    // resets the 33, and the controller's defaults come back: "Quad-rotor X", the mixer off, every box 0.
    void aircraftCustomizeThenDefault()
    {
        settle();
        qAircraft page(nullptr, 0, 0, PageId::Aircraft);
        page.onPageEnter();
        QTRY_VERIFY_WITH_TIMEOUT(page.aircraftType() >= 0, kWaitMs);
        settle();
        QTRY_VERIFY_WITH_TIMEOUT(page.findChild<QRadioButton*>("RB_4M_X")->isChecked(), kWaitMs);
        page.mixBox(0, 0)->setValue(33);
        page.mixBox(7, 3)->setValue(-45);
        QTest::mouseClick(page.findChild<QRadioButton*>("RB_CUSTOMIZE"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(simValue(kType), 10.0, kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(simValue(mixName(31)), -45.0, kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(page.currentTab(), 1, kWaitMs);
        const std::vector<Frame> customize = settle();

        page.findChild<QPushButton*>("BTN_RESET2")->click();
        QTRY_VERIFY_WITH_TIMEOUT(page.findChild<QRadioButton*>("RB_4M_X")->isChecked(), kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(page.mixBox(0, 0)->value(), 0, kWaitMs);
        QCOMPARE(page.mixBox(7, 3)->value(), 0);
        QVERIFY(!page.mixBox(0, 0)->isEnabled());
        QCOMPARE(page.currentTab(), 0);
        QCOMPARE(simValue(mixName(0)), 0.0);
        const std::vector<Frame> reset = settle();

        Records values;
        Records names{{kType, 0}};
        for (int k = 0; k < qAircraft::kMixValues; ++k) {
            values.emplace_back(mixName(k), k == 0 ? 33 : k == 31 ? -45 : 0);
            names.emplace_back(mixName(k), 0);
        }
        std::vector<Frame> expected{write({{kType, 10}})};
        for (std::size_t k = 0; k < values.size(); k += 10)
            expected.push_back(
                write(Records(values.begin() + long(k), values.begin() + long(std::min(values.size(), k + 10)))));
        QVERIFY2(customize == expected, qPrintable(describe(customize)));
        QVERIFY2(reset == std::vector<Frame>({Frame{kReset, 0, names}}), qPrintable(describe(reset)));
    }

    // Enter in one offset box writes the six offsets in one frame, then the IMU restart.
    void mountingEnterInAnOffset()
    {
        settle();
        qMounting page(nullptr, 0, 0, PageId::Mounting);
        page.onPageEnter();
        auto* imuZ = page.findChild<ZudDoubleSpinBox*>("DSB_IMUz");
        const std::vector<Frame> entered = settle();
        imuZ->setValue(-12);
        QTest::keyClick(imuZ, Qt::Key_Enter);
        QTRY_COMPARE_WITH_TIMEOUT(simValue("g_config.imu_gps.imu_offset_z_0"), -12.0, kWaitMs);
        const std::vector<Frame> written = settle();

        const std::vector<std::string> names{"g_config.imu_gps.imu_dir_0",      "g_config.imu_gps.imu_offset_x_0",
                                             "g_config.imu_gps.imu_offset_y_0", "g_config.imu_gps.imu_offset_z_0",
                                             "g_config.imu_gps.gps_offset_x_0", "g_config.imu_gps.gps_offset_y_0",
                                             "g_config.imu_gps.gps_offset_z_0"};
        QVERIFY2(entered == std::vector<Frame>({read(names)}), qPrintable(describe(entered)));
        Records offsets;
        for (std::size_t i = 1; i < names.size(); ++i)
            offsets.emplace_back(names[i], i == 3 ? -12 : static_cast<long long>(simValue(names[i])));
        QVERIFY2(written == std::vector<Frame>(
                                {write(offsets), write({{"g_real.config_status.need_send_imu_start_flag_0", 1}})}),
                 qPrintable(describe(written)));
        QTRY_VERIFY_WITH_TIMEOUT(page.findChild<QWidget*>("label_tip")->isHidden(), kWaitMs);
    }
};

QTEST_MAIN(TestBasicPagesSim)
#include "test_basic_pages_sim.moc"
