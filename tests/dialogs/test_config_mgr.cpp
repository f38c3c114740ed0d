// The configuration-file dialog: export, import with its digest check, the echo count and every refusal.
#include "core/app_model.h"
#include "core/global_cfg.h"
#include "dialogs/config_mgr.h"
#include "params/command_manager.h"
#include "params/command_table.h"
#include "params/config_file.h"
#include "params/md5.h"
#include "params/value_cache.h"
#include "tests/kit/blocked_settings_file.h"
#include "tests/kit/fake_link_state.h"
#include "tests/kit/plain_text_bounds.h"
#include "tests/kit/prompt_recorder.h"
#include "tests/kit/stdout_capture.h"
#include "tests/params/config_kit.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <functional>

using namespace configkit;
using opu::GlobalDataCache;

// Each test runs the dialog modally: `whileOpen` queues the clicks and checks before `showExport`
// or `showImport` starts its event loop. Files are written to a temporary folder, and the device
// echoes writes, or not, as each test sets it.
class TestConfigMgr : public QObject
{
    Q_OBJECT

private:
    // Declared before the references below because members are initialised in declaration order,
    // so `m_table`, `m_link` and `m_dev` bind to a stage that already exists.
    Stage m_stage;
    opu::QCommandTable& m_table = m_stage.table;
    testkit::FakeLinkState& m_link = m_stage.link;
    EchoingDevIo& m_dev = m_stage.dev;
    // One process-wide cache is shared by every test and by the dialog, so values one test caches
    // stay unless `m_stage.reset()` or a test clears them.
    GlobalDataCache* m_cache = GlobalDataCache::instance();
    QTemporaryDir m_dir;
    QString m_chosen; // what the file dialog answers
    // Counts every call to the file chooser installed in `initTestCase`, so a test can tell
    // whether the dialog asked for a file.
    int m_asked = 0;

    // Every file a test makes or chooses lives in the temporary folder, which is removed with the
    // test object.
    QString path(const char* name) { return m_dir.filePath(QLatin1String(name)); }
    // Looks a dialog child up by object name, and gives null when none of that type and name
    // exists.
    template <class T>
    T* child(qConfigMgr& dialog, const char* name)
    {
        return dialog.findChild<T*>(QLatin1String(name));
    }
    // Runs what while the dialog is open (its event loop), then makes sure it closes.
    void whileOpen(qConfigMgr& dialog, std::function<void()> what)
    {
        // A zero-delay timer fires only once the modal dialog's own event loop runs, so `what`
        // sees the dialog on screen. The timer is tied to the dialog, so it dies with it.
        QTimer::singleShot(0, &dialog, [&dialog, what] {
            what();
            // When `what` leaves the dialog open, a second queued reject ends it, so `showExport`
            // or `showImport` always returns and the test can go on.
            if (dialog.isVisible())
                QTimer::singleShot(0, &dialog, [&dialog] { dialog.reject(); });
        });
    }

private slots:
    // Starts the shared stage once for the whole class; the test fails here when it cannot start.
    void initTestCase()
    {
        QVERIFY(m_stage.start(this));
        // Replaces the dialog's file chooser for every test. No real file dialog opens; the answer
        // is whatever path the test put into `m_chosen`.
        qConfigMgr::setFileChooser([this](QWidget*, const QString&, const QString&, const QString& filter, bool) {
            ++m_asked;
            // Only the configuration filter gets the chosen path; any other filter gets an empty
            // string, as if the user cancelled.
            return filter == QStringLiteral("Config(*.t6.cfg)") ? m_chosen : QString();
        });
    }
    void cleanupTestCase() { m_stage.stop(); }
    // Runs before each test function, and before each data row, so a test starts from the stage's
    // reset state.
    void init() { m_stage.reset(); }

