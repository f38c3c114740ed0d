// The upgrade page over the real serial link against the simulated controller: its module table and connection
// diagram follow the simulated bus, a module found in its boot loader (the main controller's USB loader among them)
// is upgraded from the page, and the IMU's must-upgrade lock ends once the IMU has come back with the firmware it
// needs.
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

    // A module found in its boot loader at connect is upgraded from its button on the page: the main controller in
    // its USB loader (the upload goes straight to the loader) or a module's loader behind the bus. After it the
    // device comes back running the new firmware, out of its loader.
    void aModuleInItsLoaderAtConnectIsUpgradedFromThePage_data()
    {
        QTest::addColumn<int>("module");
        QTest::addColumn<QString>("loader");
        QTest::addColumn<bool>("forwarded");
        QTest::addColumn<int>("mask"); // of the connector while the module is in its loader
        QTest::newRow("main controller, USB loader") << 1 << "usb-loader on" << false << 0x01;
        QTest::newRow("main controller, bus loader") << 1 << "loader 1 on" << true << 0x01;
        QTest::newRow("LED") << 4 << "loader 4 on" << true << 0x08;
    }
    void aModuleInItsLoaderAtConnectIsUpgradedFromThePage()
    {
        QFETCH(int, module);
        QFETCH(QString, loader);
        QFETCH(bool, forwarded);
        QFETCH(int, mask);
        SimUploadRig rig;
        QVERIFY(rig.ok(loader.toStdString()));
        QVERIFY(rig.ok("upload-version " + std::to_string(module) + " 2.3.11.0"));
        const QString error = rig.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QTRY_COMPARE(rig.connector->loaderMask(), mask);

        const QByteArray image = syncWordImage();
        rig.offer(module, image);
        const int opens = rig.opens();
        // Modal, as the main window runs it: the page is left while the dialog runs and entered again after.
        bool downloaded = false;
        bool ended = false;
        bool pageTicking = true;
        rig.frame.whileModal = [&] {
            pageTicking = rig.page->isTicking();
            downloaded = rig.downloaded();
            if (!downloaded) {
                rig.dialog->cmdExit();
                return;
            }
            rig.clickUpgrade();
            ended = uploadEnded(rig);
        };
        (module == 1 ? rig.page->form().BTN_MC : rig.page->form().BTN_LED)->click();
        QVERIFY(downloaded);
        QVERIFY(ended);
        QVERIFY(!pageTicking);
        QVERIFY(rig.page->isTicking());
        QCOMPARE(rig.frame.firmwareUpdaterRuns, std::vector<int>{module});
        QCOMPARE(rig.prompts.texts().value(rig.prompts.texts().size() - 1),
                 QStringLiteral("Upgrade success! Please power cycle device!"));
        const auto records = rig.records();
        QCOMPARE(records.size(), std::size_t(1));
        QCOMPARE(int(records[0].target), module);
        QCOMPARE(records[0].forwarded, forwarded);
        QVERIFY(records[0].complete);
        QCOMPARE(payloadOf(records[0]), image);

        QTRY_VERIFY_WITH_TIMEOUT(rig.opens() > opens && rig.linkConnected(), SimUploadRig::kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(rig.page->moduleTexts(module).value(2), QStringLiteral("2.3"), SimUploadRig::kWaitMs);
        QCOMPARE(params::storedModuleRecord(module).firmwareVersion(), 0x02030B00u);
        QCOMPARE(rig.connector->loaderMask(), 0);
        QVERIFY(!rig.inLoader(module));
    }

    // An IMU without the third version byte 11 locks the navigator. Upgraded from its row, it comes back with the
    // firmware it needs and the lock stays off through the page's next polls; an upload that failed leaves it in its
    // loader with the old firmware, and its next record locks the navigator again.
    void theImuLockEndsOnlyWithTheFirmwareItNeeds_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("upgraded");
        QTest::newRow("upgraded") << "" << true;
        QTest::newRow("verify mismatch") << "verify-mismatch" << false;
    }
    void theImuLockEndsOnlyWithTheFirmwareItNeeds()
    {
        QFETCH(QString, fault);
        QFETCH(bool, upgraded);
        SimUploadRig rig;
        QVERIFY(rig.ok("module 2 fw=2.1.4.0"));
        QVERIFY(rig.ok("upload-version 2 2.3.11.0"));
        if (!fault.isEmpty())
            QVERIFY(rig.ok("loader-fault " + fault.toStdString()));
        const QString error = rig.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QTRY_VERIFY_WITH_TIMEOUT(!navigationEnabled, SimUploadRig::kWaitMs);
        QCOMPARE(rig.page->mustUpgradeMessage(), QStringLiteral("IMU must be upgraded !"));
        QVERIFY(rig.page->moduleRowShown(2));

        rig.offer(2, syncWordImage());
        const int opens = rig.opens();
        QVERIFY(upgradeFromThePage(rig, rig.page->form().BTN_IMU));
        // The dialog lets go of the lock when the upload ends, whatever its result.
        QVERIFY(navigationEnabled);
        QTRY_VERIFY_WITH_TIMEOUT(rig.opens() > opens && rig.linkConnected(), SimUploadRig::kWaitMs);
        QCOMPARE(rig.inLoader(2), !upgraded);
        const QString shown = upgraded ? QStringLiteral("2.3") : QStringLiteral("2.1");
        QTRY_COMPARE_WITH_TIMEOUT(rig.page->moduleTexts(2).value(2), shown, SimUploadRig::kWaitMs);
        if (upgraded) {
            // Two more records of the IMU, both taken in by the page.
            const int seen = rig.recordsFrom(2);
            QTRY_VERIFY_WITH_TIMEOUT(rig.recordsFrom(2) >= seen + 2, SimUploadRig::kWaitMs);
            QTRY_VERIFY(!rig.page->isRefreshPending());
            QVERIFY(navigationEnabled);
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(!navigationEnabled, SimUploadRig::kWaitMs);
        }
    }
};

QTEST_MAIN(TestUpgradePageSim)
#include "test_upgrade_page_sim.moc"
