// The upgrade page in process on the fake link: module records (also many from another thread), the must-upgrade
// lock, the upgrade entry with its page life cycle, the connection diagram and the sensor values.
#include "core/app_model.h"
#include "link/connector.h"
#include "params/module_records.h"
#include "tests/kit/frame_builder.h"
#include "tests/kit/param_rig.h"
#include "tests/kit/stub_main_frame.h"
#include "ui_upgrade_page.h"
#include "upgrade/device_info_dlg.h"
#include "upgrade/upgrade_page.h"
#include "widgets/page_button.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <bit>
#include <thread>

using namespace testkit;

namespace {

// Passed to bodyBytes as the reply kind of every record body these tests inject.
constexpr std::uint16_t kReply = 0x0FB2;

// A module-information reply body for a module whose firmware is a.b.c.0 and loader 1.0; hardware id "HW" + digit.
std::vector<std::uint8_t> recordBody(int module, std::uint32_t firmware, int variant = 0)
{
    // Each field below is written at a fixed byte offset of the record; module 11 gets the
    // hardware id "HW1" from module % 10.
    DeviceInfoRecord record;
    record.bytes[0] = static_cast<std::uint8_t>(module);
    record.bytes[2] = 'H';
    record.bytes[3] = 'W';
    record.bytes[4] = static_cast<std::uint8_t>('0' + module % 10);
    record.setFirmwareVersion(firmware);
    // The loader's major byte; the table shows it as "1.0" in the first column of each row.
    record.bytes[19] = 1;
    record.bytes[20] = static_cast<std::uint8_t>(variant);
    // The result byte, then the record.
    std::vector<std::uint8_t> payload(1 + sizeof record.bytes, 0);
    std::copy(std::begin(record.bytes), std::end(record.bytes), payload.begin() + 1);
    return bodyBytes(kReply, 1, payload);
}

// Packs a.b.c into the top three bytes with the low byte zero; version(3, 2, 3) is 0x03020300 and
// version(2, 1, 11) is 0x02010B00.
std::uint32_t version(int a, int b, int c)
{
    return std::uint32_t(a) << 24 | std::uint32_t(b) << 16 | std::uint32_t(c) << 8;
}

// The main window as the page reaches it, noting the pages it shows and what the page looked like while the update
// dialog ran.
class RecordingFrame : public StubMainFrame
{
public:
    // Notes focus requests instead of switching pages, so tests can check that a lock brought the
    // upgrade page forward.
    void focusPage(int index) override { focused.push_back(index); }
    void runFirmwareUpdater(int moduleId) override
    {
        StubMainFrame::runFirmwareUpdater(moduleId);
        // The page pointer stays null until the rig wires it, so updater runs before that record
        // nothing.
        if (page != nullptr)
            tickingDuringUpdate.push_back(page->isTicking());
    }
    std::vector<int> focused;
    qPageTemplate* page = nullptr;
    std::vector<bool> tickingDuringUpdate;
};

struct UpgradePageRig
{
    // The link is brought up and its notification handled before the page is attached, so the page
    // starts from a connected link.
    UpgradePageRig()
    {
        // navigationEnabled is shared global state; each rig starts unlocked and the destructor
        // unlocks it again, so one test's lock cannot carry into the next.
        navigationEnabled = true;
        QVERIFY(params.linkUp());
        QCoreApplication::processEvents();
        params.link.addListener(&page);
        frame.page = &page;
        // Writes made during setup are dropped, so tests see only what the page writes afterwards.
        params.link.clearWritten();
    }
    ~UpgradePageRig()
    {
        params.link.removeListener(&page);
        navigationEnabled = true;
        // Clears the login values loggedIn sets, so each test starts logged out.
        qAppModel::instance()->value("login_server_url").clear();
        qAppModel::instance()->value("ssid").clear();
        qAppModel::instance()->value("receiver_freq").clear();
    }
    // Waits until the page has taken in the queued refresh the body caused, then drains the
    // remaining events so widgets show the result.
    void inject(const std::vector<std::uint8_t>& body)
    {
        params.link.injectBody(body);
        QTRY_VERIFY(!page.isRefreshPending());
        QCoreApplication::processEvents();
    }
    void loggedIn()
    {
        qAppModel::instance()->value("login_server_url") = QStringLiteral("http://127.0.0.1/login");
        qAppModel::instance()->value("ssid") = QStringLiteral("token");
    }

