// The configuration-file dialog against the simulated controller in process, over the real serial link on a
// pseudo-terminal: what an export saves comes back on import, and a file with invalid values writes nothing.
#include "dialogs/config_mgr.h"
#include "params/command_manager.h"
#include "params/config_file.h"
#include "params/md5.h"
#include "params/value_cache.h"
#include "tests/kit/prompt_recorder.h"
#include "tests/kit/sim_session.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <set>
#include <vector>

using testkit::Announcements;
using testkit::SimSession;

namespace {
constexpr int kTimeoutMs = SimSession::kWaitMs;
} // namespace

namespace {

// A configuration file in a folder of its own, which the dialog's file choosers pick until it goes (also when a
// check returns early).
struct ChosenFile
{
    QTemporaryDir dir;
    QString path;

    explicit ChosenFile(const QString& name)
        : path(dir.filePath(name))
    {
        qConfigMgr::setFileChooser(
            [file = path](QWidget*, const QString&, const QString&, const QString&, bool) { return file; });
    }
    ~ChosenFile() { qConfigMgr::setFileChooser({}); }
};

// Reads every value of the controller, then exports them through the dialog to the chosen file.
void exportAll(SimSession& s, const Announcements& news, qConfigMgr& dialog)
{
    s.manager()->readAllCmd();
    QTRY_COMPARE_WITH_TIMEOUT(int(news.seen.size()), 345, kTimeoutMs);
    QTimer::singleShot(0, &dialog, [&dialog] { dialog.findChild<QPushButton*>(QStringLiteral("BTN_OK"))->click(); });
    dialog.showExport();
}

// The names of a that b lacks, blank-separated.
QString namesOnlyIn(const std::set<std::string>& a, const std::set<std::string>& b)
{
    std::vector<std::string> only;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(only));
    return testkit::joinedNames(only);
}

} // namespace

