// The motor, failsafe and orientation control pages against the simulated controller on a pseudo-terminal, through
// the real serial link, connector and command manager: the requests that reach the controller (its frame log) are the
// frames the in-process tests expect, the controller holds the values written, and a switch input held on the
// controller lights the label or box of its position.
#include "pages/advanced/fail_safe.h"
#include "pages/advanced/ioc.h"
#include "pages/advanced/motor.h"
#include "tests/kit/named_frames.h"
#include "tests/kit/sim_session.h"
#include "widgets/zud_spin_box.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QTest>

#include <memory>

using namespace testkit;

namespace {

constexpr int kWaitMs = SimSession::kWaitMs;

} // namespace

class TestAdvancedPagesSim : public QObject
{
    Q_OBJECT

    SimSession session;
    // Requests that reached the controller, gathered across settle calls; wireIs empties it, and
    // initTestCase clears it so each test compares only its own traffic.
    std::vector<Frame> wire;

    // Waits until every request is answered and the echoes are shown; collects what reached the controller.
    bool settle()
    {
        // Wait first, so the requests taken include every one that was answered; they are kept
        // even when the wait fails.
        const bool answered = session.waitIdle();
        for (Frame& frame : session.takeRequests())
            wire.push_back(std::move(frame));
        return answered;
    }

    // The swap empties wire whether or not the comparison passes. A wait that timed out fails the
    // check even if the frames match, and a failure logs both sequences.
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

    double simValue(const std::string& name) { return session.value(name); }

    // Sets a simulated input directly on the controller with its text command; any answer
    // containing "error" fails the check.
    void hold(const std::string& name, int value)
    {
        const std::string answer = session.command("set " + name + " " + std::to_string(value));
        QVERIFY2(answer.find("error") == std::string::npos, answer.c_str());
    }

private slots:
    // Start-up traffic is settled and dropped, so no test sees frames sent before its page was
    // built.
    void initTestCase()
    {
        const QString error = session.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // The controller's parameter table must hold 345 entries before any test runs.
        QCOMPARE(session.tableSize(), 345);
        settle();
        wire.clear();
    }

    void motorIdleLevel()
    {
        const char* const level = "g_config.engine.idle_level_0";
        qMotor page(nullptr, 0, 0, PageId::Motor);
        page.enterPage();
        QVERIFY(settle());
        QVERIFY(page.findChild<QRadioButton*>("radioButtonR")->isChecked()); // the controller's default, 2
        page.findChild<QRadioButton*>("radioButtonH")->click();
        QVERIFY(settle());
        page.leavePage();
        // Entering reads the one level, and the H choice goes out as 4; the wire shows no
        // push-channel frames for this page.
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
        page.enterPage();
        QVERIFY(settle());
        // The group box's signal is emitted directly, as a user toggle would. The settle waits for
        // the write and its echo.
        emit page.findChild<QGroupBox*>("gbGohomeStatus")->clicked(true);
        QVERIFY(settle()); // the echo starts the stream
        QVERIFY(page.goHomeSwitchIsOn());
        page.findChild<QRadioButton*>("RB_GOHOME_Alt")->click();
        QVERIFY(settle());
        auto* box = page.findChild<ZudSpinBox*>("gohomespinbox");
        QVERIFY(box->isEnabled());
        box->setValue(150);
        box->setFocus();
        // Return commits the box's value; setValue alone is not expected to write here.
        QTest::keyClick(box, Qt::Key_Return);
        QVERIFY(settle());

        // A held switch input: Start lit, Standby not.
        hold(channel, 5000);
        // Each poll calls tickPage so the page picks up the streamed channel value. The label's
        // style must match the resource text used for a lit position.
        QVERIFY(QTest::qWaitFor(
            [&] {
                page.tickPage();
                return page.findChild<QLabel*>("label_start")->styleSheet() == session.resources().text(41);
            },
            kWaitMs));
        QCOMPARE(page.findChild<QLabel*>("label_standby")->styleSheet(), session.resources().text(40));
        page.leavePage();

        // Choosing the altitude method writes the action, method and altitude trio with the held
        // altitude 20. Enter writes the trio again with 150. Leaving stops the stream.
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
        // The controller keeps every value written, and the box shows the last one after leaving.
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
        page.enterPage();
        QVERIFY(settle());
        emit page.findChild<QGroupBox*>("gb_IOC")->clicked(true);
        QVERIFY(settle());
        QVERIFY(page.iocIsEnabled());
        auto* box = page.findChild<QComboBox*>("Mode1");
        // The index is set and the activated signal emitted by hand, as a user choice would. The
        // box shows the old text until the controller's echo arrives.
        box->setCurrentIndex(1);
        emit box->activated(1);                                      // "POI"
        QCOMPARE(box->currentText(), QStringLiteral("Course Lock")); // until the echo
        QVERIFY(settle());
        QCOMPARE(box->currentText(), QStringLiteral("POI"));

        // A held IOC channel value of 6000 should light Mode2, leaving Mode1 in the other style.
        hold(channel, 6000);
        QVERIFY(QTest::qWaitFor(
            [&] {
                page.tickPage();
                return page.findChild<QComboBox*>("Mode2")->styleSheet() == session.resources().text(43);
            },
            kWaitMs));
        QCOMPARE(page.findChild<QComboBox*>("Mode1")->styleSheet(), session.resources().text(42));
        page.leavePage();

        // The mode chosen at index 1 reaches the controller as value 2. The stream starts off on
        // entry, turns on with the switch, and turns off on leaving.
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

// QTEST_MAIN builds the application object the pages need and runs every private slot in order,
// starting with initTestCase.
QTEST_MAIN(TestAdvancedPagesSim)
#include "test_motor_fail_safe_ioc_sim.moc"
