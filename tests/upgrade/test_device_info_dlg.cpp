// The module information dialog: one row and two, the firmware check results on its links, the link clicks and the
// presses that close it.
#include "params/module_records.h"
#include "params/value_cache.h"
#include "tests/kit/world.h"
#include "upgrade/device_info_dlg.h"
#include "web/web_client/web_results.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace testkit;

namespace {

// Builds a module record the way the dialog reads it: byte 0 is the module, bytes 2 to 11 the
// hardware id, and bytes 16 to 19 the loader version, least significant byte first (0x01020000
// gives 00 00 02 01).
void storeRecord(int module, std::uint32_t firmware, std::uint32_t loader, const char* hardwareId)
{
    DeviceInfoRecord record;
    record.bytes[0] = static_cast<std::uint8_t>(module);
    // Copies at most 10 characters with no terminator; hw() below pads shorter ids to 10 NULs to
    // match the text the dialog shows for them.
    std::memcpy(record.bytes + 2, hardwareId, std::min<std::size_t>(10, std::strlen(hardwareId)));
    record.setFirmwareVersion(firmware);
    for (int i = 0; i < 4; ++i)
        record.bytes[16 + i] = static_cast<std::uint8_t>(loader >> (8 * i));
    params::storeModuleRecord(record);
}

// The defaults give a file name and a non-zero size, so a row changes only the field it tests.
FirmwareDataInfo result(int module, std::uint32_t version, const char* file = "f0", int size = 4096)
{
    return {module, version, QString(), QString::fromLatin1(file), size, QString()};
}

// Expected hardware-id text: the id followed by NUL characters up to 10.
QString hw(const char* text)
{
    QString out = QString::fromLatin1(text);
    return out.leftJustified(10, QChar(0));
}

} // namespace

