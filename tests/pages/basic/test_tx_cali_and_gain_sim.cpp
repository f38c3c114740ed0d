// The receiver and gain pages against the simulated controller on a pseudo-terminal, through the real serial link,
// connector and command manager: the frames that reach the controller (its frame log) are the frames the in-process
// tests expect, the lit switch item follows the simulated switch, and a knob assignment's button follows the
// simulated knob.
#include "core/protocol/table_text.h"
#include "link/connector.h"
#include "link/simple_dev_io.h"
#include "pages/basic/gain.h"
#include "pages/basic/tx_cali.h"
#include "params/command_manager.h"
#include "params/command_table.h"
#include "params/connector_link_state.h"
#include "params/param_access.h"
#include "params/value_cache.h"
#include "sim/command_line.h"
#include "sim/simulator.h"
#include "tests/dialogs/dialog_steps.h"
#include "tests/kit/named_frames.h"
#include "tests/kit/stub_main_frame.h"
#include "ui/resources_table.h"

#include <QComboBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace testkit;

namespace {

constexpr int kWaitMs = 15000;

// The requests (reads and writes) that reached the controller, each once however often it was sent, in the order
// they first reached it.
class FrameLog
{
public:
    explicit FrameLog(QString path)
        : m_path(std::move(path))
    {
    }

    std::vector<Frame> takeRequests()
    {
        QFile file(m_path);
        if (file.open(QIODevice::ReadOnly)) {
            file.seek(m_offset);
            while (!file.atEnd()) {
                const QByteArray line = file.readLine();
                if (!line.endsWith('\n'))
                    break; // half written: read again next time
                m_offset += line.size();
                take(QJsonDocument::fromJson(line).object());
            }
        }
        std::vector<Frame> out;
        out.swap(m_requests);
        return out;
    }

private:
    void take(const QJsonObject& event)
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

const std::string kSwitch = "g_real.input.channel[COMMAND_MODE]_0";
const std::string kBits = "g_config.knob.enabled_bits_0";

Frame switchStream(bool on)
{
    return write({{"fix_send[0].send_frequency_0", on ? 12 : 0},
                  {"fix_send_index[ 4]_0", opu::QCommandTable::instance()->indexOf(kSwitch)},
                  {"fix_send[0].send_start_index_0", on ? 4 : 0},
                  {"fix_send[0].send_size_0", on ? 1 : 0}});
}

const std::vector<std::string> kKnobs = {"BASIC_PITCH",   "BASIC_ROLL", "BASIC_TAIL",
                                         "ATTI_VERTICAL", "ATTI_PITCH", "ATTI_ROLL"};

Frame knobStream(bool on)
{
    Records records;
    if (on) {
        for (std::size_t i = 0; i < kKnobs.size(); ++i)
            records.emplace_back(
                "fix_send_index[ " + std::to_string(i) + "]_0",
                opu::QCommandTable::instance()->indexOf("g_real.knob.scales[KNOB_" + kKnobs[i] + "]_0"));
    }
    records.emplace_back("fix_send[0].send_frequency_0", on ? 10 : 0);
    records.emplace_back("fix_send[0].send_start_index_0", 0);
    records.emplace_back("fix_send[0].send_size_0", on ? 6 : 0);
    return write(records);
}

} // namespace

class TestTxCaliAndGainSim : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    opu::QCommandTable table;
    std::unique_ptr<sim::Simulator> simulator;
    std::unique_ptr<FrameLog> log;
    opu::SimpleDevIo link;
    qConnector* connector = nullptr;
    std::unique_ptr<opu::ConnectorLinkState> linkState;
    qCmdManager* manager = nullptr;
    qResources resources;
    std::unique_ptr<StubMainFrame> main;

    // Waits until every request is answered; the requests that reached the controller since the last call.
    std::vector<Frame> settle()
    {
        const bool answered = QTest::qWaitFor([] { return opu::GlobalDataCache::instance()->pendingCount() == 0; },
                                              kWaitMs);
        if (!answered)
            qWarning("requests still pending");
        return log->takeRequests();
    }

