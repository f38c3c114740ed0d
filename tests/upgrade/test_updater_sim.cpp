// Firmware uploads through the update dialog, clicked as the pilot clicks them, over the real serial link on a pty
// against the simulated controller's boot loaders: the image each loader recorded equals the one served by the local
// web service, byte for byte; the device then enumerates again and the link returns with the module's new firmware.
#include "core/prompt.h"
#include "link/connector.h"
#include "params/module_records.h"
#include "tests/upgrade/sim_upload_rig.h"
#include "web/web_client/module_names.h"
#include "widgets/page_button.h"

#include <QHash>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

constexpr int kUploadMs = 30000;
constexpr std::uint32_t kNewFirmware = 0x02030B00; // 2.3.11.0: the IMU and the Geomast need the third byte 11
const QString kSuccess = QStringLiteral("Upgrade success! Please power cycle device!");
const QString kFailure = QStringLiteral("Upgrade failure! Please power cycle device and try again!");

QByteArray payloadOf(const sim::UploadRecord& record)
{
    const std::vector<std::uint8_t> bytes = record.payload();
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

// Waits for the upload the dialog runs to end; the dialog closes after its result box.
bool uploadEnded(SimUploadRig& rig)
{
    return QTest::qWaitFor([&] { return !rig.dialog->uploadRunning() && !rig.dialog->isVisible(); }, kUploadMs);
}

} // namespace

class TestUpdaterSim : public QObject
{
    Q_OBJECT

private slots:
    void init() { navigationEnabled = true; }