    ParamRig params{World::Options{.connector = true}};
    RecordingFrame frame;
    qUpgradePage page{nullptr, 0, 1, 26};
};

} // namespace

class TestUpgradePage : public QObject
{
    Q_OBJECT

private slots:
    void theFormShowsTheToolsWithTheModuleTableBehind()
    {
        UpgradePageRig rig;
        const Ui::qUpgradePage& ui = rig.page.form();
        // The module table's tab is current, and the button that switches tabs is hidden.
        QCOMPARE(ui.tabWidget_Upgrade->currentIndex(), 1);
        QVERIFY(ui.pushButtonChangeTab->isHidden());
        QCOMPARE(ui.groupBox_2->title(), QStringLiteral("Device Info && Connection"));
        // Before any record arrives, the IMU's update button has nothing to offer.
        QCOMPARE(rig.page.updateButtonText(2), QStringLiteral("No updates"));
        QVERIFY(rig.page.moduleRowShown(1));
        QVERIFY(rig.page.moduleRowShown(4));
        // Before any record, only the main controller and LED rows are shown.
        for (int id : {2, 3, 7, 9, 10, 11})
            QVERIFY2(!rig.page.moduleRowShown(id), qPrintable(QString::number(id)));
        QVERIFY(!ui.lineEdit_GX->isEnabled());
    }

    void aRecordIsStoredAndShownByItsModule_data()
    {
        QTest::addColumn<int>("module");
        QTest::addColumn<quint32>("firmware");
        QTest::addColumn<quint32>("stored");
        QTest::addColumn<bool>("shown");
        // Main controller firmware below x.x.4 is stored as 0x00050000, while x.x.4 is kept as
        // sent.
        QTest::newRow("old main controller counts as 0.5") << 1 << version(3, 2, 3) << 0x00050000u << true;
        QTest::newRow("main controller x.x.4 kept") << 1 << version(3, 2, 4) << version(3, 2, 4) << true;
        QTest::newRow("IMU") << 2 << version(2, 1, 11) << version(2, 1, 11) << true;
        QTest::newRow("PMU") << 7 << version(1, 3, 0) << version(1, 3, 0) << true;
        QTest::newRow("module 5 stored, no row") << 5 << version(1, 1, 0) << version(1, 1, 0) << false;
        // Module 16 is not stored at all, so reading its stored record back gives firmware 0.
        QTest::newRow("module 16 dropped") << 16 << version(1, 1, 0) << 0u << false;
    }
    void aRecordIsStoredAndShownByItsModule()
    {
        QFETCH(int, module);
        QFETCH(quint32, firmware);
        QFETCH(quint32, stored);
        QFETCH(bool, shown);
        UpgradePageRig rig;
        rig.inject(recordBody(module, firmware));
        QCOMPARE(params::storedModuleRecord(module).firmwareVersion(), stored);
        // The main controller's row is shown from the start, so it counts as shown even when its
        // record is replaced.
        QCOMPARE(rig.page.moduleRowShown(module), shown || module == 1);
        if (shown)
            QCOMPARE(rig.page.moduleTexts(module),
                     (QStringList{"1.0", params::hardwareIdText(module), params::firmwareVersionText(module)}));
    }

