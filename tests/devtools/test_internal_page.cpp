// The engineering page on the fake link: reply panes, index bases, the hardware-id frame and its refusal, the module
// record against the developer's device id, Set CRC, the module buttons and "Update Config" with the link down.
#include "core/global_cfg.h"
#include "core/protocol/command_ids.h"
#include "devtools/common_config_dlg.h"
#include "devtools/console_upgrade.h"
#include "devtools/core/dev_console.h"
#include "devtools/internal_page.h"
#include "dialogs/config_mgr.h"
#include "link/frame_codec.h"
#include "params/command_manager.h"
#include "params/command_write_thread.h"
#include "tests/devtools/typed_table_fixture.h"
#include "tests/kit/world.h"
#include "upgrade/engine/dev_upgrade.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <memory>
#include <thread>

class TestInternalPage : public QObject
{
    Q_OBJECT

private:
    // Rebuilt in init and destroyed in cleanup, so every test gets a fresh fake link, table,
    // prompt record and link state.
    std::unique_ptr<testkit::World> m_world;

    // Builds a reply with its length in byte 0, the command little-endian in bytes 5 and 6, zeros
    // elsewhere in the 26-byte header, and each later byte set to its own index. With length 40,
    // bytes 26 to 39 are 0x1A to 0x27.
    static std::vector<std::uint8_t> replyBody(std::uint16_t command, int length)
    {
        std::vector<std::uint8_t> body(static_cast<std::size_t>(length), 0);
        // The length must fit in the one byte it is stored in.
        body[0] = static_cast<std::uint8_t>(length);
        body[5] = static_cast<std::uint8_t>(command & 0xFF);
        body[6] = static_cast<std::uint8_t>(command >> 8);
        for (int i = 26; i < length; ++i)
            body[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
        return body;
    }
    // Builds a 63-byte device-info reply with a zeroed payload, the module number at byte 27 and
    // exactly ten hardware-id bytes from byte 29. The id string must hold at least ten bytes.
    static std::vector<std::uint8_t> moduleReply(std::uint8_t module, const char* hardwareId)
    {
        auto body = replyBody(cmdid::kDeviceInfoReply, 63);
        std::fill(body.begin() + 26, body.end(), 0);
        body[27] = module;
        std::memcpy(body.data() + 29, hardwareId, 10);
        return body;
    }
    // Delivers a frame as the framework does: acceptsDevEvent on the listener side, the refresh on the GUI thread.
    static void deliver(qInternalPage& page, const std::vector<std::uint8_t>& body)
    {
        // The refresh runs only for frames the page accepts, and processEvents then runs the GUI
        // work it queued.
        if (page.acceptsDevEvent(body.data()))
            page.refreshFromDevice();
        QCoreApplication::processEvents();
    }

private slots:
    void init()
    {
        m_world = std::make_unique<testkit::World>(testkit::World::Options{.connector = true});
        // Loads the fixture table, whose 11 rows updateConfigWithTheLinkDownKeepsTheTable counts.
        devtest::loadTypedTable(m_world->table);
    }
    void cleanup() { m_world.reset(); }

    // "dlgup" from either thread: the chooser and the upload start run on the GUI thread (the tick timer only starts
    // there), directly when asked there.
    void consoleUpgradeRunsOnGuiThread_data()
    {
        QTest::addColumn<bool>("fromConsoleThread");
        QTest::newRow("gui thread") << false;
        QTest::newRow("console thread") << true;
    }
    void consoleUpgradeRunsOnGuiThread()
    {
        QFETCH(bool, fromConsoleThread);
        QTemporaryFile image;
        QVERIFY(image.open());
        image.write(QByteArray(600, '\x5A'));
        image.flush();
        // Atomic because the chooser may write it from a thread other than the one that reads it.
        std::atomic<QThread*> chooserThread{nullptr};
        qConfigMgr::setFileChooser([&](QWidget*, const QString&, const QString&, const QString&, bool) {
            chooserThread = QThread::currentThread();
            return image.fileName();
        });
        opu::DevUpgrade upgrade;
        upgrade.setTarget(2, 0, 0);
        DevConsole console;
        console.registerCommands(nullptr, nullptr, nullptr);
        // Installs the "dlgup" command on a console that has no script runner, parser or model.
        opu::installConsoleUpgrade(console);

        bool accepted = false;
        if (fromConsoleThread)
            std::thread([&] { accepted = console.execute(L"dlgup"); }).join();
        else
            accepted = console.execute(L"dlgup");
        QVERIFY(accepted);
        // On the GUI thread the chooser has already run when execute returns; from the console
        // thread it has not.
        QCOMPARE(chooserThread.load() != nullptr, !fromConsoleThread);
        QTRY_VERIFY(chooserThread.load() != nullptr);
        QCOMPARE(chooserThread.load(), QThread::currentThread());
        QVERIFY(upgrade.isRunning());
        QVERIFY(upgrade.tickTimer()->isActive());
        // Stops the upload and clears the chooser so the next test starts from neither.
        upgrade.reset();
        qConfigMgr::setFileChooser(nullptr);
    }

    // "dlgup" starts in the folder of the last firmware file and remembers the folder of the one chosen; a cancel
    // keeps the folder and starts nothing.
    void consoleUpgradeRemembersTheFirmwareFolder()
    {
        QTemporaryDir last, next;
        const QString image = next.filePath(QStringLiteral("t6.bin"));
        QFile file(image);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(600, '\x5A'));
        file.close();
        // Stores the last firmware folder under "path/firm", which the chooser is expected to open
        // in.
        QSettings(QStringLiteral("ZUD"), GlobalCfg::instance()->settingsApp)
            .setValue(QStringLiteral("path/firm"), last.path());
        const auto storedFolder = [] {
            return QSettings(QStringLiteral("ZUD"), GlobalCfg::instance()->settingsApp)
                .value(QStringLiteral("path/firm"))
                .toString();
        };
        // answer starts empty, so the first chooser call acts as a cancel.
        QString askedFolder, askedFilter, answer;
        qConfigMgr::setFileChooser([&](QWidget*, const QString&, const QString& dir, const QString& filter, bool) {
            askedFolder = dir;
            askedFilter = filter;
            return answer;
        });
        opu::DevUpgrade upgrade;
        upgrade.setTarget(2, 0, 0);
        DevConsole console;
        console.registerCommands(nullptr, nullptr, nullptr);
        opu::installConsoleUpgrade(console);

        QVERIFY(console.execute(L"dlgup"));
        QCOMPARE(askedFolder, last.path());
        QCOMPARE(askedFilter, QStringLiteral("Firmware (*.bin *.enc)"));
        // A cancel leaves the stored folder unchanged and starts nothing.
        QCOMPARE(storedFolder(), last.path());
        QVERIFY(!upgrade.isRunning());

        answer = image;
        QVERIFY(console.execute(L"dlgup"));
        // Choosing a file stores its absolute folder and starts the upload.
        QCOMPARE(storedFolder(), QFileInfo(image).absolutePath());
        QVERIFY(upgrade.isRunning());
        upgrade.reset();

        answer.clear();
        QVERIFY(console.execute(L"dlgup"));
        // The third call opens in the folder stored by the previous choice.
        QCOMPARE(askedFolder, QFileInfo(image).absolutePath());
        qConfigMgr::setFileChooser(nullptr);
    }