class TestDeviceInfoDlg : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test function, storing modules 1, 9 and 2; module 6 is never stored.
    void init()
    {
        storeRecord(1, 0x03020400, 0x01020000, "T6MC000001");
        storeRecord(9, 0x02010000, 0x01000000, "RX24");
        storeRecord(2, 0x03020B00, 0x01000000, "IMU1");
    }

    void oneRowForAModuleAndTwoForTheController()
    {
        DeviceInfoDlg dlg;
        dlg.setPrimaryModule(1);
        dlg.setSecondaryModule(9);
        dlg.setUpgradeButtonText("No updates", 0);
        dlg.setUpgradeButtonText("New version available:2.2", 1);
        // Columns are name, loader version, hardware id, firmware version and link text; versions
        // show their two top bytes, so 0x01020000 reads "1.2" and 0x03020400 reads "3.2".
        QCOMPARE(dlg.rowTexts(0), (QStringList{"Main Controller", "1.2", hw("T6MC000001"), "3.2", "No updates"}));
        QCOMPARE(dlg.rowTexts(1).mid(1), (QStringList{"1.0", hw("RX24"), "2.1", "New version available:2.2"}));
        QVERIFY(dlg.secondRowLinkShown());

        // Filling the first row alone empties the second and hides its link.
        dlg.setPrimaryModule(2);
        QCOMPARE(dlg.rowTexts(0).mid(1, 3), (QStringList{"1.0", hw("IMU1"), "3.2"}));
        // The second row's first four columns are cleared to empty strings.
        QCOMPARE(dlg.rowTexts(1).mid(0, 4), (QStringList{"", "", "", ""}));
        QVERIFY(!dlg.secondRowLinkShown());
    }

    void aFirmwareResultSetsTheLinkOfItsRow_data()
    {
        QTest::addColumn<int>("module");
        QTest::addColumn<FirmwareDataInfo>("info");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        // A result no newer than the stored firmware still names the served version, as "older"
        // shows with 3.1 against 3.2.
        QTest::newRow("same version") << 1 << result(1, 0x03020000) << "Latest version:3.2"
                                      << "-";
        QTest::newRow("newer") << 1 << result(1, 0x03030000) << "New version available:3.3"
                               << "-";
        QTest::newRow("older") << 1 << result(1, 0x03010000) << "Latest version:3.1"
                               << "-";
        QTest::newRow("receiver row") << 9 << result(9, 0x02020000) << "-"
                                      << "New version available:2.2";
        // Module 6 matches neither row, so both links keep "-".
        QTest::newRow("never answered") << 6 << result(6, 0x01000000) << "-"
                                        << "-";
        // A zero version, an empty file name or a zero size each leave both links unchanged.
        QTest::newRow("no version") << 1 << result(1, 0) << "-"
                                    << "-";
        QTest::newRow("no file") << 1 << result(1, 0x03030000, "") << "-"
                                 << "-";
        QTest::newRow("no size") << 1 << result(1, 0x03030000, "f0", 0) << "-"
                                 << "-";
    }
    void aFirmwareResultSetsTheLinkOfItsRow()
    {
        QFETCH(int, module);
        QFETCH(FirmwareDataInfo, info);
        QFETCH(QString, first);
        QFETCH(QString, second);
        // The column only labels the rows; the result carries its own module.
        Q_UNUSED(module);
        DeviceInfoDlg dlg;
        dlg.setPrimaryModule(1);
        dlg.setSecondaryModule(9);
        dlg.setUpgradeButtonText("-", 0);
        dlg.setUpgradeButtonText("-", 1);
        dlg.onFirmwareCheckResult(info);
        QCOMPARE(dlg.rowTexts(0).value(4), first);
        QCOMPARE(dlg.rowTexts(1).value(4), second);
    }

    void aResultForBothRowsSetsTheFirstOnly()
    {
        DeviceInfoDlg dlg;
        dlg.setPrimaryModule(1);
        dlg.setSecondaryModule(1);
        FirmwareDataInfo info = result(1, 0x03030000);
        dlg.onFirmwareCheckResult(info);
        QCOMPARE(dlg.rowTexts(0).value(4), QStringLiteral("New version available:3.3"));
        // Only the first row matching the module is updated; the second keeps "Update", the text
        // it shows when never set.
        QCOMPARE(dlg.rowTexts(1).value(4), QStringLiteral("Update"));
    }

    void eachLinkNamesItsModule()
    {
        DeviceInfoDlg dlg;
        dlg.setPrimaryModule(1);
        dlg.setSecondaryModule(9);
        QSignalSpy clicked(&dlg, &DeviceInfoDlg::clickedUpgrade);
        // The second row's button is clicked first, so the order of the spy's entries shows that
        // each module comes from its button and not from the click order.
        dlg.findChild<QPushButton*>("BTN_UPGRADE_2")->click();
        dlg.findChild<QPushButton*>("BTN_UPGRADE_1")->click();
        QCOMPARE(clicked.size(), 2);
        QCOMPARE(clicked.at(0).at(0).toInt(), 9);
        QCOMPARE(clicked.at(1).at(0).toInt(), 1);
    }

    // Only a press on the backdrop beside the panel closes; a closed dialog ignores later results.
    void aPressBesideThePanelCloses_data()
    {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<bool>("closes");
        // Points are in dialog coordinates; only the first lies on the backdrop beside the panel.
        QTest::newRow("backdrop") << QPoint(10, 100) << true;
        QTest::newRow("panel") << QPoint(100, 200) << false;
        QTest::newRow("above the backdrop") << QPoint(10, 10) << false;
    }
    void aPressBesideThePanelCloses()
    {
        QFETCH(QPoint, at);
        QFETCH(bool, closes);
        DeviceInfoDlg dlg;
        dlg.setPrimaryModule(1);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QTest::mouseClick(&dlg, Qt::LeftButton, {}, at);
        QCOMPARE(dlg.isVisible(), !closes);
        // Closing also clears the primary module to 0, so the result sent afterwards matches no
        // row and the link keeps "-".
        QCOMPARE(dlg.primaryModule(), closes ? 0 : 1);
        dlg.setUpgradeButtonText("-", 0);
        FirmwareDataInfo info = result(1, 0x03030000);
        dlg.onFirmwareCheckResult(info);
        QCOMPARE(dlg.rowTexts(0).value(4), closes ? QStringLiteral("-") : QStringLiteral("New version available:3.3"));
    }

private:
    World m_world;
};

// A full application object is needed because the dialog is shown and clicked.
QTEST_MAIN(TestDeviceInfoDlg)
#include "test_device_info_dlg.moc"