class TestConfigMgrSim : public QObject
{
    Q_OBJECT

private slots:
    // Export the controller's settings, change them, import the file: the controller has them back.
    void configurationRoundTrip()
    {
        SimSession s({.pilot = false});
        QCOMPARE(s.start(), QString());
        Announcements news(s.manager());
        testkit::PromptRecorder prompts;
        const ChosenFile chosen(QStringLiteral("controller.t6.cfg"));
        const QString& file = chosen.path;

        const std::int16_t gain = 180;
        s.manager()->writeCmd("g_config.control.basic_roll_0", &gain);
        s.manager()->readAllCmd();
        QTRY_COMPARE_WITH_TIMEOUT(int(news.seen.size()), 345, kTimeoutMs);

        qConfigMgr dialog;
        QTimer::singleShot(0, &dialog,
                           [&dialog] { dialog.findChild<QPushButton*>(QStringLiteral("BTN_OK"))->click(); });
        dialog.showExport();
        configfile::Contents contents;
        QVERIFY(configfile::read(file, contents));
        const QByteArray text = configfile::uncompressBlock(contents.payload);
        QCOMPARE(text.count('\n'), 196);
        QVERIFY(text.contains("g_config.control.basic_roll_0,180\n"));

        const std::int16_t other = 120;
        s.manager()->writeCmd("g_config.control.basic_roll_0", &other);
        const std::uint8_t mode = 4;
        s.manager()->writeCmd("g_config.engine.idle_level_0", &mode);
        QTRY_COMPARE_WITH_TIMEOUT(s.value("g_config.control.basic_roll_0"), 120.0, kTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(s.value("g_config.engine.idle_level_0"), 4.0, kTimeoutMs);

        QTimer::singleShot(0, &dialog,
                           [&dialog] { dialog.findChild<QPushButton*>(QStringLiteral("BTN_OK"))->click(); });
        dialog.showImport();
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral("All data successfully imported!")});
        QCOMPARE(s.value("g_config.control.basic_roll_0"), 180.0);
        QCOMPARE(s.value("g_config.engine.idle_level_0"), 2.0);
    }

    // A file holding values out of the table's range and values that are no number is refused whole: the controller
    // gets no write at all, and the box lists the bad lines and the name it does not know.
    void importRefusesInvalidValues()
    {
        SimSession s({.pilot = false});
        QCOMPARE(s.start(), QString());
        testkit::PromptRecorder prompts;
        const ChosenFile chosen(QStringLiteral("invalid.t6.cfg"));
        const QString& file = chosen.path;
        const QByteArray payload = configfile::compressBlock("g_config.control.atti_v_0,140\n"
                                                             "g_config.control.atti_p_0,900\n"
                                                             "g_config.voltage.level_1_protect_0,60000\n"
                                                             "g_config.control.atti_i_0,abc\n"
                                                             "from_other_firmware_0,3\n"
                                                             "g_config.engine.idle_level_0,4\n");
        configfile::Header header;
        header.productId = 1;
        header.payloadLength = static_cast<std::uint32_t>(payload.size());
        MD5 md5(payload.constData(), static_cast<std::size_t>(payload.size()));
        std::memcpy(header.digest, md5.digest(), 16);
        QVERIFY(configfile::write(file, header, payload, QString(), QString(), nullptr));
        const char* const names[] = {"g_config.control.atti_v_0", "g_config.control.atti_p_0",
                                     "g_config.voltage.level_1_protect_0", "g_config.control.atti_i_0",
                                     "g_config.engine.idle_level_0"};
        std::vector<double> before;
        for (const char* name : names)
            before.push_back(s.value(name));
        std::uint64_t writesBefore = 0;
        s.simulator().call([&] { writesBefore = s.simulator().controller().writesApplied(); });

        qConfigMgr dialog;
        QTimer::singleShot(0, &dialog,
                           [&dialog] { dialog.findChild<QPushButton*>(QStringLiteral("BTN_OK"))->click(); });
        dialog.showImport();
        QCOMPARE(prompts.texts(),
                 QStringList{QStringLiteral("Nothing was imported: 3 values in the file are invalid (not a number of "
                                            "the parameter's type, or outside its range):\n"
                                            "line 2: g_config.control.atti_p_0,900\n"
                                            "line 3: g_config.voltage.level_1_protect_0,60000\n"
                                            "line 4: g_config.control.atti_i_0,abc\n"
                                            "Skipped, not known to this controller (1):\n"
                                            "from_other_firmware_0")});
        // A write would have been applied by now: the result of a refused import comes at once, so wait a little.
        QTest::qWait(500);
        std::uint64_t writesAfter = 0;
        s.simulator().call([&] { writesAfter = s.simulator().controller().writesApplied(); });
        QCOMPARE(writesAfter, writesBefore);
        for (std::size_t i = 0; i < std::size(names); ++i)
            QCOMPARE(s.value(names[i]), before[i]);
        QCOMPARE(opu::GlobalDataCache::instance()->pendingCount(), 0);
    }

    // The controller is pulled out in the middle of an import, once it applied the eighth write request. The values
    // whose write replies reached the program are written; the box counts exactly the others and names one of them
    // first, and no value the controller did not confirm is called written.
    void importCutShortCountsTheUnwrittenValues()
    {
        SimSession s({.pilot = false});
        QCOMPARE(s.start(), QString());
        Announcements news(s.manager());
        testkit::PromptRecorder prompts;
        const ChosenFile chosen(QStringLiteral("cut.t6.cfg"));
        qConfigMgr dialog;
        exportAll(s, news, dialog);
        QVERIFY(!QTest::currentTestFailed());
        s.takeConfirmedWrites();
        s.takeAnsweredWrites();

        QTimer::singleShot(0, &dialog, [&] {
            QCOMPARE(s.simulator().command("unplug-after-writes 8").rfind("ok", 0), std::size_t(0));
            dialog.findChild<QPushButton*>(QStringLiteral("BTN_OK"))->click();
        });
        dialog.showImport();
        QVERIFY(!s.simulator().isPlugged());

        const std::set<std::string> confirmed = s.takeConfirmedWrites();
        const std::set<std::string> answered = s.takeAnsweredWrites();
        QVERIFY2(std::includes(confirmed.begin(), confirmed.end(), answered.begin(), answered.end()),
                 qPrintable(namesOnlyIn(answered, confirmed)));
        std::set<std::string> notAnswered;
        std::set<std::string> unwritten;
        for (const auto& [name, result] : dialog.importResults()) {
            if (answered.count(name) == 0)
                notAnswered.insert(name);
            if (result == qConfigMgr::Error_Not_Responding)
                unwritten.insert(name);
            else
                QCOMPARE(int(result), int(qConfigMgr::Success));
        }
        QCOMPARE(int(dialog.importResults().size()), 196);
        QVERIFY(!notAnswered.empty());
        QVERIFY2(unwritten == notAnswered,
                 qPrintable(QStringLiteral("answered but reported not written: %1; reported written unanswered: %2")
                                .arg(namesOnlyIn(unwritten, notAnswered), namesOnlyIn(notAnswered, unwritten))));
        QCOMPARE(prompts.texts().size(), 1);
        const QString text = prompts.texts().at(0);
        const QString prefix = QStringLiteral("Data import is complete,but there are some data failed to import!\n"
                                              "Not written: %1 values, the first: ")
                                   .arg(unwritten.size());
        QVERIFY2(text.startsWith(prefix), qPrintable(text));
        const std::string first = text.mid(prefix.size()).section(QLatin1Char('\n'), 0, 0).toStdString();
        QVERIFY2(unwritten.count(first) == 1, first.c_str());
        // Replies the controller sent that the port dropped unread when it hung up: none while the program keeps up.
        qInfo("%d values confirmed before the cable went, %d of them lost with it; %s", int(confirmed.size()),
              int(confirmed.size() - answered.size()), qPrintable(text));
    }

    // The controller answers no write for the first 1100 ms of the import: the writer keeps sending the frames, they
    // are answered once the line clears, and the result waits for them instead of calling them failed.
    void importWaitsForLateAnswers()
    {
        SimSession s({.pilot = false});
        QCOMPARE(s.start(), QString());
        Announcements news(s.manager());
        testkit::PromptRecorder prompts;
        const ChosenFile chosen(QStringLiteral("late.t6.cfg"));
        qConfigMgr dialog;
        exportAll(s, news, dialog);
        QVERIFY(!QTest::currentTestFailed());

        QElapsedTimer clock;
        QTimer::singleShot(0, &dialog, [&] {
            QCOMPARE(s.simulator().command("fault write silent=on").rfind("ok", 0), std::size_t(0));
            clock.start();
            dialog.findChild<QPushButton*>(QStringLiteral("BTN_OK"))->click();
            QTimer::singleShot(1100, &dialog, [&] { s.simulator().command("fault write off"); });
        });
        dialog.showImport();
        const qint64 took = clock.elapsed();
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral("All data successfully imported!")});
        QVERIFY2(took > 1100, qPrintable(QString::number(took)));
        QCOMPARE(int(dialog.importResults().size()), 196);
        qInfo("196 values imported in %lld ms, the first 1100 ms unanswered", took);
    }
};

QTEST_MAIN(TestConfigMgrSim)
#include "test_config_mgr_sim.moc"
