// The summary page against the simulated controller on a pseudo-terminal, through the real serial link, connector
// and command manager: the summary fills after the read of every parameter, the bars and the battery follow the
// controller, a committed gain and a knob choice reach the controller (its frame log), and a knob button follows the
// simulated knob.
#include "pages/info/main_page.h"
#include "params/command_manager.h"
#include "tests/kit/dialog_steps.h"
#include "tests/kit/sim_session.h"
#include "widgets/zud_spin_box.h"

#include <QLabel>
#include <QPushButton>
#include <QSlider>

using namespace testkit;

namespace {

const std::string kBits = "g_config.knob.enabled_bits_0";
const std::string kThrottle = "g_real.input.channel[COMMAND_THROTTLE]_0";
const std::string kBattery = "g_real.status.main_battery_voltage_0";

} // namespace

class TestMainPageSim : public QObject
{
    Q_OBJECT

private slots:
    void summaryOnTheController()
    {
        testkit::SimSession session;
        const QString error = session.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        for (const char* line : {"set g_config.receiver.type_0 4", "set g_config.aircraft.aircraft_type_0 1",
                                 "set g_config.engine.idle_level_0 3", "set g_config.imu_gps.gps_offset_z_0 -7",
                                 "set g_config.control.basic_pitch_0 120", "set g_config.knob.enabled_bits_0 1"})
            session.command(line);
        session.command("set " + kThrottle + " 3000");
        session.command("set " + kBattery + " 11800");

        qMainPage page(nullptr, 0, 0, PageId::MainPage);
        page.show();
        page.enterPage();
        session.manager()->readAllCmd();
        session.settle();
        const auto text = [&page](const char* name) { return page.findChild<QLabel*>(name)->text(); };
        QTRY_COMPARE_WITH_TIMEOUT(text("label_Receiver_Type"), QStringLiteral("PPM"), testkit::SimSession::kWaitMs);
        QCOMPARE(text("label_Aircraft_Type"), QStringLiteral("Quad-rotor X"));
        QCOMPARE(text("label_idle_speed"), QStringLiteral("High"));
        QCOMPARE(text("label_GPS_offset_Z"), QStringLiteral("-7 cm"));
        QCOMPARE(page.findChild<ZudSpinBox*>("SB_basic_pitch_3")->value(), 120);

        // The bars and the battery follow the stream.
        QTRY_COMPARE_WITH_TIMEOUT(text("label_T_value"), QStringLiteral("3000"), testkit::SimSession::kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(text("label_cur_voltage"), QStringLiteral("11.8 V"), testkit::SimSession::kWaitMs);
        session.command("set " + kThrottle + " -6000");
        session.command("set " + kBattery + " 12600");
        QTRY_COMPARE_WITH_TIMEOUT(page.findChild<QSlider*>("slider_T")->value(), -6000, testkit::SimSession::kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(text("label_cur_voltage"), QStringLiteral("12.6 V"), testkit::SimSession::kWaitMs);
        session.settle();

        // A committed gain: all six in one frame, held by the controller.
        auto* vertical = page.findChild<ZudSpinBox*>("SB_atti_v_3");
        vertical->setFocus();
        vertical->setValue(150);
        QTest::keyClick(vertical, Qt::Key_Enter);
        const std::vector<Frame> gainWire = session.settle();
        QCOMPARE(gainWire.size(), std::size_t(1));
        QCOMPARE(gainWire[0].records.size(), std::size_t(6));
        QCOMPARE(valuesWritten(gainWire, "g_config.control.atti_vertical_0"), (std::vector<long long>{150}));
        QCOMPARE(valuesWritten(gainWire, "g_config.control.basic_pitch_0"), (std::vector<long long>{120}));
        QCOMPARE(session.value("g_config.control.atti_vertical_0"), 150.0);

        // K2 on the basic roll gain: the bit and the channel in one frame; the button follows the knob's stick.
        auto* roll = page.findChild<QPushButton*>("BTN_basic_roll");
        testkit::chooseFromMenu(roll, "K2");
        QCOMPARE(session.settle(),
                 (std::vector<Frame>{write({{kBits, 0x03}, {"g_config.knob.control_channel[KNOB_BASIC_ROLL]_0", 9}})}));
        session.command("set g_real.input.channel[COMMAND_KNOB_X2]_0 2000");
        QTRY_COMPARE_WITH_TIMEOUT(roll->text(), QStringLiteral("K2(120%)"), testkit::SimSession::kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(text("label_basic_roll"), QStringLiteral("120%"), testkit::SimSession::kWaitMs);
        session.command("set g_real.input.channel[COMMAND_KNOB_X2]_0 -3000");
        QTRY_COMPARE_WITH_TIMEOUT(roll->text(), QStringLiteral("K2(70%)"), testkit::SimSession::kWaitMs);
        page.leavePage();
        QCOMPARE(session.settle(), (std::vector<Frame>{write({{"fix_send[0].send_frequency_0", 0},
                                                              {"fix_send[0].send_start_index_0", 0},
                                                              {"fix_send[0].send_size_0", 0}})}));
    }
};

QTEST_MAIN(TestMainPageSim)
#include "test_main_page_sim.moc"