    // Records that arrive faster than the GUI thread takes them are all shown, none replaced by the next.
    void everyRecordReachesTheGuiThread()
    {
        UpgradePageRig rig;
        const std::vector<int> modules{2, 4, 7, 10, 11, 3};
        // Injects 120 bodies from another thread before the GUI thread runs; the last round writes
        // version(20, module, 11).
        std::thread listener([&] {
            for (int round = 1; round <= 20; ++round) {
                for (int module : modules)
                    rig.params.link.injectBody(recordBody(module, version(round, module, 11)));
            }
        });
        listener.join();
        QTRY_VERIFY(!rig.page.isRefreshPending());
        QCoreApplication::processEvents();
        for (int module : modules) {
            // The firmware column shows the top two bytes, so module 7's last record gives "20.7",
            // which proves the last record was kept.
            QCOMPARE(rig.page.moduleTexts(module).value(2), QStringLiteral("20.%1").arg(module));
            // Module 3 gets its texts but needs no shown row.
            QVERIFY2(rig.page.moduleRowShown(module) || module == 3, qPrintable(QString::number(module)));
        }
    }

    void aSensorModuleWithTheWrongFirmwareLocksTheNavigator_data()
    {
        QTest::addColumn<int>("module");
        QTest::addColumn<int>("third");
        QTest::addColumn<QString>("message");
        // Each module is accepted with exactly one third version byte; any other value locks the
        // navigator with that module's message.
        QTest::newRow("IMU 11") << 2 << 11 << QString();
        QTest::newRow("IMU 10") << 2 << 10 << "IMU must be upgraded !";
        QTest::newRow("Geomast 11") << 11 << 11 << QString();
        QTest::newRow("Geomast 12") << 11 << 12 << "Geomast must be upgraded !";
    }
    void aSensorModuleWithTheWrongFirmwareLocksTheNavigator()
    {
        QFETCH(int, module);
        QFETCH(int, third);
        QFETCH(QString, message);
        UpgradePageRig rig;
        rig.page.enterPage();
        rig.inject(recordBody(module, version(1, 2, third)));
        QCOMPARE(navigationEnabled, message.isEmpty());
        QCOMPARE(rig.page.mustUpgradeMessage(), message);
        // A lock also brings the upgrade page to the front exactly once; an accepted record
        // focuses nothing.
        QCOMPARE(rig.frame.focused, message.isEmpty() ? std::vector<int>{} : std::vector<int>{upgradePageIndex});
        if (message.isEmpty())
            return;
        // A locked navigator button names the reason on the tip line.
        emit rig.frame.s_navigator_disabled();
        QCOMPARE(rig.page.tipLabelWidget()->text(), message);
    }

    // The update dialog runs with the page left, and a page that was not entered is not entered by it.
    void anUpgradeLeavesAndReentersOnlyAnEnteredPage_data()
    {
        QTest::addColumn<bool>("entered");
        QTest::newRow("entered") << true;
        QTest::newRow("not entered") << false;
    }
    void anUpgradeLeavesAndReentersOnlyAnEnteredPage()
    {
        QFETCH(bool, entered);
        UpgradePageRig rig;
        rig.loggedIn();
        if (entered)
            rig.page.enterPage();
        // Drops what entering queued, so the final check counts only what the upgrade's leave and
        // re-entry queue.
        rig.params.takeQueued();
        rig.page.upgradeDevice(2);
        QCOMPARE(rig.frame.firmwareUpdaterRuns, std::vector<int>{2});
        // The page was not ticking when the updater ran, even in the row where it was never
        // entered.
        QCOMPARE(rig.frame.tickingDuringUpdate, std::vector<bool>{false});
        QCOMPARE(rig.page.isTicking(), entered);
        // Leaving stops the sensor push and entering starts it again; a page not shown touches neither.
        QCOMPARE(!rig.params.takeQueued().empty(), entered);
    }

