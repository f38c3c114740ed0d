// What the pilot types into the pages' value boxes against the simulated controller on a pseudo-terminal, through the
// real serial link, connector and command manager: what reaches the controller (its frame log, and the values it
// holds) is exactly the number the pilot meant, or nothing.
#include "link/connector.h"
#include "pages/advanced/gimbal.h"
#include "pages/advanced/voltage.h"
#include "pages/basic/gain.h"
#include "pages/basic/mounting.h"
#include "params/command_manager.h"
#include "params/param_access.h"
#include "tests/kit/dialog_steps.h"
#include "tests/kit/named_frames.h"
#include "tests/kit/prompt_recorder.h"
#include "tests/kit/sim_session.h"
#include "tests/kit/stub_main_frame.h"
#include "ui/resource_slots.h"
#include "widgets/zud_spin_box.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QScopeGuard>
#include <QTest>
#include <QWheelEvent>

#include <memory>

using namespace testkit;

namespace {

constexpr int kWaitMs = SimSession::kWaitMs;
const std::string kGain = "g_config.control.basic_pitch_0";
const std::string kSpeed = "g_config.pantilt.pitch_speed_0";
const std::string kImuX = "g_config.imu_gps.imu_offset_x_0";
const std::string kImuDirection = "g_config.imu_gps.imu_dir_0";
const std::string kGpsX = "g_config.imu_gps.gps_offset_x_0";
const std::string kGpsY = "g_config.imu_gps.gps_offset_y_0";
const std::string kProtection = "g_config.advanced_function.voltage_protection_enabled_0";
const std::string kLevel1 = "g_config.voltage.level_1_protect_0";
const std::string kLevel2 = "g_config.voltage.level_2_protect_0";

std::unique_ptr<qPageTemplate> makePage(const QString& name)
{
    if (name == "gain")
        return std::make_unique<qGain>(nullptr, 0, 0, PageId::Gain);
    if (name == "gimbal")
        return std::make_unique<qGimbal>(nullptr, 0, 0, PageId::Gimbal);
    if (name == "voltage")
        return std::make_unique<qVoltage>(nullptr, 0, 0, PageId::Voltage);
    return std::make_unique<qMounting>(nullptr, 0, 0, PageId::Mounting);
}

void type(QAbstractSpinBox* box, const QString& text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
}

void enter(QAbstractSpinBox* box)
{
    QTest::keyClick(box, Qt::Key_Enter);
}

// A step as the pilot takes one: a key, the wheel, or the context menu's "Step up".
void step(QAbstractSpinBox* box, const QString& how)
{
    if (how == "Up") {
        QTest::keyClick(box, Qt::Key_Up);
    } else if (how == "Page Down") {
        QTest::keyClick(box, Qt::Key_PageDown);
    } else if (how == "wheel") {
        QWheelEvent wheel(QPointF(5, 5), box->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(box, &wheel);
    } else {
        whenPopup([](QWidget* popup) {
            auto* menu = qobject_cast<QMenu*>(popup);
            for (QAction* action : menu->actions()) {
                if (action->text().remove('&') != QStringLiteral("Step up"))
                    continue;
                if (!action->isEnabled())
                    break;
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                return;
            }
            menu->close(); // no usable "Step up": the test fails on what the box shows
        });
        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5), box->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(box, &event);
    }
}

} // namespace

class TestTypedValuesSim : public QObject
{
    Q_OBJECT

    // The link follows the controller when it is unplugged and plugged in again.
    SimSession session{SimSession::Options{false, true, false}};
    std::unique_ptr<StubMainFrame> main;

    bool ok(const std::string& command) { return session.command(command).rfind("ok", 0) == 0; }
    double simValue(const std::string& name) { return session.value(name); }