    // After `cacheEveryExportedValue`, three values of different widths (one byte, a signed
    // 16-bit, a float) are overwritten, so the payload can be checked for how each is formatted.
    void exportWritesCachedSettings()
    {
        cacheEveryExportedValue();
        const std::uint8_t type = 4;
        m_cache->setValue("g_config.receiver.type_0", &type);
        const std::int16_t gain = 140;
        m_cache->setValue("g_config.control.basic_pitch_0", &gain);
        const float scale = 0.5f;
        m_cache->setValue("g_config.compass.scale_x_0", &scale);
        // The export dialog takes its author field from this model value, as the first check
        // inside `whileOpen` shows.
        qAppModel::instance()->value("currentloginUser") = QStringLiteral("pilot@example.org");

        qConfigMgr dialog;
        m_chosen = path("export.t6.cfg");
        whileOpen(dialog, [&] {
            QCOMPARE(child<QLineEdit>(dialog, "lineEdit_author")->text(), QStringLiteral("pilot@example.org"));
            QCOMPARE(child<QPushButton>(dialog, "BTN_OK")->text(), QStringLiteral("Export"));
            // A non-ASCII description, to show it survives being written to the file and read
            // back.
            child<QPlainTextEdit>(dialog, "textEdit_descript")->setPlainText(QStringLiteral("描述: summer set-up"));
            child<QPushButton>(dialog, "BTN_OK")->click();
        });
        // Runs modally: the chooser supplies `m_chosen`, and the queued lambda checks the fields
        // and clicks Export.
        dialog.showExport();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));

        configfile::Contents contents;
        QVERIFY(configfile::read(m_chosen, contents));
        // An export always stamps product 1 and this application's version into the header.
        QCOMPARE(contents.header.productId, 1u);
        QCOMPARE(contents.header.appVersion, GlobalCfg::instance()->version);
        QCOMPARE(contents.author, QStringLiteral("pilot@example.org"));
        QCOMPARE(contents.description, QStringLiteral("描述: summer set-up"));
        // The payload is stored compressed; once uncompressed it must equal what `buildPayload`
        // makes from the cache right now, one "name,value" line per parameter.
        const QByteArray text = configfile::uncompressBlock(contents.payload);
        QCOMPARE(text, configfile::buildPayload(m_cache->values()));
        QVERIFY(text.contains("g_config.control.basic_pitch_0,140\n"));
        // A float is written with six decimals, so 0.5f appears as 0.500000.
        QVERIFY(text.contains("g_config.compass.scale_x_0,0.500000\n"));
        // A successful export remembers the chosen file's folder in the settings, and the next
        // choice starts there.
        QCOMPARE(QSettings(QStringLiteral("ZUD"), QStringLiteral("T6")).value(QStringLiteral("path/config")).toString(),
                 m_dir.path());

        // No file chosen: the dialog is not shown.
        m_chosen.clear();
        // With `m_chosen` cleared, the chooser answers empty. The chooser must be asked exactly
        // once more, and the dialog must not open.
        const int asked = m_asked;
        dialog.showExport();
        QCOMPARE(m_asked, asked + 1);
        QVERIFY(!dialog.isVisible());
    }

    // The chosen file's folder is where the next choice starts; a settings file that cannot take it costs only that,
    // and the log says so.
    void aFolderThatCannotBeRememberedIsLogged()
    {
        cacheEveryExportedValue();
        qConfigMgr dialog;
        m_chosen = path("unremembered.t6.cfg");
        QString out;
        {
            // Inside this scope the settings file cannot be written, so remembering the folder
            // fails while the export itself must still succeed.
            const testkit::BlockedSettingsFile blocked;
            QVERIFY(blocked.isBlocked());
            // Standard output is captured only while the export runs; `finish` returns what was
            // printed.
            testkit::StdoutCapture capture;
            whileOpen(dialog, [&] { child<QPushButton>(dialog, "BTN_OK")->click(); });
            dialog.showExport();
            out = capture.finish();
        }
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(QFile::exists(m_chosen));
        // The only sign of the lost folder is this log line; neither the result nor the file is
        // affected.
        QVERIFY2(out.contains(QStringLiteral(": the configuration folder is not remembered")), qPrintable(out));
    }

    void exportRefusals()
    {
        cacheEveryExportedValue();
        testkit::PromptRecorder prompts;
        qConfigMgr dialog;
        m_chosen = path("refused.t6.cfg");
        whileOpen(dialog, [&] {
            auto* ok = child<QPushButton>(dialog, "BTN_OK");
            auto* status = child<QLabel>(dialog, "label_status");
            auto* description = child<QPlainTextEdit>(dialog, "textEdit_descript");
            // 513 copies of one CJK character: the description limit counts characters, and one
            // past the limit refuses the export without writing the file.
            description->setPlainText(QString(513, QChar(0x4E2D)));
            ok->click();
            QCOMPARE(status->text(), QStringLiteral("<font color=#ff7b72>Description text too long!!!</font>"));
            QVERIFY(!QFile::exists(m_chosen));

            // Exactly 512 characters is allowed. The path is then cleared, so the next refusal is
            // for the missing location instead.
            description->setPlainText(QString(512, QChar(0x4E2D)));
            child<QLineEdit>(dialog, "lineEdit_path")->clear();
            ok->click();
            QCOMPARE(status->text(), QStringLiteral("<font color=#ff7b72>Please set save location first!!!</font>"));
            // After that refusal the Browse button becomes the default button, so Enter opens the
            // file chooser.
            QVERIFY(child<QPushButton>(dialog, "BTN_BROWSER")->isDefault());

            // A path inside folders that do not exist makes the save fail. The status line and an
            // error box both report it.
            child<QLineEdit>(dialog, "lineEdit_path")->setText(path("no/such/folder/x.t6.cfg"));
            ok->click();
            QCOMPARE(status->text(), QStringLiteral("<font color=#ff7b72>File save failed!</font>"));
            QCOMPARE(prompts.texts(), QStringList{QStringLiteral("File save failed!")});
            QCOMPARE(prompts.requests().at(0).title, QStringLiteral("Error"));
            // A failed save leaves the dialog open so another place can be chosen. The click that
            // follows then writes the 512-character description.
            QVERIFY(dialog.isVisible()); // the user may choose another place

            child<QLineEdit>(dialog, "lineEdit_path")->setText(m_chosen);
            ok->click(); // 512 characters are written
        });
        dialog.showExport();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        configfile::Contents contents;
        QVERIFY(configfile::read(m_chosen, contents));
        QCOMPARE(contents.description.size(), 512);
    }

    // Export, change the controller's values, import: the file's values go out and are echoed.
    void importRoundTrip()
    {
        // Round trip: export with idle level 3, change the cache to 1, then import. The echoed
        // writes must put 3 back.
        cacheEveryExportedValue();
        testkit::PromptRecorder prompts;
        const std::uint8_t idle = 3;
        m_cache->setValue("g_config.engine.idle_level_0", &idle);
        const std::int32_t travel = -9000;
        m_cache->setValue("g_config.pantilt.roll_travel.travel_min_0", &travel);
        qConfigMgr dialog;
        m_chosen = path("roundtrip.t6.cfg");
        whileOpen(dialog, [&] { child<QPushButton>(dialog, "BTN_OK")->click(); });
        dialog.showExport();
        // The payload is rebuilt here only to count its lines. Each line is one value the import
        // must send and see echoed.
        const QByteArray exported = configfile::buildPayload(m_cache->values());
        const int lines = static_cast<int>(exported.count('\n'));

        const std::uint8_t other = 1;
        m_cache->setValue("g_config.engine.idle_level_0", &other);
        whileOpen(dialog, [&] {
            QCOMPARE(child<QLabel>(dialog, "label_status")->text(),
                     QStringLiteral("<font color=#37b26c>Config file load OK,press Import button to start...</font>"));
            QCOMPARE(child<QLabel>(dialog, "label_product")->text(), QStringLiteral("<font color=#37b26c>t6</font>"));
            QCOMPARE(child<QPushButton>(dialog, "BTN_OK")->text(), QStringLiteral("Import"));
            child<QPushButton>(dialog, "BTN_OK")->click();
            // OK stays disabled while the import runs, so a second click cannot start it twice.
            QVERIFY(!child<QPushButton>(dialog, "BTN_OK")->isEnabled());
            QVERIFY(dialog.isImporting());
            // The import ends once every write is echoed or the wait runs out; three seconds is
            // the test's upper bound.
            QTRY_VERIFY_WITH_TIMEOUT(!dialog.isImporting(), 3000);
        });
        dialog.showImport();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral("All data successfully imported!")});
        QCOMPARE(prompts.requests().at(0).title, QStringLiteral("finished"));
        // One result per payload line, and every one must be Success.
        QCOMPARE(int(dialog.importResults().size()), lines);
        for (const auto& [name, result] : dialog.importResults())
            QVERIFY2(result == qConfigMgr::Success, name.c_str());
        // The echo, not the import itself, writes 3 back over the 1 set after the export.
        QCOMPARE(m_cache->value("g_config.engine.idle_level_0").toInt64(), 3);
        const auto values = writtenValues(m_dev, m_table);
        QCOMPARE(int(values.size()), lines);
        // The pan-tilt travel value, set before the export and not changed after it, must reach
        // the device as exactly these four bytes.
        QCOMPARE(values.at(m_table.indexOf("g_config.pantilt.roll_travel.travel_min_0")),
                 (std::vector<std::uint8_t>{0xD8, 0xDC, 0xFF, 0xFF}));
    }

    // A value that is no number of its type or lies outside the table's range stops the import before its first
    // write; the box lists the bad lines (the first ten, then how many more) and the names the table does not know.
    void importRefusesBadValues()
    {
        testkit::PromptRecorder prompts;
        // Line by line: 1 is valid; 2 to 5 are bad (trailing bytes, over range, not a number, over
        // range); 6 is an unknown name; 7 has three fields and is ignored; 8 is over range; 9 is
        // valid.
        QByteArray text("g_config.engine.idle_level_0,2\n"
                        "g_config.control.atti_v_0,1\x01" +
                        QByteArray(100, 'x') +
                        "\n"
                        "g_config.receiver.type_0,300\n"
                        "g_config.fail_safe.protect_action_0,abc\n"
                        "g_config.control.atti_p_0,900\n"
                        "not_a_parameter_0,1\n"
                        "three,fields,here\n"
                        "g_config.voltage.level_1_protect_0,60000\n"
                        "g_config.knob.enabled_bits_0,7\n");
        // Eight more out-of-range lines, numbered 10 to 17, bring the bad values to 5 + 8 = 13.
        for (int i = 0; i < 8; ++i)
            text += "g_config.control.atti_i_0," + QByteArray::number(501 + i) + '\n';
        writeConfig(path("bad.t6.cfg"), text);
        qConfigMgr dialog;
        m_chosen = path("bad.t6.cfg");
        whileOpen(dialog, [&] {
            child<QPushButton>(dialog, "BTN_OK")->click();
            QTRY_VERIFY_WITH_TIMEOUT(!dialog.isImporting(), 3000);
        });
        dialog.showImport();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(prompts.texts(),
                 QStringList{QStringLiteral(
                     "Nothing was imported: 13 values in the file are invalid (not a number of the parameter's type, "
                     "or outside its range):\n"
                     "line 2: g_config.control.atti_v_0,1?xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...\n"
                     "line 3: g_config.receiver.type_0,300\n"
                     "line 4: g_config.fail_safe.protect_action_0,abc\n"
                     "line 5: g_config.control.atti_p_0,900\n"
                     "line 8: g_config.voltage.level_1_protect_0,60000\n"
                     "line 10: g_config.control.atti_i_0,501\n"
                     "line 11: g_config.control.atti_i_0,502\n"
                     "line 12: g_config.control.atti_i_0,503\n"
                     "line 13: g_config.control.atti_i_0,504\n"
                     "line 14: g_config.control.atti_i_0,505\n"
                     "... and 3 more\n"
                     "Skipped, not known to this controller (1):\n"
                     "not_a_parameter_0")});
        QCOMPARE(prompts.requests().at(0).icon, prompt::Icon::Warning);
        const auto& results = dialog.importResults();
        // The results still record why each line failed, although nothing was sent.
        QCOMPARE(results.at("g_config.control.atti_p_0"), qConfigMgr::Error_Invalid_Value);
        QCOMPARE(results.at("not_a_parameter_0"), qConfigMgr::Error_Not_Exist);
        // A valid line gets no result at all, because the import stops before its first write.
        QVERIFY(results.count("g_config.engine.idle_level_0") == 0); // never written
        QCOMPARE(dialog.invalidCount(), 13);
        QCOMPARE(dialog.invalidLines().back().number, 17);
        QVERIFY(m_dev.written().empty());
        // Neither the device nor the cache's pending commands saw a write.
        QCOMPARE(m_cache->pendingCount(), 0);
    }

    // Names the table does not know are skipped and named; the rest is written.
    void importNamesUnknownNames()
    {
        testkit::PromptRecorder prompts;
        QByteArray text("g_config.engine.idle_level_0,2\n");
        // Each pass adds a new unknown name and repeats `other_firmware_0`. That is 24 unknown
        // lines but only 12 distinct names, so repeats are named once.
        for (int i = 0; i < 12; ++i)
            text += "other_firmware_" + QByteArray::number(i) + ",1\nother_firmware_0,1\n";
        writeConfig(path("foreign.t6.cfg"), text);
        qConfigMgr dialog;
        m_chosen = path("foreign.t6.cfg");
        whileOpen(dialog, [&] {
            child<QPushButton>(dialog, "BTN_OK")->click();
            QTRY_VERIFY_WITH_TIMEOUT(!dialog.isImporting(), 3000);
        });
        dialog.showImport();
        QString expected = QStringLiteral("Data import is complete,but there are some data failed to import!\n"
                                          "Skipped, not known to this controller (12):");
        for (int i = 0; i < 10; ++i)
            expected += QStringLiteral("\nother_firmware_%1").arg(i);
        // Ten names are listed, then the remaining 12 − 10 = 2 are counted.
        expected += QStringLiteral("\n... and 2 more");
        QCOMPARE(prompts.texts(), QStringList{expected});
        QCOMPARE(dialog.importResults().at("g_config.engine.idle_level_0"), qConfigMgr::Success);
        // Only the one known name is written; unknown names never reach the device.
        QCOMPARE(writtenValues(m_dev, m_table).size(), std::size_t(1));
    }

    // Without echoes within the wait, the result is the warning.
    void importWithoutEchoWarns()
    {
        testkit::PromptRecorder prompts;
        // With echoes off, no write is ever confirmed, so the import waits out its time and ends
        // in the warning.
        m_dev.echo = false;
        writeConfig(path("silent.t6.cfg"), "g_config.engine.idle_level_0,2\ng_config.engine.idle_level_0,2\n");
        qConfigMgr dialog;
        m_chosen = path("silent.t6.cfg");
        whileOpen(dialog, [&] {
            child<QPushButton>(dialog, "BTN_OK")->click();
            QTRY_VERIFY_WITH_TIMEOUT(!dialog.isImporting(), 3000);
        });
        dialog.showImport();
        // A name twice is awaited once: its later line supersedes the earlier on the wire.
        QCOMPARE(dialog.pendingIndexes().size(), std::size_t(1));
        QCOMPARE(prompts.requests().at(0).icon, prompt::Icon::Warning);
        // Drops the writes still waiting for an echo, so they do not carry over into the tests
        // that follow.
        m_cache->clearCommands();
    }

    // A file without a single value line imports nothing, and says so.
    void importOfAFileWithoutValuesWarns_data()
    {
        QTest::addColumn<QByteArray>("text");
        // Both rows give a file whose check passes but which holds no "name,value" line: an empty
        // payload, or lines with too many or too few fields.
        QTest::newRow("empty payload") << QByteArray();
        QTest::newRow("no line with a name and a value") << QByteArray("three,fields,here\njust-a-name\n\n");
    }
    void importOfAFileWithoutValuesWarns()
    {
        QFETCH(QByteArray, text);
        testkit::PromptRecorder prompts;
        writeConfig(path("empty.t6.cfg"), text);
        // For the empty payload the header is read back to confirm the payload field holds 4, as
        // the trailing comment records.
        if (text.isEmpty()) {
            QFile file(path("empty.t6.cfg"));
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.read(16).mid(12, 4), QByteArray::fromHex("04000000")); // P = 4
        }
        qConfigMgr dialog;
        m_chosen = path("empty.t6.cfg");
        whileOpen(dialog, [&] {
            child<QPushButton>(dialog, "BTN_OK")->click();
            QTRY_VERIFY_WITH_TIMEOUT(!dialog.isImporting(), 3000);
        });
        dialog.showImport();
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral("The file holds no values: nothing was imported!")});
        QCOMPARE(prompts.requests().at(0).icon, prompt::Icon::Warning);
        QVERIFY(m_dev.written().empty());
    }

    // Only a write acknowledgement echoes an imported value, and only when it carries the value written: a read
    // reply or a pushed value says nothing about the write, and a value the controller changed (clamped) failed.
    void importCountsOnlyAcknowledgedValues_data()
    {
        QTest::addColumn<int>("reply");
        QTest::addColumn<bool>("clamped");
        QTest::addColumn<int>("result"); // of both values
        QTest::addColumn<QString>("text");
        const QString failed = QStringLiteral("Data import is complete,but there are some data failed to import!");
        QTest::newRow("acknowledged as written")
            << 0xA205 << false << int(qConfigMgr::Success) << QStringLiteral("All data successfully imported!");
        QTest::newRow("acknowledged, clamped by the controller")
            << 0xA205 << true << int(qConfigMgr::Error_Value_Changed)
            << failed + QStringLiteral("\nChanged by the controller: 2");
        const QString unwritten = failed +
                                  QStringLiteral("\nNot written: 2 values, the first: g_config.control.atti_i_0");
        QTest::newRow("a read reply with the value")
            << 0xA203 << false << int(qConfigMgr::Error_Not_Responding) << unwritten;
        QTest::newRow("a pushed value") << 0xA209 << false << int(qConfigMgr::Error_Not_Responding) << unwritten;
    }
    void importCountsOnlyAcknowledgedValues()
    {
        QFETCH(int, reply);
        QFETCH(bool, clamped);
        QFETCH(int, result);
        QFETCH(QString, text);
        testkit::PromptRecorder prompts;
        // The device answers every write with the reply kind chosen by the row. Only the
        // acknowledgement kind may count as an echo.
        m_dev.reply = static_cast<std::uint16_t>(reply);
        if (clamped) {
            // The device keeps these values instead of the written ones, so its acknowledgement
            // carries 0 instead of 30 and 500 instead of 420. Both values end in
            // Error_Value_Changed, and the box says "Changed by the controller: 2".
            m_dev.kept[m_table.indexOf("g_config.control.atti_i_0")] = {0, 0};
            m_dev.kept[m_table.indexOf("g_config.control.atti_p_0")] = {0xF4, 0x01}; // 500
        }
        writeConfig(path("clamp.t6.cfg"), "g_config.control.atti_i_0,30\ng_config.control.atti_p_0,420\n");
        qConfigMgr dialog;
        m_chosen = path("clamp.t6.cfg");
        whileOpen(dialog, [&] {
            child<QPushButton>(dialog, "BTN_OK")->click();
            QTRY_VERIFY_WITH_TIMEOUT(!dialog.isImporting(), 3000);
        });
        dialog.showImport();
        QCOMPARE(prompts.texts(), QStringList{text});
        // All four rows expect the same result for both values, so one row column covers the pair.
        QCOMPARE(int(dialog.importResults().at("g_config.control.atti_i_0")), result);
        QCOMPARE(int(dialog.importResults().at("g_config.control.atti_p_0")), result);
        m_cache->clearCommands();
    }

    // Export asks before it writes a file that would not hold the connected controller's settings: with the link
    // down, or with exported values that have not arrived since the link came up. Only "Export" writes.
    void exportAsksWhenIncomplete_data()
    {
        QTest::addColumn<bool>("connected");
        QTest::addColumn<int>("missing");
        QTest::addColumn<QString>("answer"); // empty: no question expected
        QTest::addColumn<QString>("question");
        QTest::addColumn<bool>("written");
        const QString down = QStringLiteral("The controller is not connected");
        const QString unread = QStringLiteral("2 of the 196 parameters to export have not been read");
        QTest::newRow("link down, cancelled") << false << 0 << QStringLiteral("Cancel") << down << false;
        QTest::newRow("link down, exported anyway") << false << 0 << QStringLiteral("Export") << down << true;
        QTest::newRow("read unfinished, cancelled") << true << 2 << QStringLiteral("Cancel") << unread << false;
        QTest::newRow("read unfinished, exported anyway") << true << 2 << QStringLiteral("Export") << unread << true;
        QTest::newRow("everything read") << true << 0 << QString() << QString() << true;
    }
    void exportAsksWhenIncomplete()
    {
        QFETCH(bool, connected);
        QFETCH(int, missing);
        QFETCH(QString, answer);
        QFETCH(QString, question);
        QFETCH(bool, written);
        // The question's "2 of the 196" text relies on exactly 196 exported names.
        QCOMPARE(configfile::exportedNames().size(), std::size_t(196));
        // Marks a fresh connection, so whatever the cache already holds counts as not read since
        // the link came up.
        m_dev.injectOpened(); // a new connection: what the cache holds is from before it
        // The argument leaves that many exported values uncached: 2 in the "read unfinished" rows,
        // 0 elsewhere.
        cacheEveryExportedValue(static_cast<std::size_t>(missing));
        m_link.connected = connected;
        testkit::PromptRecorder prompts;
        // Only rows that expect a question queue an answer; the "everything read" row must get no
        // prompt at all.
        if (!answer.isEmpty())
            prompts.answer(answer);
        qConfigMgr dialog;
        m_chosen = path("asked.t6.cfg");
        QFile::remove(m_chosen);
        whileOpen(dialog, [&] { child<QPushButton>(dialog, "BTN_OK")->click(); });
        dialog.showExport();
        QCOMPARE(QFile::exists(m_chosen), written);
        // Cancelling the question rejects the dialog without writing the file; answering Export
        // accepts and writes it.
        QCOMPARE(dialog.result(), int(written ? QDialog::Accepted : QDialog::Rejected));
        if (answer.isEmpty()) {
            QVERIFY(prompts.requests().isEmpty());
            return;
        }
        QCOMPARE(prompts.requests().size(), 1);
        const prompt::Request& request = prompts.requests().at(0);
        QCOMPARE(request.icon, prompt::Icon::Question);
        QVERIFY2(request.text.startsWith(question), qPrintable(request.text));
        QCOMPARE(request.buttons, (QStringList{QStringLiteral("Export"), QStringLiteral("Cancel")}));
        // Cancel is the default button, so pressing Enter at the question never writes an
        // incomplete file.
        QCOMPARE(request.buttons.at(request.defaultButton), QStringLiteral("Cancel"));
    }

    // The texts that tell of an incomplete export or import come in the user's language.
    void chineseTexts()
    {
        QTranslator chinese;
        // The translation file is loaded from a language folder beside the test binary; the test
        // fails when it is not there.
        QVERIFY(chinese.load(QCoreApplication::applicationDirPath() + QStringLiteral("/language/veltro_zh_CN.qm")));
        QCoreApplication::installTranslator(&chinese);
        testkit::PromptRecorder prompts;
        qConfigMgr dialog;

        // With the link down the export raises its not-connected question, which is the first of
        // the three texts checked below.
        m_link.connected = false;
        m_chosen = path("chinese.t6.cfg");
        whileOpen(dialog, [&] { child<QPushButton>(dialog, "BTN_OK")->click(); });
        dialog.showExport();
        // The link comes back up so the two imports that follow run as usual.
        m_link.connected = true;

        writeConfig(path("chinese-empty.t6.cfg"), QByteArray());
        m_chosen = path("chinese-empty.t6.cfg");
        whileOpen(dialog, [&] {
            child<QPushButton>(dialog, "BTN_OK")->click();
            QTRY_VERIFY_WITH_TIMEOUT(!dialog.isImporting(), 3000);
        });
        dialog.showImport();

        // The controller keeps 0 instead of the written 30, so the third text ends with the
        // changed count, 1.
        m_dev.kept[m_table.indexOf("g_config.control.atti_i_0")] = {0, 0};
        writeConfig(path("chinese-clamp.t6.cfg"), "g_config.control.atti_i_0,30\n");
        m_chosen = path("chinese-clamp.t6.cfg");
        whileOpen(dialog, [&] {
            child<QPushButton>(dialog, "BTN_OK")->click();
            QTRY_VERIFY_WITH_TIMEOUT(!dialog.isImporting(), 3000);
        });
        dialog.showImport();
        // The translator is removed before the checks, so later tests get English texts even when
        // a check fails.
        QCoreApplication::removeTranslator(&chinese);

        const QStringList texts = prompts.texts();
        QCOMPARE(texts.size(), 3);
        // Three prompts in order: the export question, the empty-file warning, and the clamp
        // result.
        QVERIFY2(texts[0].startsWith(QStringLiteral("飞控未连接")), qPrintable(texts[0]));
        QCOMPARE(texts[1], QStringLiteral("文件中没有任何参数值：未导入任何数据！"));
        QVERIFY2(texts[2].endsWith(QStringLiteral("被飞控修改：1")), qPrintable(texts[2]));
    }

    // A file that fails its digest (or cannot be read) stops at the browse: red status, critical box, no dialog run.
    void importVerifyFailure_data()
    {
        QTest::addColumn<int>("flip");
        QTest::addColumn<int>("cut");
        // Each row damages the written file one way: flip a bit in byte 33 or byte 16, cut the
        // file to 36 bytes, or (cut −2) delete it.
        QTest::newRow("flipped payload byte") << 33 << -1;
        QTest::newRow("flipped digest byte") << 16 << -1;
        QTest::newRow("short file") << -1 << 36;
        QTest::newRow("no file") << -1 << -2;
    }
    void importVerifyFailure()
    {
        QFETCH(int, flip);
        QFETCH(int, cut);
        testkit::PromptRecorder prompts;
        writeConfig(path("damaged.t6.cfg"), "g_config.engine.idle_level_0,2\n");
        QFile file(path("damaged.t6.cfg"));
        QVERIFY(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        // XOR with 0x10 changes exactly one bit of the chosen byte.
        if (flip >= 0)
            bytes[flip] = static_cast<char>(bytes[flip] ^ 0x10);
        if (cut >= 0)
            bytes.truncate(cut);
        // Resizing to zero before writing makes a shortened copy replace the whole file, with none
        // of the old tail left.
        file.resize(0);
        file.write(bytes);
        file.close();
        // Removing the file covers the case of a path that cannot be read at all.
        if (cut == -2)
            file.remove();

        qConfigMgr dialog;
        m_chosen = path("damaged.t6.cfg");
        // The check fails while the file is loaded, so no modal loop starts and no `whileOpen` is
        // needed.
        dialog.showImport(); // returns at once: nothing to run
        // Zero is neither Accepted nor Rejected, which shows the dialog never ran.
        QCOMPARE(dialog.result(), 0);
        QCOMPARE(child<QLabel>(dialog, "label_status")->text(),
                 QStringLiteral("<font color=#ff7b72>File verify failed!</font>"));
        QVERIFY(!child<QPushButton>(dialog, "BTN_OK")->isEnabled());
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral("File verify failed!")});
        QCOMPARE(prompts.requests().at(0).icon, prompt::Icon::Critical);
        QVERIFY(m_dev.written().empty());
    }

    // Another product or version is shown in red but does not block the import.
    void otherProductIsShownNotBlocked()
    {
        // The extra argument writes a product other than the 1 an export stamps. The label turns
        // red, yet OK stays enabled.
        writeConfig(path("other.t6.cfg"), "g_config.engine.idle_level_0,2\n", 7);
        qConfigMgr dialog;
        m_chosen = path("other.t6.cfg");
        whileOpen(dialog, [&] {
            QCOMPARE(child<QLabel>(dialog, "label_product")->text(),
                     QStringLiteral("<font color=#ff7b72>Error Product</font>"));
            QCOMPARE(child<QLabel>(dialog, "label_software_version")->text(),
                     QStringLiteral("<font color=#37b26c>1.0</font>"));
            QCOMPARE(child<QLabel>(dialog, "label_fw_version")->text(),
                     QStringLiteral("<font color=#37b26c>0.0</font>"));
            QVERIFY(child<QPushButton>(dialog, "BTN_OK")->isEnabled());
        });
        dialog.showImport();
    }

    // The description comes from the file, which may come from anyone: however long a word it holds, the dialog shows
    // it bounded for layout (a one-word megabyte took Qt minutes to lay out). Its encoding, GBK, holds no combining
    // marks.
    void aFilesDescriptionIsBoundedForLayout()
    {
        // A single word of 2^20 (1,048,576) characters, with no break for the layout to use.
        const QString description(1 << 20, u'w');
        writeConfig(path("outside.t6.cfg"), "g_config.engine.idle_level_0,2\n", 1, description);
        configfile::Contents contents;
        QVERIFY(configfile::read(path("outside.t6.cfg"), contents));
        // Reading keeps the description whole; only what the dialog shows is bounded.
        QCOMPARE(contents.description, description);
        qConfigMgr dialog;
        m_chosen = path("outside.t6.cfg");
        QString shown;
        whileOpen(dialog, [&] { shown = child<QPlainTextEdit>(dialog, "textEdit_descript")->toPlainText(); });
        dialog.showImport();
        // Empty when the shown text stays within the layout bounds, and otherwise a description of
        // the breach for the failure message.
        const QString breach = testkit::plainTextLayoutBreach(shown);
        QVERIFY2(breach.isEmpty(), qPrintable(breach));
        // The bound keeps the text's start: the first `kMaxRun` characters appear unchanged.
        QVERIFY(shown.startsWith(description.left(outsidetext::kMaxRun)));
    }
};

// Creates the application the widgets need and runs every private slot in declaration order.
QTEST_MAIN(TestConfigMgr)
#include "test_config_mgr.moc"