    void anUpgradeIsRefusedWithoutLinkLoginOrWhileTheUpdaterIsOpen()
    {
        UpgradePageRig rig;
        rig.page.upgradeDevice(1);
        // Without a login, the tip line shows resource text 177 and no updater runs.
        QCOMPARE(rig.page.tipLabelWidget()->text(), qResources::instance()->text(177));
        rig.loggedIn();
        // Refused while the updater is already open; the flag is reset so the next refusal is
        // caused only by the link.
        rig.frame.firmwareUpdaterOpen = true;
        rig.page.upgradeDevice(1);
        rig.frame.firmwareUpdaterOpen = false;
        QVERIFY(rig.frame.firmwareUpdaterRuns.empty());
        QVERIFY(rig.params.linkDown());
        QCoreApplication::processEvents();
        rig.page.upgradeDevice(1);
        QVERIFY(rig.frame.firmwareUpdaterRuns.empty());
        // Across the three refused attempts, exactly one prompt was shown.
        QCOMPARE(rig.params.prompts.texts().size(), 1);
    }

    // The PMU's links by status bits 4 (power) and 5 (CAN); the IMU by bit 54 or a recent record.
    void theDiagramFollowsTheStatusBits_data()
    {
        QTest::addColumn<qulonglong>("status");
        QTest::addColumn<QString>("can");
        QTest::addColumn<QString>("bec");
        QTest::addColumn<bool>("pmu");
        QTest::addColumn<bool>("imu");
        QTest::addColumn<int>("mcSlot");
        const QString none = "border-image: url();";
        const auto line = [](const char* name) {
            return QStringLiteral("border-image: url(:/res/connect/%1.png);").arg(QLatin1String(name));
        };
        // 0x30 sets bits 4 and 5 and 0x10 sets only bit 4. The main controller slot uses resource
        // text 49 when bit 4 is set and 44 otherwise; the PMU picture shows only with bit 5.
        QTest::newRow("both") << 0x30ull << line("pmuline_sel_both") << line("pmuline_1") << true << false << 49;
        QTest::newRow("power only") << 0x10ull << line("pmuline_sel_yellow") << line("pmuline_1") << false << false
                                    << 49;
        QTest::newRow("CAN only") << 0x20ull << line("pmuline_sel_blue") << none << true << false << 44;
        // With neither PMU bit set but bit 54 set, no PMU line is drawn and the IMU picture shows.
        QTest::newRow("none, IMU") << (1ull << 54) << none << none << false << true << 44;
    }
    void theDiagramFollowsTheStatusBits()
    {
        QFETCH(qulonglong, status);
        QFETCH(QString, can);
        QFETCH(QString, bec);
        QFETCH(bool, pmu);
        QFETCH(bool, imu);
        QFETCH(int, mcSlot);
        UpgradePageRig rig;
        // The page is told the link is connected before it is entered; the diagram rows are read
        // only after a tick.
        rig.page.onConnectionChanged(true);
        rig.page.enterPage();
        rig.params.store({{"global.status", static_cast<long long>(status)}});
        rig.page.tickPage(); // some rows show the look the page starts with until a tick
        const Ui::qUpgradePage& ui = rig.page.form();
        QCOMPARE(ui.widget_pmu_line_can->styleSheet(), can);
        QCOMPARE(ui.widget_pmu_line_bec->styleSheet(), bec);
        QCOMPARE(!ui.widget_PMU->isHidden(), pmu);
        QCOMPARE(!ui.widget_IMU->isHidden(), imu);
        QCOMPARE(ui.widget_MC->styleSheet(), qResources::instance()->text(mcSlot));
        // The LED picture shows whatever the bits are.
        QVERIFY(!ui.widget_LED->isHidden());
    }