    void anUploadThroughTheDialogReturnsAsTheNewFirmware_data()
    {
        QTest::addColumn<int>("module");
        for (const int module : {1, 2, 3, 4, 7, 9, 10, 11})
            QTest::addRow("module %d", module) << module;
    }
    void anUploadThroughTheDialogReturnsAsTheNewFirmware()
    {
        QFETCH(int, module);
        SimUploadRig rig;
        if (module == 10 || module == 11) // not on the standard bus
            QVERIFY(rig.ok("module " + std::to_string(module) + " fw=1.0.11.1"));
        QVERIFY(rig.ok("upload-version " + std::to_string(module) + " 2.3.11.0"));
        const QString error = rig.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));

        const QByteArray image = syncWordImage();
        rig.offer(module, image);
        QVERIFY(rig.openAndDownload(module));
        QCOMPARE(rig.dialog->image(), image);
        const int opens = rig.opens();
        rig.clickUpgrade();
        QVERIFY(rig.dialog->uploadRunning());
        QVERIFY(uploadEnded(rig));
        QCOMPARE(rig.prompts.texts().value(rig.prompts.texts().size() - 1), kSuccess);
        QVERIFY(navigationEnabled);

        const auto records = rig.records();
        QCOMPARE(records.size(), std::size_t(1));
        QCOMPARE(int(records[0].target), module);
        QVERIFY(records[0].forwarded);
        QVERIFY(records[0].complete);
        QCOMPARE(records[0].gaps, 0);
        QCOMPARE(payloadOf(records[0]), image);

        // The program lets go of the port; the device enumerates again and comes back out of its loader.
        QTRY_VERIFY_WITH_TIMEOUT(rig.opens() > opens && rig.linkConnected(), SimUploadRig::kWaitMs);
        QVERIFY(!rig.inLoader(module));
        // The page asks some modules itself, the connector the LED; the others answer when asked.
        if (module == 3 || module == 7 || module == 10)
            rig.connector->queryDeviceInfo(static_cast<unsigned char>(module), 0);
        QTRY_COMPARE_WITH_TIMEOUT(params::storedModuleRecord(module).firmwareVersion(), kNewFirmware,
                                  SimUploadRig::kWaitMs);
        QTRY_COMPARE(rig.page->moduleTexts(module).value(2), QStringLiteral("2.3"));
        QVERIFY(rig.page->moduleRowShown(module));
    }

    // Pulled out at the third data block: the dialog reports the failure at once, the module stays in its loader, and
    // after the device returns under a new port the pilot's second try completes.
    void anUnplugFailsAtOnceAndARetryAfterTheReplugSucceeds()
    {
        constexpr int led = 4;
        SimUploadRig rig;
        QVERIFY(rig.ok("loader-fault unplug data 3 500"));
        const QString error = rig.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QByteArray image = syncWordImage();
        rig.offer(led, image);
        QVERIFY(rig.openAndDownload(led));
        rig.clickUpgrade();

        QVERIFY(QTest::qWaitFor([&] { return !rig.simulator->isPlugged(); }, kUploadMs));
        QSignalSpy ticks(rig.engine->tickTimer(), &QTimer::timeout);
        QVERIFY(uploadEnded(rig));
        // The closed port ends it, not the re-send limits: in fewer ticks than the re-sends of one command take.
        QVERIFY2(ticks.count() < opu::DevUpgrade::kResendLimit, qPrintable(QString::number(ticks.count())));
        QCOMPARE(rig.prompts.texts().value(rig.prompts.texts().size() - 1), kFailure);
        QVERIFY(rig.inLoader(led));

        QTRY_VERIFY_WITH_TIMEOUT(rig.simulator->isPlugged() && rig.linkConnected(), SimUploadRig::kWaitMs);
        // The program finds the LED in its loader when the device returns.
        QTRY_COMPARE(rig.connector->loaderMask(), 0x08);
        QVERIFY(rig.openAndDownload(led));
        const int opens = rig.opens();
        rig.clickUpgrade();
        QVERIFY(uploadEnded(rig));
        QCOMPARE(rig.prompts.texts().value(rig.prompts.texts().size() - 1), kSuccess);
        const auto records = rig.records();
        QCOMPARE(records.size(), std::size_t(2));
        QVERIFY(!records[0].complete);
        QVERIFY(records[1].complete);
        QCOMPARE(payloadOf(records[1]), image);
        QTRY_VERIFY_WITH_TIMEOUT(rig.opens() > opens && rig.linkConnected(), SimUploadRig::kWaitMs);
        QCOMPARE(rig.connector->loaderMask(), 0);
        QVERIFY(!rig.inLoader(led));
    }

    // The main window runs the dialog modally, and a pilot may still read the result box when the device has
    // enumerated again: the dialog then closes with the box, and the link is back with the new firmware. The page's
    // checks after the reconnect find newer firmware for the IMU while the dialog hides under the box: nothing opens
    // and the web service hears one check per module until the box is closed; then the IMU's dialog opens.
    void theLinkReturnsWhileTheResultBoxIsOpen()
    {
        constexpr int led = 4;
        constexpr int imu = 2;
        SimUploadRig rig;
        QVERIFY(rig.ok("upload-version 4 2.3.11.0"));
        rig.frame.login = std::make_unique<qLogin>();
        rig.frame.login->setLoginState(true);
        const QString error = rig.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QByteArray image = syncWordImage();
        // Not newer than the LED's firmware, so the page's own check does not open the dialog for it.
        rig.web->offerFirmwareImage(moduleSeriesName(led), QStringLiteral("1.0.0.0"), image);
        // Checks of each module's firmware from the log entry `from` on.
        const auto checksSince = [&rig](qsizetype from) {
            QHash<QString, int> checks;
            const QList<websim::LoggedRequest>& log = rig.web->requests();
            for (qsizetype i = from; i < log.size(); ++i) {
                if (log[i].path == QLatin1String("/firmware"))
                    ++checks[websim::formValue(log[i].form, QStringLiteral("series"))];
            }
            return checks;
        };
        const QString imuSeries = moduleSeriesName(imu);
        // The IMU is offered newer firmware only after the page's check of this connection.
        QTRY_VERIFY_WITH_TIMEOUT(checksSince(0).value(imuSeries) == 1, SimUploadRig::kWaitMs);
        const int opens = rig.opens();
        // The log's length when the port last opened, taken on this thread before any answer to the opening queries
        // can be handled. The old connection may still check a module between the result and the re-power (a loaded
        // machine reaches the main controller's query first); only the new connection's checks count.
        qsizetype reopenedAt = rig.web->requests().size();
        QObject onThisThread;
        QObject::connect(rig.connector.get(), &qConnector::portOpened, &onThisThread,
                         [&] { reopenedAt = rig.web->requests().size(); });

        bool backWhileBoxOpen = false;
        bool imuAnswered = false;
        QHash<QString, int> checksWhileBoxOpen;
        prompt::setHandler([&](const prompt::Request& request) {
            if (request.title != QLatin1String("Success"))
                return 0; // Yes to the confirmation
            backWhileBoxOpen = QTest::qWaitFor([&] { return rig.opens() > opens && rig.linkConnected(); },
                                               SimUploadRig::kWaitMs);
            // The page's check of the IMU after the reconnect, answered with newer firmware; a dialog opened on it
            // now would check again at once.
            imuAnswered = QTest::qWaitFor(
                [&] { return rig.page->updateButtonText(imu).startsWith("New version available:"); },
                SimUploadRig::kWaitMs);
            static_cast<void>(QTest::qWaitFor([&] { return checksSince(reopenedAt).value(imuSeries) > 1; }, 1000));
            checksWhileBoxOpen = checksSince(reopenedAt);
            return 0; // OK
        });
        bool ended = false;
        bool imuDownloaded = false;
        rig.frame.whileModal = [&] {
            if (rig.dialog->upgradeDeviceId() == imu && !imuDownloaded) {
                imuDownloaded = rig.dialog->isVisible() && rig.downloaded();
                rig.dialog->cmdExit();
                return;
            }
            if (rig.dialog->upgradeDeviceId() != led || ended)
                return;
            if (!rig.downloaded()) {
                rig.dialog->cmdExit();
                return;
            }
            rig.offer(imu, syncWordImage());
            QTest::mouseClick(rig.button("buttonUpgrade"), Qt::LeftButton);
            ended = uploadEnded(rig);
        };
        rig.frame.runFirmwareUpdater(led);
        QVERIFY(ended);
        QVERIFY(backWhileBoxOpen);
        QVERIFY(imuAnswered);
        QCOMPARE(checksWhileBoxOpen.value(imuSeries), 1);
        for (auto it = checksWhileBoxOpen.cbegin(); it != checksWhileBoxOpen.cend(); ++it)
            QVERIFY2(it.value() == 1, qPrintable(QStringLiteral("%1: %2 checks").arg(it.key()).arg(it.value())));
        QVERIFY(imuDownloaded);
        QCOMPARE(rig.frame.firmwareUpdaterRuns, (std::vector<int>{led, imu}));
        QVERIFY(!rig.dialog->isVisible());
        QCOMPARE(payloadOf(rig.records().at(0)), image);
        QTRY_COMPARE_WITH_TIMEOUT(params::storedModuleRecord(led).firmwareVersion(), kNewFirmware,
                                  SimUploadRig::kWaitMs);
        QVERIFY(rig.linkConnected());
    }
};

QTEST_MAIN(TestUpdaterSim)
#include "test_updater_sim.moc"