    // Holds a value in the simulated controller, as its "set" command does.
    bool hold(const std::string& name, long long value)
    {
        sim::CommandResult result = sim::runCommand(*simulator, "set " + name + " " + std::to_string(value));
        return result.ok;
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
        log = std::make_unique<FrameLog>(dir.filePath("frames.jsonl"));

        opu::setCurrentDevIo(&link);
        connector = new qConnector;
        link.addListener(connector);
        linkState = std::make_unique<opu::ConnectorLinkState>(connector, &link);
        opu::setLinkState(linkState.get());
        manager = new qCmdManager;
        link.addListener(manager);
        resources.loadResources();
        main = std::make_unique<StubMainFrame>();

        const std::string pty = simulator->ptyPath();
        link.onCommDeviceArrival(std::wstring(pty.begin(), pty.end()));
        QTRY_VERIFY_WITH_TIMEOUT(connector->isConnected(), kWaitMs);
        settle();
    }

    void cleanupTestCase()
    {
        main.reset();
        link.close();
        delete manager;
        opu::setLinkState(nullptr);
        delete connector;
        opu::setCurrentDevIo(nullptr);
        simulator->stop();
    }

    // The lit item follows the switch the controller pushes; on the wire: four reads, the stream on and off.
    void receiverPageFollowsTheSwitch()
    {
        qTxCali page(nullptr, 0, 0, PageId::TxCali);
        page.enterPage();
        const struct
        {
            int value;
            const char* lit;
        } positions[] = {{8250, "ctrl_Mode0"}, {0, "ctrl_Mode1"}, {-8250, "ctrl_Mode2"}, {3000, "label_FS_2"}};
        for (const auto& p : positions) {
            QVERIFY(hold(kSwitch, p.value));
            QWidget* lit = page.findChild<QWidget*>(p.lit);
            const QString style = resources.text(qobject_cast<QComboBox*>(lit) ? 43 : 41);
            QTRY_COMPARE_WITH_TIMEOUT(lit->styleSheet(), style, kWaitMs);
        }
        page.leavePage();
        const std::vector<Frame> expected = {read({"g_config.receiver.type_0"}),
                                             read({"g_config.control.control_mode[0]_0"}),
                                             read({"g_config.control.control_mode[1]_0"}),
                                             read({"g_config.control.control_mode[2]_0"}),
                                             switchStream(true),
                                             switchStream(false)};
        const std::vector<Frame> wire = settle();
        QVERIFY2(wire == expected, qPrintable(describe(wire)));
    }

    // K2 on the basic roll gain: the controller takes the bit and the channel, and the button shows the knob's
    // scale as the simulated knob moves.
    void knobButtonFollowsTheSimulatedKnob()
    {
        QVERIFY(hold(kBits, 0x01));
        qGain page(nullptr, 0, 0, PageId::Gain);
        page.enterPage();
        // A choice builds on the bits the controller reported.
        QTRY_VERIFY_WITH_TIMEOUT(params::Param(kBits).hasFreshValue(), kWaitMs);
        dialogtest::chooseFromMenu(page.findChild<QPushButton*>("BTN_basic_roll"), "K2");
        auto* button = page.findChild<QPushButton*>("BTN_basic_roll");
        QVERIFY(hold("g_real.input.channel[COMMAND_KNOB_X2]_0", 2000));
        QTRY_COMPARE_WITH_TIMEOUT(button->text(), QStringLiteral("K2(120%)"), kWaitMs);
        QVERIFY(hold("g_real.input.channel[COMMAND_KNOB_X2]_0", -3000));
        QTRY_COMPARE_WITH_TIMEOUT(button->text(), QStringLiteral("K2(70%)"), kWaitMs);
        page.leavePage();

        std::vector<std::string> reads13{kBits,
                                         "g_config.control.basic_pitch_0",
                                         "g_config.control.basic_roll_0",
                                         "g_config.control.basic_tail_0",
                                         "g_config.control.atti_pitch_0",
                                         "g_config.control.atti_roll_0",
                                         "g_config.control.atti_vertical_0"};
        for (const std::string& knob : kKnobs)
            reads13.push_back("g_config.knob.control_channel[KNOB_" + knob + "]_0");
        const std::vector<Frame> wire = settle();
        const std::vector<Frame> expected = concat(
            {reads(reads13),
             {knobStream(true), write({{kBits, 0x03}, {"g_config.knob.control_channel[KNOB_BASIC_ROLL]_0", 9}}),
              knobStream(false)}});
        QVERIFY2(wire == expected, qPrintable(describe(wire)));
    }
};

QTEST_MAIN(TestTxCaliAndGainSim)
#include "test_tx_cali_and_gain_sim.moc"
