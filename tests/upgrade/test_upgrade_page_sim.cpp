// The upgrade page over the real serial link against the simulated controller: its module table and connection
// diagram follow the simulated bus, the main controller in its USB boot loader is upgraded from the page, and the
// IMU's must-upgrade lock ends once the IMU has come back with the firmware it needs.
#include "link/connector.h"
#include "params/command_manager.h"
#include "params/module_records.h"
#include "tests/upgrade/sim_upload_rig.h"
#include "ui_upgrade_page.h"
#include "widgets/page_button.h"

#include <QTest>

namespace {

constexpr int kUploadMs = 30000;

QString topTwo(std::uint32_t version)
{
    return QStringLiteral("%1.%2").arg(version >> 24).arg((version >> 16) & 0xFF);
}

QByteArray payloadOf(const sim::UploadRecord& record)
{
    const std::vector<std::uint8_t> bytes = record.payload();
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

bool uploadEnded(SimUploadRig& rig)
{
    return QTest::qWaitFor([&] { return !rig.dialog->uploadRunning() && !rig.dialog->isVisible(); }, kUploadMs);
}

// Clicks a module's update button on the page, downloads the offered image in the dialog it opens and uploads it.
bool upgradeFromThePage(SimUploadRig& rig, QPushButton* button)
{
    rig.client->resetReplyFlags();
    button->click();
    if (!rig.dialog->isVisible() || !rig.downloaded())
        return false;
    rig.clickUpgrade();
    return uploadEnded(rig);
}

} // namespace

class TestUpgradePageSim : public QObject
{
    Q_OBJECT

private slots:
    void init() { navigationEnabled = true; }

    // Every module on the simulated bus has its row with the module's own versions and hardware id; the others
    // have none. The page asks the receiver, the main controller, the IMU and the Geomast itself and the connector
    // the LED; the GPS and the PMU answer when asked.
    void theModuleTableDiagramAndSensorsFollowTheSimulator()
    {
        SimUploadRig rig;
        QVERIFY(rig.ok("module 11 fw=2.1.11.0 loader=1.2.0.0 hw=GEO0000011"));
        QVERIFY(rig.ok("set g_real.imu.mx_0 3"));
        QVERIFY(rig.ok("set g_real.imu.my_0 4"));
        const QString error = rig.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        rig.manager->setStatusPush(true);
        for (const unsigned char id : {3, 7})
            rig.connector->queryDeviceInfo(id, 0);

        std::map<std::uint8_t, sim::ModuleInfo> bus;
        rig.simulator->call([&] { bus = rig.simulator->controller().modules().all(); });
        for (const int id : {1, 2, 3, 4, 7, 9, 10, 11}) {
            const auto it = bus.find(static_cast<std::uint8_t>(id));
            if (it == bus.end()) {
                QVERIFY2(!rig.page->moduleRowShown(id), qPrintable(QString::number(id)));
                continue;
            }
            const sim::ModuleInfo& m = it->second;
            const QStringList expected{topTwo(m.loader), QString::fromStdString(m.hardwareId).leftJustified(10, '\0'),
                                       topTwo(m.firmware)};
            QTRY_COMPARE_WITH_TIMEOUT(rig.page->moduleTexts(id), expected, SimUploadRig::kWaitMs);
            QVERIFY2(rig.page->moduleRowShown(id), qPrintable(QString::number(id)));
        }

        const Ui::qUpgradePage& ui = rig.page->form();
        const QString both = QStringLiteral("border-image: url(:/res/connect/pmuline_sel_both.png);");
        QTRY_COMPARE_WITH_TIMEOUT(ui.widget_pmu_line_can->styleSheet(), both, SimUploadRig::kWaitMs);
        // The diagram follows the records on the page's next tick.
        for (QWidget* part : {ui.widget_MC, ui.widget_IMU, ui.widget_PMU, ui.widget_LED, ui.widget_GPS})
            QTRY_VERIFY2(!part->isHidden(), qPrintable(part->objectName()));
        QTRY_COMPARE_WITH_TIMEOUT(ui.lineEdit_C_MOD->text(), QStringLiteral("5.0"), SimUploadRig::kWaitMs);
        QCOMPARE(ui.lineEdit_CX->text(), QStringLiteral("3"));
    }

    // The main controller answers from its USB boot loader only: the page's button opens the dialog, whose upload
    // goes straight to the loader; after it the controller comes back running the new firmware.
    void theMainControllerInItsUsbLoaderIsUpgradedFromThePage()
    {
        SimUploadRig rig;
        QCOMPARE(rig.command("usb-loader on"), std::string("ok main controller in its USB loader"));
        QVERIFY(rig.ok("upload-version 1 2.3.11.0"));
        const QString error = rig.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QTRY_COMPARE(rig.connector->loaderMask() & 1, 1);

        const QByteArray image = syncWordImage();
        rig.offer(1, image);
        const int opens = rig.opens();
        QVERIFY(upgradeFromThePage(rig, rig.page->form().BTN_MC));
        QCOMPARE(rig.frame.firmwareUpdaterRuns, std::vector<int>{1});
        QCOMPARE(rig.prompts.texts().value(rig.prompts.texts().size() - 1),
                 QStringLiteral("Upgrade success! Please power cycle device!"));
        const auto records = rig.records();
        QCOMPARE(records.size(), std::size_t(1));
        QCOMPARE(int(records[0].target), 1);
        QVERIFY(!records[0].forwarded);
        QVERIFY(records[0].complete);
        QCOMPARE(payloadOf(records[0]), image);

        QTRY_VERIFY_WITH_TIMEOUT(rig.opens() > opens && rig.linkConnected(), SimUploadRig::kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(rig.page->moduleTexts(1).value(2), QStringLiteral("2.3"), SimUploadRig::kWaitMs);
        QCOMPARE(params::storedModuleRecord(1).firmwareVersion(), 0x02030B00u);
        QCOMPARE(rig.connector->loaderMask(), 0);
    }

    // An IMU without the third version byte 11 locks the navigator; upgraded from its row, it comes back with the
    // firmware it needs and the lock stays off through the page's next polls.
    void theImuLockEndsOnceTheImuRunsTheFirmwareItNeeds()
    {
        SimUploadRig rig;
        QVERIFY(rig.ok("module 2 fw=2.1.4.0"));
        QVERIFY(rig.ok("upload-version 2 2.3.11.0"));
        const QString error = rig.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QTRY_VERIFY_WITH_TIMEOUT(!navigationEnabled, SimUploadRig::kWaitMs);
        QCOMPARE(rig.page->mustUpgradeMessage(), QStringLiteral("IMU must be upgraded !"));
        QVERIFY(rig.page->moduleRowShown(2));

        rig.offer(2, syncWordImage());
        const int opens = rig.opens();
        QVERIFY(upgradeFromThePage(rig, rig.page->form().BTN_IMU));
        QTRY_VERIFY_WITH_TIMEOUT(rig.opens() > opens && rig.linkConnected(), SimUploadRig::kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(rig.page->moduleTexts(2).value(2), QStringLiteral("2.3"), SimUploadRig::kWaitMs);
        // Two more poll cycles of the IMU.
        QTest::qWait(2100);
        QVERIFY(navigationEnabled);
        QVERIFY(!rig.inLoader(2));
    }
};

QTEST_MAIN(TestUpgradePageSim)
#include "test_upgrade_page_sim.moc"
