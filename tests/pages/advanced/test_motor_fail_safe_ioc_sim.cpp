// The motor, failsafe and orientation control pages against the simulated controller on a pseudo-terminal, through
// the real serial link, connector and command manager: the requests that reach the controller (its frame log) are the
// frames the in-process tests expect, the controller holds the values written, and a switch input held on the
// controller lights the label or box of its position.
#include "core/protocol/table_text.h"
#include "link/connector.h"
#include "link/frame_codec.h"
#include "link/simple_dev_io.h"
#include "pages/advanced/fail_safe.h"
#include "pages/advanced/ioc.h"
#include "pages/advanced/motor.h"
#include "params/command_manager.h"
#include "params/command_table.h"
#include "params/connector_link_state.h"
#include "params/value_cache.h"
#include "sim/simulator.h"
#include "tests/kit/named_frames.h"
#include "ui/resources_table.h"
#include "widgets/zud_spin_box.h"

#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QRadioButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace testkit;

namespace {

constexpr int kWaitMs = 15000;

// The parameter requests (reads and writes) in the simulator's frame log, each once, in the order they first
// reached the wire.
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
                takeEvent(QJsonDocument::fromJson(line).object());
            }
        }
        std::vector<Frame> out;
        out.swap(m_requests);
        return out;
    }

private:
    void takeEvent(const QJsonObject& event)
    {
        const QString cmd = event.value("cmd").toString();
        if (event.value("dir").toString() != "in" || (cmd != "0xA202" && cmd != "0xA204"))
            return;
        const int sequence = event.value("seq").toInt();
        if (m_seen.contains(sequence))
            return;
        m_seen.insert(sequence);
        Frame frame{static_cast<std::uint16_t>(cmd.toUInt(nullptr, 16)), sequence, {}};
        for (const QJsonValue& r : event.value("records").toArray())
            frame.records.emplace_back(r.toObject().value("name").toString().toStdString(),
                                       cmd == "0xA202" ? 0 : r.toObject().value("value").toInteger());
        m_requests.push_back(frame);
    }

    QString m_path;
    qint64 m_offset = 0;
    QSet<int> m_seen;
    std::vector<Frame> m_requests;
};

} // namespace

class TestAdvancedPagesSim : public QObject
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
    std::vector<Frame> wire;

    // Waits until every request is answered and the echoes are shown; collects what reached the controller.
    bool settle()
    {
        const bool answered = QTest::qWaitFor([] { return opu::GlobalDataCache::instance()->pendingCount() == 0; },
                                              kWaitMs);
        QTest::qWait(50); // the last echo reaches the pages queued
        for (Frame& frame : log->take())
            wire.push_back(std::move(frame));
        return answered;
    }

    bool wireIs(const std::vector<Frame>& expected)
    {
        const bool answered = settle();
        std::vector<Frame> got;
        got.swap(wire);
        if (answered && got == expected)
            return true;
        qInfo("wire:%s\nexpected:%s", qPrintable(describe(got)), qPrintable(describe(expected)));
        return false;
    }

    double simValue(const std::string& name)
    {
        double v = 0;
        simulator->call([&] { v = simulator->controller().parameters().number(name); });
        return v;
    }

    void hold(const std::string& name, int value)
    {
        const std::string answer = simulator->command("set " + name + " " + std::to_string(value));
        QVERIFY2(answer.find("error") == std::string::npos, answer.c_str());
    }