    // A module of the diagram opens the module dialog on its rows, with the table's upgrade text; the link going down
    // closes it. The PMU has no dialog.
    void aDiagramModuleOpensItsDialog_data()
    {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<int>("module");
        QTest::addColumn<QString>("tableButton");
        QTest::addColumn<bool>("secondRow");
        QTest::newRow("MC") << "widget_MC" << 1 << "BTN_MC" << true;
        QTest::newRow("IMU") << "widget_IMU" << 2 << "BTN_IMU" << false;
        QTest::newRow("LED") << "widget_LED" << 4 << "BTN_LED" << false;
        QTest::newRow("GPS") << "widget_GPS" << 11 << "BTN_GLONASS" << false;
        // The PMU's picture has a button, but clicking it opens no dialog, so this row stops after
        // checking that.
        QTest::newRow("PMU") << "widget_PMU" << 0 << "" << false;
    }
    void aDiagramModuleOpensItsDialog()
    {
        QFETCH(QString, picture);
        QFETCH(int, module);
        QFETCH(QString, tableButton);
        QFETCH(bool, secondRow);
        UpgradePageRig rig;
        rig.page.onConnectionChanged(true);
        auto* button = rig.page.findChild<QWidget*>(picture)->findChild<QPushButton*>();
        QVERIFY(button != nullptr);
        bool opened = false;
        int shownModule = -1;
        QString upgradeText;
        bool secondShown = false;
        bool closedByLink = false;
        // The click blocks in the dialog's modal loop, so this zero-delay timer runs inside that
        // loop. It records what the dialog shows, then drops the link to see whether the dialog
        // hides itself.
        QTimer::singleShot(0, &rig.page, [&] {
            auto* dialog = qobject_cast<DeviceInfoDlg*>(QApplication::activeModalWidget());
            if (dialog == nullptr)
                return;
            opened = true;
            shownModule = dialog->primaryModule();
            // Column 4 of the dialog's first row must match the text of the module's button in the
            // table.
            upgradeText = dialog->rowTexts(0).value(4);
            secondShown = dialog->secondRowLinkShown();
            rig.page.onConnectionChanged(false);
            closedByLink = !dialog->isVisible();
            dialog->close();
        });
        button->click(); // returns once the dialog is closed
        QCOMPARE(opened, module != 0);
        // After the dialog closes, pending events are handled and then no modal widget may remain.
        QCoreApplication::processEvents();
        QVERIFY(QApplication::activeModalWidget() == nullptr);
        if (module == 0)
            return;
        QCOMPARE(shownModule, module);
        QCOMPARE(upgradeText, rig.page.findChild<QPushButton*>(tableButton)->text());
        QCOMPARE(secondShown, secondRow);
        QVERIFY(closedByLink);
    }

    void theSensorsShowDegreesGAndRawWithTheirMagnitudes()
    {
        UpgradePageRig rig;
        // Float sensor values are stored as their 32-bit IEEE pattern widened to long long, which
        // is how the params store receives them.
        const auto f = [](float v) { return static_cast<long long>(std::bit_cast<std::uint32_t>(v)); };
        rig.page.enterPage();
        // Only wx, ax and two magnetometer axes are set; every other axis stays zero.
        rig.params.store({{"g_real.imu.wx_0", f(1.0f)},
                          {"g_real.imu.ax_0", f(0.98f)},
                          {"g_real.imu.mx_0", 3},
                          {"g_real.imu.my_0", 4}});
        const Ui::qUpgradePage& ui = rig.page.form();
        // 1.0 is shown in degrees as 1 × 180/π ≈ 57.2958, rounded to "57.3", and GY stays "0.0".
        QTRY_COMPARE(ui.lineEdit_GX->text(), QStringLiteral("57.3"));
        QCOMPARE(ui.lineEdit_GY->text(), QStringLiteral("0.0"));
        // 0.98 rounded to one decimal shows as "1.0".
        QCOMPARE(ui.lineEdit_AX->text(), QStringLiteral("1.0"));
        // Magnetometer axes are shown raw as integers; the magnitude is √(3² + 4²) = 5, shown as
        // "5.0".
        QCOMPARE(ui.lineEdit_CX->text(), QStringLiteral("3"));
        QCOMPARE(ui.lineEdit_C_MOD->text(), QStringLiteral("5.0"));
        // With only wx set, the gyro magnitude equals GX.
        QCOMPARE(ui.lineEdit_G_MOD->text(), QStringLiteral("57.3"));
    }
};

QTEST_MAIN(TestUpgradePage)
#include "test_upgrade_page.moc"