    // Entered, with every request answered, the answers to their re-sends in too, and the box showing the controller's
    // value (marked as agreeing): a read's answer arriving later would replace what the test types.
    std::unique_ptr<qPageTemplate> entered(const QString& name, const QString& boxName, const std::string& param,
                                           QAbstractSpinBox** box)
    {
        std::unique_ptr<qPageTemplate> page = makePage(name);
        page->enterPage();
        *box = page->findChild<QAbstractSpinBox*>(boxName);
        [&] {
            QVERIFY(*box != nullptr);
            QTRY_VERIFY_WITH_TIMEOUT(params::Param(param).hasFreshValue(), kWaitMs);
            QTRY_VERIFY_WITH_TIMEOUT((*box)->isEnabled(), kWaitMs);
            session.settle();
            // Nothing is sent again now; what was is answered before a read sent after it.
            Announcements barrier(session.manager());
            const params::Param tableSize("cfg_var_table_size_0");
            tableSize.read();
            QTRY_VERIFY_WITH_TIMEOUT(barrier.seen.count(tableSize.index()) == 1, kWaitMs);
            session.settle();
            QTRY_COMPARE_WITH_TIMEOUT((*box)->styleSheet(), session.resources().text(98), kWaitMs);
        }();
        return page;
    }

private slots:
    void initTestCase()
    {
        const QString error = session.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(holdBatteryStill(session));
        session.resources(); // the pages' hints take their text from it
        // The level boxes and the gimbal's are usable.
        QVERIFY(ok("set " + kProtection + " 1"));
        QVERIFY(ok("set g_config.advanced_function.pantilt_enabled_0 1"));
        main = std::make_unique<StubMainFrame>();
    }

    void cleanupTestCase() { main.reset(); }

