// The receiver and gain pages against the simulated controller on a pseudo-terminal, through the real serial link,
// connector and command manager: the frames that reach the controller (its frame log) are the frames the in-process
// tests expect, the lit switch item follows the simulated switch, and a knob assignment's button follows the
// simulated knob.
#include "pages/basic/gain.h"
#include "pages/basic/tx_cali.h"
#include "params/param_access.h"
#include "sim/command_line.h"
#include "tests/kit/dialog_steps.h"
#include "tests/kit/named_frames.h"
#include "tests/kit/sim_session.h"
#include "tests/kit/stub_main_frame.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace testkit;

namespace {

constexpr int kWaitMs = SimSession::kWaitMs;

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

    SimSession session;
    std::unique_ptr<StubMainFrame> main;

    // Waits until every request is answered; the requests that reached the controller since the last call.
    std::vector<Frame> settle() { return session.settle(); }

    // Holds a value in the simulated controller, as its "set" command does.
    bool hold(const std::string& name, long long value)
    {
        sim::CommandResult result = sim::runCommand(session.simulator(), "set " + name + " " + std::to_string(value));
        return result.ok;
    }

private slots:
    void initTestCase()
    {
        const QString error = session.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(session.tableSize(), 345);
        main = std::make_unique<StubMainFrame>();
    }

    void cleanupTestCase() { main.reset(); }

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
            const QString style = session.resources().text(qobject_cast<QComboBox*>(lit) ? 43 : 41);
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
        testkit::chooseFromMenu(page.findChild<QPushButton*>("BTN_basic_roll"), "K2");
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