    void formStartsAsDrawn()
    {
        qInternalPage page(nullptr, 0, 1, 28);
        QCOMPARE(page.ui.tabWidget_2->currentIndex(), 1);
        QVERIFY(page.ui.checkBox_ShowId->isChecked());
        QCOMPARE(page.ui.lineEdit->text(), QStringLiteral("01"));
        // Twelve device entries, with ttyACM0 first.
        QCOMPARE(page.ui.comboBox_Device->count(), 12);
        QCOMPARE(page.ui.comboBox_Device->itemText(0), QStringLiteral("ttyACM0"));
        QVERIFY(page.ui.checkBox_AUTO->isHidden());
        QVERIFY(page.ui.groupBox_bit->isHidden());
        QVERIFY(!page.ui.groupBox_EXP->isEnabled());
        QVERIFY(page.commonConfigDlg && !page.commonConfigDlg->isVisible());
    }

    void showCmdSettingIsReadAsText_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("checked");
        QTest::newRow("absent") << QVariant() << true;
        // Only the text "false" unchecks the box; an absent value or "0" leaves it checked.
        QTest::newRow("false") << QVariant(QStringLiteral("false")) << false;
        QTest::newRow("other") << QVariant(QStringLiteral("0")) << true;
    }
    void showCmdSettingIsReadAsText()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, checked);
        QSettings settings(QStringLiteral("ZUD"), GlobalCfg::instance()->settingsApp);
        settings.remove(QStringLiteral("isShowCmd"));
        if (stored.isValid())
            settings.setValue(QStringLiteral("isShowCmd"), stored);
        // Writes the change to storage before the page reads the setting.
        settings.sync();
        qInternalPage page(nullptr, 0, 1, 28);
        QCOMPARE(page.ui.checkBox_ShowId->isChecked(), checked);
        // Clicking toggles the box and stores the new state as the text "true" or "false".
        page.ui.checkBox_ShowId->click();
        QSettings after(QStringLiteral("ZUD"), GlobalCfg::instance()->settingsApp);
        QCOMPARE(after.value(QStringLiteral("isShowCmd")).toString(),
                 checked ? QStringLiteral("false") : QStringLiteral("true"));
    }

    void replyPanesShowHeaderAndRecords()
    {
        qInternalPage page(nullptr, 0, 1, 28);
        deliver(page, replyBody(cmdid::kReadReply, 40));
        // 26 header bytes, each followed by a space. For length 40 the body pane shows bytes 27 to
        // 35 (0x1B to 0x23).
        QCOMPARE(page.ui.RESULT_HEADER->toPlainText().count(QLatin1Char(' ')), 26);
        QCOMPARE(page.ui.RESULT_BODY->toPlainText(), QStringLiteral("1B 1C 1D 1E 1F 20 21 22 23 "));
        // A reset reply of length 31 clears the body pane and leaves the header pane showing.
        deliver(page, replyBody(cmdid::kResetReply, 31));
        QCOMPARE(page.ui.RESULT_BODY->toPlainText(), QString());
        QVERIFY(!page.ui.RESULT_HEADER->toPlainText().isEmpty());
        // A push frame leaves the body pane empty.
        deliver(page, replyBody(cmdid::kPush, 40));
        QVERIFY(page.ui.RESULT_BODY->toPlainText().isEmpty());
    }

    void indexBasesDifferByButton()
    {
        qInternalPage page(nullptr, 0, 1, 28);
        page.ui.lineEdit_ID->setText(QStringLiteral("12"));
        m_world->link.clearWritten();
        page.ui.BTN_QUERY->click();
        page.ui.BTN_REQUEST->click();
        page.ui.BTN_RESET->click();
        // Sends the frames the write thread still holds, so all three are recorded.
        m_world->manager->writeThread()->sendPending();
        const auto frames = m_world->link.takeWritten();
        QCOMPARE(frames.size(), std::size_t(3));
        QCOMPARE(frames[0].command, cmdid::kTableQuery);
        QCOMPARE(frames[0].bytes.size(), std::size_t(36));
        // "12" is read as hex for the table query and the reset (18) and as decimal for the
        // request (12).
        QCOMPARE(frames[0].payload, (std::vector<std::uint8_t>{18, 0}));
        QCOMPARE(frames[1].command, cmdid::kRead);
        QVERIFY(frames[1].payload.size() >= 2 && frames[2].payload.size() >= 2);
        QCOMPARE(frames[1].payload[frames[1].payload.size() - 2], std::uint8_t(12));
        QCOMPARE(frames[2].command, cmdid::kReset);
        QCOMPARE(frames[2].payload[frames[2].payload.size() - 2], std::uint8_t(18));
    }

    // Ten characters, each one byte on the wire: anything else is refused with a warning and sends nothing.
    void hardwareIdRefusals_data()
    {
        QTest::addColumn<QString>("hardwareId");
        QTest::addColumn<QString>("warning");
        const QString length = QStringLiteral("Hardware ID invalid!");
        const QString latin1 = QStringLiteral("Hardware ID invalid! Use only Latin-1 characters (one byte each).");
        QTest::newRow("too short") << QStringLiteral("ABC") << length;
        // Eight ASCII characters, the euro sign and "6" make ten characters, so the length passes
        // but the euro sign has no Latin-1 byte.
        QTest::newRow("euro sign") << QStringLiteral("HW-01234\u20AC6") << latin1;
        // The emoji takes two UTF-16 units, giving ten units in all, so only the Latin-1 rule
        // refuses it.
        QTest::newRow("outside the basic plane") << QStringLiteral("HW-01234\U0001F600") << latin1;
    }
    void hardwareIdRefusals()
    {
        QFETCH(QString, hardwareId);
        QFETCH(QString, warning);
        qInternalPage page(nullptr, 0, 1, 28);
        m_world->link.clearWritten();
        // The device id is typed as hex: "0b" becomes 0x0B in payload byte 0.
        page.ui.lineEdit->setText(QStringLiteral("0b"));
        page.ui.lineEdit_LED_HWID->setText(hardwareId);
        // Confirms the field kept the whole text, so the refusal comes from the click's own
        // checks.
        QCOMPARE(page.ui.lineEdit_LED_HWID->text().size(), hardwareId.size());
        page.ui.pushButton_HWID_LEDSet->click();
        // Exactly one prompt is shown, and it carries the expected warning.
        QCOMPARE(m_world->prompts.texts(), QStringList{warning});
        QVERIFY(m_world->link.written().empty());
    }

    void hardwareIdFrame()
    {
        qInternalPage page(nullptr, 0, 1, 28);
        m_world->link.clearWritten();
        page.ui.lineEdit->setText(QStringLiteral("0b"));
        // Nine ASCII characters and é make ten Latin-1 characters; é goes out as the single byte
        // 0xE9.
        page.ui.lineEdit_LED_HWID->setText(QStringLiteral("HW-012345\u00E9"));
        page.ui.pushButton_HWID_LEDSet->click();
        const auto frames = m_world->link.takeWritten();
        QCOMPARE(frames.size(), std::size_t(1));
        QCOMPARE(frames[0].command, std::uint16_t(0x0FB0));
        // 66 bytes with length 62: the same size as the hardware-id script in the simulator test.
        QCOMPARE(frames[0].bytes.size(), std::size_t(66));
        QCOMPARE(frames[0].length, std::uint16_t(62));
        QVERIFY(frames[0].checksumOk);
        const auto& p = frames[0].payload;
        // The payload is the device id, a zero byte, the ten id bytes, and zeros up to the end.
        QCOMPARE(p[0], std::uint8_t(0x0B));
        QCOMPARE(p[1], std::uint8_t(0));
        QCOMPARE(std::string(p.begin() + 2, p.begin() + 12), std::string("HW-012345\xE9"));
        QVERIFY(std::all_of(p.begin() + 12, p.end(), [](std::uint8_t b) { return b == 0; }));
    }

    void moduleReplyKeepsTheDevelopersDeviceId()
    {
        qInternalPage page(nullptr, 0, 1, 28);
        deliver(page, moduleReply(0x0B, "GLONASS-01"));
        QCOMPARE(page.ui.label_Device_HWID->text(), QStringLiteral("GLONASS-01"));
        // The device id field takes the reply's module in hex without padding: 0x0B shows as "b".
        QCOMPARE(page.ui.lineEdit->text(), QStringLiteral("b"));

        // Typed since the last reply: the next reply shows its id but leaves the field alone.
        page.ui.lineEdit->clear();
        // Typed key by key, so the page sees an edit made since the last reply.
        QTest::keyClicks(page.ui.lineEdit, QStringLiteral("04"));
        deliver(page, moduleReply(0x02, "IMU-000001"));
        QCOMPARE(page.ui.label_Device_HWID->text(), QStringLiteral("IMU-000001"));
        QCOMPARE(page.ui.lineEdit->text(), QStringLiteral("04"));

        // A reply of the wrong length changes nothing.
        auto shortReply = moduleReply(0x03, "GPS-000001");
        // Byte 0 is the length; 62 instead of 63 makes the page drop the reply.
        shortReply[0] = 62;
        deliver(page, shortReply);
        QCOMPARE(page.ui.label_Device_HWID->text(), QStringLiteral("IMU-000001"));

        m_world->linkDown();
        // A lost link puts the placeholder back in the label.
        QCOMPARE(page.ui.label_Device_HWID->text(), QStringLiteral("--------"));
    }

    void setCrcStoresTheSeedAndReconnects()
    {
        qInternalPage page(nullptr, 0, 1, 28);
        const std::uint16_t saved = GlobalCfg::instance()->crcSeed;
        // Only the low 16 bits of the hex text are kept: 0x18000 becomes 0x8000.
        page.ui.lineEdit_CRC->setText(QStringLiteral("18000"));
        page.ui.BTN_SET_CRC->click();
        QCOMPARE(frameCrcSeed.load(), std::uint16_t(0x8000));
        QCOMPARE(GlobalCfg::instance()->crcSeed, quint16(0x8000));
        // Setting the seed reconnects the link exactly once.
        QCOMPARE(m_world->link.reconnects(), 1);
        page.onPageEnter();
        // On entering the page, the field shows the stored seed in hex.
        QCOMPARE(page.ui.lineEdit_CRC->text(), QStringLiteral("8000"));
        GlobalCfg::instance()->crcSeed = saved;
    }

    void updateConfigWithTheLinkDownKeepsTheTable()
    {
        qInternalPage page(nullptr, 0, 1, 28);
        m_world->linkState.connected = false;
        m_world->link.clearWritten();
        page.ui.BTN_QUERY_ALL->click();
        // With the link down, Update Config keeps the fixture's 11 rows and does not start
        // loading.
        QCOMPARE(m_world->table.count(), 11);
        QVERIFY(!m_world->table.isLoading());
    }

    void autoLoopDisablesUpdateConfig()
    {
        qInternalPage page(nullptr, 0, 1, 28);
        // Turning the auto loop on sets the table's loopQuery and disables Update Config; turning
        // it off undoes both.
        page.on_checkBox_AUTO_clicked(true);
        QVERIFY(!page.ui.BTN_QUERY_ALL->isEnabled());
        QVERIFY(m_world->table.loopQuery);
        page.on_checkBox_AUTO_clicked(false);
        QVERIFY(page.ui.BTN_QUERY_ALL->isEnabled());
        QVERIFY(!m_world->table.loopQuery);
    }

    void bluetoothIsNoModule()
    {
        qInternalPage page(nullptr, 0, 1, 28);
        m_world->link.clearWritten();
        page.ui.BTN_BLUETOOTH->click();
        // The Bluetooth button sends no frame.
        QVERIFY(m_world->link.written().empty());
    }

    void bitGroupsGatherIntoBytes()
    {
        qInternalPage page(nullptr, 0, 1, 28);
        page.findChild<QSpinBox*>(QStringLiteral("SpinBit0"))->setValue(1);
        page.findChild<QSpinBox*>(QStringLiteral("SpinBit7_8"))->setValue(1);
        std::uint8_t bytes[8] = {};
        // SpinBit0 sets bit 0 of byte 0 (0x01), and SpinBit7_8 sets the top bit of byte 7 (0x80).
        page.collectBitBytes(bytes);
        QCOMPARE(bytes[0], std::uint8_t(0x01));
        QCOMPARE(bytes[7], std::uint8_t(0x80));
    }
};

QTEST_MAIN(TestInternalPage)
#include "test_internal_page.moc"
