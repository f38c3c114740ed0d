// The frame-type and mounting pages against the simulated controller on a pseudo-terminal, through the real serial
// link, connector and command manager: the requests that reach the controller (the simulator's frame log) are the
// frames the in-process tests expect, and the pages show what the controller answers.
#include "pages/basic/aircraft.h"
#include "pages/basic/mounting.h"
#include "params/param_access.h"
#include "tests/kit/named_frames.h"
#include "tests/kit/sim_session.h"
#include "ui/resource_slots.h"
#include "widgets/zud_spin_box.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>

#include <memory>

using namespace testkit;

namespace {

constexpr int kWaitMs = SimSession::kWaitMs;
constexpr std::uint16_t kReset = 0xA206;
const std::string kType = "g_config.aircraft.aircraft_type_0";

std::string mixName(int k)
{
    return "g_config.aircraft.custom_mix[" + std::to_string(k / 4) + "][" + std::to_string(k % 4) + "]_0";
}

} // namespace

class TestBasicPagesSim : public QObject
{
    Q_OBJECT

    SimSession session{true}; // the resets count among the requests

    std::vector<Frame> settle() { return session.settle(); }

    double simValue(const std::string& name) { return session.value(name); }

private slots:
    void initTestCase()
    {
        const QString error = session.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(session.tableSize() > 0);
    }

    // First: no offset has been read on this link yet. While the controller answers no read, Enter in an offset is
    // refused and the read it asks for is given up: the hint says so and that Enter tries again, and the number typed
    // stays, marked. With the reads back, Enter reads the offsets; the typed one keeps its number, marked, over the
    // controller's value until Enter writes it.
    void mountingTypedOffsetOutlivesReadLoss()
    {
        const std::string gpsX = "g_config.imu_gps.gps_offset_x_0";
        const std::string gpsY = "g_config.imu_gps.gps_offset_y_0";
        QVERIFY(!params::Param(gpsY).hasFreshValue());
        const qResources& resources = session.resources();
        const QString differs = resources.text(97);
        QVERIFY(session.command("set " + gpsX + " 3").rfind("ok", 0) == 0);
        QVERIFY(session.command("set " + gpsY + " -7").rfind("ok", 0) == 0);
        QVERIFY(session.command("fault read drop=1").rfind("ok", 0) == 0);
        const auto readsBack = qScopeGuard([this] { session.command("fault read off"); }); // also for the next tests
        settle();
        qMounting page(nullptr, 0, 0, PageId::Mounting);
        page.enterPage();
        auto* box = page.findChild<ZudDoubleSpinBox*>("DSB_GPSy");
        auto* hint = page.findChild<QLabel*>("label_tip");
        box->selectAll();
        QTest::keyClicks(box, "5");
        QTest::keyClick(box, Qt::Key_Enter);
        QCOMPARE(hint->text(), QStringLiteral("Reading the controller's values..."));

        const QString couldNotRead = QStringLiteral(
            "The controller's values could not be read. Press Enter to try again.");
        QTRY_COMPARE_WITH_TIMEOUT(hint->text(), couldNotRead, kWaitMs);
        QVERIFY(!hint->isHidden());
        QCOMPARE(box->value(), 5.0);
        QTRY_COMPARE_WITH_TIMEOUT(box->styleSheet(), differs, kWaitMs);

        QVERIFY(session.command("fault read off").rfind("ok", 0) == 0);
        settle();
        QTest::keyClick(box, Qt::Key_Enter);
        QTRY_VERIFY_WITH_TIMEOUT(params::Param(gpsY).hasFreshValue(), kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(hint->text(), resources.text(res::HintText), kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(page.findChild<ZudDoubleSpinBox*>("DSB_GPSx")->value(), 3.0, kWaitMs);
        QCOMPARE(box->value(), 5.0);
        QCOMPARE(box->styleSheet(), differs);
        QVERIFY(!hint->isHidden());
        QCOMPARE(simValue(gpsY), -7.0);

        QTRY_VERIFY(box->acceptsEnter()); // the box's lock after the commit
        QTest::keyClick(box, Qt::Key_Enter);
        QTRY_COMPARE_WITH_TIMEOUT(simValue(gpsY), 5.0, kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(hint->isHidden(), kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(box->styleSheet() != differs, kWaitMs);
        QCOMPARE(simValue(gpsX), 3.0);
        page.leavePage();
        settle();
    }

    // Entering reads the frame type and the mixer; "Customize" writes type 10 and the 32 values shown; "Default"
    // resets the 33, and the controller's defaults come back: "Quad-rotor X", the mixer off, every box 0.
    void aircraftCustomizeThenDefault()
    {
        settle();
        qAircraft page(nullptr, 0, 0, PageId::Aircraft);
        page.enterPage();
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
        page.enterPage();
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