private slots:
    void initTestCase()
    {
        frameCrcSeed = 0x3692;
        QCOMPARE(table.loadConfig(":/Config/cmdTable.txt"), 345);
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
        settle();
        wire.clear();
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

    void motorIdleLevel()
    {
        const char* const level = "g_config.engine.idle_level_0";
        qMotor page(nullptr, 0, 0, PageId::Motor);
        page.onPageEnter();
        QVERIFY(settle());
        QVERIFY(page.findChild<QRadioButton*>("radioButtonR")->isChecked()); // the controller's default, 2
        page.findChild<QRadioButton*>("radioButtonH")->click();
        QVERIFY(settle());
        page.onPageLeave();
        QVERIFY(wireIs({read({level}), write({{level, 4}})}));
        QCOMPARE(simValue(level), 4.0);
        QVERIFY(page.findChild<QRadioButton*>("radioButtonH")->isChecked());
    }

    void failsafeWithTheGoHomeSwitch()
    {
        const char* const onOff = "g_config.advanced_function.one_key_go_home_enabled_0";
        const char* const action = "g_config.fail_safe.protect_action_0";
        const char* const method = "g_config.go_home.go_home_method_0";
        const char* const altitude = "g_config.go_home.fixed_go_home_altitude_0";
        const char* const channel = "g_real.input.channel[COMMAND_GO_HOME]_0";
        qFailSafe page(nullptr, 0, 0, PageId::FailSafe);
        page.onPageEnter();
        QVERIFY(settle());
        emit page.findChild<QGroupBox*>("gbGohomeStatus")->clicked(true);
        QVERIFY(settle()); // the echo starts the stream
        QVERIFY(page.goHomeSwitchIsOn());
        page.findChild<QRadioButton*>("RB_GOHOME_Alt")->click();
        QVERIFY(settle());
        auto* box = page.findChild<ZudSpinBox*>("gohomespinbox");
        QVERIFY(box->isEnabled());
        box->setValue(150);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Return);
        QVERIFY(settle());

        // A held switch input: Start lit, Standby not.
        hold(channel, 5000);
        QVERIFY(QTest::qWaitFor(
            [&] {
                page.onPageTick();
                return page.findChild<QLabel*>("label_start")->styleSheet() == resources.text(41);
            },
            kWaitMs));
        QCOMPARE(page.findChild<QLabel*>("label_standby")->styleSheet(), resources.text(40));
        page.onPageLeave();

        const std::vector<Frame> expected = concat(
            {{read({"g_config.advanced_function.fail_safe_protection_enabled_0", onOff, action, method, altitude})},
             // The switch read on entry is off: its report, on the entered page, stops the stream.
             pushChannel0({channel}, false),
             {write({{onOff, 1}})},
             pushChannel0({channel}, true),
             {write({{action, 2}}), write({{method, 1}}), write({{altitude, 20}}), write({{action, 2}}),
              write({{method, 1}}), write({{altitude, 150}})},
             pushChannel0({channel}, false)});
        QVERIFY(wireIs(expected));
        QCOMPARE(simValue(onOff), 1.0);
        QCOMPARE(simValue(action), 2.0);
        QCOMPARE(simValue(method), 1.0);
        QCOMPARE(simValue(altitude), 150.0);
        QCOMPARE(box->value(), 150);
    }

    void orientationControlModes()
    {
        const char* const onOff = "g_config.advanced_function.intelligence_orientation_enabled_0";
        const char* const mode1 = "g_config.intelligence_orientation.control_mode[1]_0";
        const char* const mode2 = "g_config.intelligence_orientation.control_mode[2]_0";
        const char* const channel = "g_real.input.channel[COMMAND_IOC]_0";
        qIOC page(nullptr, 0, 0, PageId::Ioc);
        page.onPageEnter();
        QVERIFY(settle());
        emit page.findChild<QGroupBox*>("gb_IOC")->clicked(true);
        QVERIFY(settle());
        QVERIFY(page.iocIsEnabled());
        auto* box = page.findChild<QComboBox*>("Mode1");
        box->setCurrentIndex(1);
        emit box->activated(1);                                      // "POI"
        QCOMPARE(box->currentText(), QStringLiteral("Course Lock")); // until the echo
        QVERIFY(settle());
        QCOMPARE(box->currentText(), QStringLiteral("POI"));

        hold(channel, 6000);
        QVERIFY(QTest::qWaitFor(
            [&] {
                page.onPageTick();
                return page.findChild<QComboBox*>("Mode2")->styleSheet() == resources.text(43);
            },
            kWaitMs));
        QCOMPARE(page.findChild<QComboBox*>("Mode1")->styleSheet(), resources.text(42));
        page.onPageLeave();

        const std::vector<Frame> expected = concat({{read({onOff, mode1, mode2})},
                                                    pushChannel0({channel}, false),
                                                    {write({{onOff, 1}})},
                                                    pushChannel0({channel}, true),
                                                    {write({{mode1, 2}})},
                                                    pushChannel0({channel}, false)});
        QVERIFY(wireIs(expected));
        QCOMPARE(simValue(onOff), 1.0);
        QCOMPARE(simValue(mode1), 2.0);
    }
};

QTEST_MAIN(TestAdvancedPagesSim)
#include "test_motor_fail_safe_ioc_sim.moc"