    // "-0" in a box whose range starts at 0 writes 0; the box held its earlier number and wrote that.
    void minusZeroWritesZero_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("param");
        QTest::addColumn<int>("before");
        QTest::newRow("gain") << "gain"
                              << "SB_basic_pitch_3" << QString::fromStdString(kGain) << 150;
        QTest::newRow("gimbal speed") << "gimbal"
                                      << "PitchCmdSpeed" << QString::fromStdString(kSpeed) << 900;
    }
    void minusZeroWritesZero()
    {
        QFETCH(QString, page);
        QFETCH(QString, box);
        QFETCH(QString, param);
        QFETCH(int, before);
        QAbstractSpinBox* spin = nullptr;
        const std::unique_ptr<qPageTemplate> shown = entered(page, box, param.toStdString(), &spin);
        type(spin, QString::number(before));
        enter(spin);
        QTRY_COMPARE_WITH_TIMEOUT(simValue(param.toStdString()), double(before), kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<ZudSpinBox*>(spin)->acceptsEnter(), kWaitMs);
        type(spin, "-0");
        enter(spin);
        QTRY_COMPARE_WITH_TIMEOUT(simValue(param.toStdString()), 0.0, kWaitMs);
        shown->leavePage();
        const std::vector<Frame> wire = session.settle();
        QCOMPARE(valuesWritten(wire, param.toStdString()), (std::vector<long long>{before, 0}));
    }

    // A step after a text the box refused (Enter refused it already) writes nothing, whether a key, the wheel or the
    // context menu takes it: the box stepped from the part of the text typed before it left the range ("3276" of
    // "32768", 50 of "501", 12 V of "12,5"), and the next Enter wrote that.
    void aStepAfterARefusedTextWritesNothing_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("param");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("how");
        for (const char* how : {"Up", "wheel", "Page Down", "menu"})
            QTest::addRow("IMU X 32768, %s", how) << "mounting"
                                                  << "DSB_IMUx" << QString::fromStdString(kImuX) << "32768" << how;
        for (const char* how : {"Up", "menu"})
            QTest::addRow("gain 501, %s", how) << "gain"
                                               << "SB_basic_pitch_3" << QString::fromStdString(kGain) << "501" << how;
        for (const char* how : {"Up", "wheel"})
            QTest::addRow("voltage 12,5, %s", how)
                << "voltage"
                << "sbFirstWarnning" << QString::fromStdString(kLevel1) << "12,5" << how;
    }
    void aStepAfterARefusedTextWritesNothing()
    {
        QFETCH(QString, page);
        QFETCH(QString, box);
        QFETCH(QString, param);
        QFETCH(QString, typed);
        QFETCH(QString, how);
        QAbstractSpinBox* spin = nullptr;
        const std::unique_ptr<qPageTemplate> shown = entered(page, box, param.toStdString(), &spin);
        const double held = simValue(param.toStdString());
        type(spin, typed);
        enter(spin);
        QVERIFY(refusesText(spin));
        step(spin, how);
        QCOMPARE(spin->text().remove(spin->property("suffix").toString()), typed);
        enter(spin);
        QVERIFY(refusesText(spin));
        const std::vector<Frame> wire = session.settle();
        QVERIFY2(wire.empty(), qPrintable(describe(wire)));
        QCOMPARE(simValue(param.toStdString()), held);
        shown->leavePage();
        session.settle();
    }

    // The order of the levels is judged on the millivolts written: with 11100 / 10649 mV at the controller (the boxes
    // show 11.1 / 10.6 V), a first level typed as 10.6 V is below the second and refused; it passed on the rounded
    // boxes and the controller got 10600 / 10649.
    void theLevelsAreOrderedAsWritten()
    {
        QVERIFY(ok("set " + kLevel1 + " 11100"));
        QVERIFY(ok("set " + kLevel2 + " 10649"));
        PromptRecorder prompts;
        QAbstractSpinBox* first = nullptr;
        const std::unique_ptr<qPageTemplate> page = entered("voltage", "sbFirstWarnning", kLevel2, &first);
        QTRY_COMPARE_WITH_TIMEOUT(static_cast<ZudDoubleSpinBox*>(first)->value(), 11.1, kWaitMs);
        type(first, "10.6");
        enter(first);
        QCOMPARE(prompts.texts().size(), 1);
        QVERIFY(prompts.texts()[0].contains(QStringLiteral("should be larger than the Second level")));
        QVERIFY2(session.settle().empty(), "a level was written");

        QTRY_VERIFY_WITH_TIMEOUT(static_cast<ZudDoubleSpinBox*>(first)->acceptsEnter(), kWaitMs);
        type(first, "10.7");
        enter(first);
        QTRY_COMPARE_WITH_TIMEOUT(simValue(kLevel1), 10700.0, kWaitMs);
        page->leavePage();
        const std::vector<Frame> wire = session.settle();
        QCOMPARE(valuesWritten(wire, kLevel1), std::vector<long long>{10700});
        QCOMPARE(valuesWritten(wire, kLevel2), std::vector<long long>{10649});
        QCOMPARE(prompts.texts().size(), 1);
    }

    // Enter with the controller unplugged writes nothing and says so: the box keeps the number, marked as not written
    // (it showed it black, as agreeing), while the link is down. When the controller is back the values read replace
    // it (another controller may be plugged in), and nothing is written until the pilot's next Enter.
    void enterWhileUnpluggedKeepsTheNumberUntilTheLinkIsBack()
    {
        QVERIFY(ok("set " + kGpsY + " 0"));
        QAbstractSpinBox* box = nullptr;
        const std::unique_ptr<qPageTemplate> page = entered("mounting", "DSB_GPSy", kGpsY, &box);
        auto* hint = page->findChild<QLabel*>("label_tip");
        const QString differs = session.resources().text(97);
        // As the main window does: everything is read again when the link comes up.
        QObject reader;
        connect(session.connector(), &qConnector::connectionChanged, &reader, [this](bool up) {
            if (up)
                session.manager()->readAllCmd();
        });

        QVERIFY(ok("unplug"));
        const auto plugBack = qScopeGuard([this] { session.command("plug"); }); // also when a check fails
        QTRY_VERIFY_WITH_TIMEOUT(!params::linkIsUp(), kWaitMs);
        type(box, "11");
        enter(box);
        QCOMPARE(box->styleSheet(), differs);
        QVERIFY(!hint->isHidden());
        QCOMPARE(hint->text(), QStringLiteral("Not written: the controller is not connected."));
        QTest::qWait(250); // nothing replaces the number while the link is down
        QCOMPARE(static_cast<ZudDoubleSpinBox*>(box)->value(), 11.0);

        QVERIFY(ok("plug"));
        QTRY_VERIFY_WITH_TIMEOUT(params::linkIsUp(), kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(params::Param(kGpsY).hasFreshValue(), kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(static_cast<ZudDoubleSpinBox*>(box)->value(), 0.0, kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(box->styleSheet() != differs, kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(hint->isHidden(), kWaitMs);
        QCOMPARE(hint->text(), session.resources().text(res::HintText));
        QVERIFY(session.waitIdle());
        QCOMPARE(simValue(kGpsY), 0.0);
        QCOMPARE(valuesWritten(session.takeRequests(), kGpsY), std::vector<long long>{});

        QTRY_VERIFY_WITH_TIMEOUT(static_cast<ZudDoubleSpinBox*>(box)->acceptsEnter(), kWaitMs);
        type(box, "12");
        enter(box);
        QTRY_COMPARE_WITH_TIMEOUT(simValue(kGpsY), 12.0, kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(box->styleSheet() != differs, kWaitMs);
        page->leavePage();
        session.settle();
    }

    // A number typed equal to the one the box shows is the pilot's while the keyboard focus is in the box: the late
    // answer to the page's read (the controller moved on since the box was shown) does not replace it under the
    // cursor, and Enter writes what the pilot sees. The answer took its place, and Enter wrote the answer.
    void aNumberTypedBackOutlastsALateAnswerUnderTheCursor()
    {
        QVERIFY(ok("set " + kGpsY + " 0"));
        QAbstractSpinBox* box = nullptr;
        std::unique_ptr<qPageTemplate> page = entered("mounting", "DSB_GPSy", kGpsY, &box);
        page->leavePage();
        session.settle();
        QVERIFY(ok("set " + kGpsY + " 80"));
        QVERIFY(ok("fault read delay=3000"));
        const auto readsBack = qScopeGuard([this] { session.command("fault read off"); });
        page->enterPage();
        type(box, "0");
        // Heard as the page hears it (the page heard it first): the answer has reached the box.
        Announcements late(session.manager());
        const int gpsY = session.table().indexOf(kGpsY);
        QTRY_VERIFY_WITH_TIMEOUT(late.seen.count(gpsY) == 1, kWaitMs);
        QCOMPARE(params::Param(kGpsY).value(), std::optional<double>(80));
        QCOMPARE(static_cast<ZudDoubleSpinBox*>(box)->value(), 0.0);
        enter(box);
        QTRY_COMPARE_WITH_TIMEOUT(simValue(kGpsY), 0.0, kWaitMs);
        page->leavePage();
        QCOMPARE(valuesWritten(session.settle(), kGpsY), std::vector<long long>{0});
    }

    // Last: the delayed read answers come in after it. Read answers take 3 s; the offsets are read again (the page
    // entered again), and once every send of that read is out, GPS Y 7 is written and confirmed; then the read's
    // answers arrive with the 0 the controller held when it was asked: the value, the box and what Enter in GPS X
    // writes beside it stay 7. The late 0 was stored and shown as agreeing, and the next Enter wrote it back.
    void aLateReadAnswerLeavesTheConfirmedWrite()
    {
        QVERIFY(ok("set " + kGpsY + " 0"));
        QAbstractSpinBox* box = nullptr;
        std::unique_ptr<qPageTemplate> page = entered("mounting", "DSB_GPSy", kGpsY, &box);
        page->leavePage();
        session.settle();
        QVERIFY(ok("fault read delay=3000"));
        const auto readsBack = qScopeGuard([this] { session.command("fault read off"); });
        page->enterPage();
        // Given up after its re-sends, well before its answers come (or answered already, when the machine is slow).
        QTRY_VERIFY_WITH_TIMEOUT(!params::Param(kGpsY).readPending(), kWaitMs);
        const int direction = session.table().indexOf(kImuDirection);
        const int gpsY = session.table().indexOf(kGpsY);
        Announcements written(session.manager());
        type(box, "7");
        enter(box);
        QTRY_COMPARE_WITH_TIMEOUT(simValue(kGpsY), 7.0, kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(written.seen.count(gpsY) == 1, kWaitMs); // the write's answer, and all before it
        Announcements late(session.manager());
        QTRY_VERIFY_WITH_TIMEOUT(late.seen.count(direction) == 1, kWaitMs); // the read's answers begin
        QTest::qWait(1000);                                                 // the rest of them: none changes the value
        QCOMPARE(params::Param(kGpsY).value(), std::optional<double>(7));
        QCOMPARE(static_cast<ZudDoubleSpinBox*>(box)->value(), 7.0);
        QCOMPARE(box->styleSheet(), session.resources().text(98));

        QAbstractSpinBox* gpsX = page->findChild<QAbstractSpinBox*>("DSB_GPSx");
        type(gpsX, "3");
        enter(gpsX);
        QTRY_COMPARE_WITH_TIMEOUT(simValue(kGpsX), 3.0, kWaitMs);
        QCOMPARE(simValue(kGpsY), 7.0);
        page->leavePage();
        const std::vector<Frame> wire = session.settle();
        QCOMPARE(valuesWritten(wire, kGpsY), (std::vector<long long>{7, 7}));
    }
};

QTEST_MAIN(TestTypedValuesSim)
#include "test_typed_values_sim.moc"
