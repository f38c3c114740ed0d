// The configuration-file dialog against the simulated controller in process, over the real serial link on a
// pseudo-terminal: what an export saves comes back on import, and what the controller clamps is reported.
#include "dialogs/config_mgr.h"
#include "params/config_file.h"
#include "params/md5.h"
#include "tests/kit/prompt_recorder.h"
#include "tests/params/sim_session.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstring>

using namespace paramsim;

class TestConfigMgrSim : public QObject
{
    Q_OBJECT

private slots:
    // Export the controller's settings, change them, import the file: the controller has them back.
    void configurationRoundTrip()
    {
        Session s;
        QVERIFY(s.start());
        QTRY_VERIFY_WITH_TIMEOUT(s.connector->isConnected(), kTimeoutMs);
        Announcements news(s.manager);
        testkit::PromptRecorder prompts;
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("controller.t6.cfg"));
        qConfigMgr::setFileChooser(
            [file](QWidget*, const QString&, const QString&, const QString&, bool) { return file; });

        const std::int16_t gain = 180;
        s.manager->writeCmd("g_config.control.basic_roll_0", &gain);
        s.manager->readAllCmd();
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
        s.manager->writeCmd("g_config.control.basic_roll_0", &other);
        const std::uint8_t mode = 4;
        s.manager->writeCmd("g_config.engine.idle_level_0", &mode);
        QTRY_COMPARE_WITH_TIMEOUT(s.simValue("g_config.control.basic_roll_0"), 120.0, kTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(s.simValue("g_config.engine.idle_level_0"), 4.0, kTimeoutMs);

        QTimer::singleShot(0, &dialog,
                           [&dialog] { dialog.findChild<QPushButton*>(QStringLiteral("BTN_OK"))->click(); });
        dialog.showImport();
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral("All data successfully imported!")});
        QCOMPARE(s.simValue("g_config.control.basic_roll_0"), 180.0);
        QCOMPARE(s.simValue("g_config.engine.idle_level_0"), 2.0);
        qConfigMgr::setFileChooser({});
    }

    // The controller keeps imported values within their range; what it changed is reported, not counted a success.
    void importReportsClampedValues()
    {
        Session s;
        QVERIFY(s.start());
        QTRY_VERIFY_WITH_TIMEOUT(s.connector->isConnected(), kTimeoutMs);
        testkit::PromptRecorder prompts;
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("clamped.t6.cfg"));
        const QByteArray payload = configfile::compressBlock("g_config.control.atti_i_0,-3\n"
                                                             "g_config.control.atti_p_0,900\n"
                                                             "g_config.control.atti_v_0,140\n");
        configfile::Header header;
        header.productId = 1;
        header.payloadLength = static_cast<std::uint32_t>(payload.size());
        MD5 md5(payload.constData(), static_cast<std::size_t>(payload.size()));
        std::memcpy(header.digest, md5.digest(), 16);
        QVERIFY(configfile::write(file, header, payload, QString(), QString(), nullptr));
        qConfigMgr::setFileChooser(
            [file](QWidget*, const QString&, const QString&, const QString&, bool) { return file; });

        qConfigMgr dialog;
        QTimer::singleShot(0, &dialog,
                           [&dialog] { dialog.findChild<QPushButton*>(QStringLiteral("BTN_OK"))->click(); });
        dialog.showImport();
        qConfigMgr::setFileChooser({});
        QCOMPARE(prompts.texts(),
                 QStringList{QStringLiteral("Data import is complete,but there are some data failed to import!\n"
                                            "Changed by the controller: 2")});
        QCOMPARE(dialog.importResults().at("g_config.control.atti_i_0"), qConfigMgr::Error_Value_Changed);
        QCOMPARE(dialog.importResults().at("g_config.control.atti_p_0"), qConfigMgr::Error_Value_Changed);
        QCOMPARE(dialog.importResults().at("g_config.control.atti_v_0"), qConfigMgr::Success);
        QCOMPARE(s.simValue("g_config.control.atti_i_0"), 0.0);
        QCOMPARE(s.simValue("g_config.control.atti_p_0"), 500.0);
        QCOMPARE(s.simValue("g_config.control.atti_v_0"), 140.0);
    }
};

QTEST_MAIN(TestConfigMgrSim)
#include "test_config_mgr_sim.moc"
