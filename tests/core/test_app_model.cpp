/*
 * Checks the build constants held by the GlobalCfg singleton and the behaviour of the qAppModel
 * singleton. The model side covers its named string values, application state, URL-encoded form
 * fields, the disabled-version mark kept in QSettings, and saving to XML. Every slot works on the
 * same model instance, so values such as "software" are set again where a slot needs them. State
 * that would leak is put back: the application state at the end of namedStrings, and the disabled
 * mark at the end of aDisabledMarkThatCannotBeSavedIsSaid.
 */
#include "core/app_model.h"
#include "core/global_cfg.h"
#include "tests/kit/blocked_settings_file.h"
#include "tests/kit/prompt_recorder.h"
#include "tests/kit/stdout_capture.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QTest>

class TestAppModel : public QObject
{
    Q_OBJECT

private slots:
    void buildConstants()
    {
        const GlobalCfg* cfg = GlobalCfg::instance();
        QCOMPARE(cfg->version, 0x01000400u);
        // formatVersion prints one byte per field from the most significant down: bytes 01 00 04
        // 00 give 1.0.4.0.
        QCOMPARE(formatVersion(cfg->version), QStringLiteral("1.0.4.0"));
        QCOMPARE(cfg->crcSeed, 0x3692);
        QCOMPARE(cfg->loaderReplyCmd, 0x0102);
        QCOMPARE(cfg->series, QStringLiteral("t6"));
        QVERIFY(cfg->serverConfigUrl.endsWith(QStringLiteral("/t6m/config.xml")));
        // instance hands back the same object on every call.
        QCOMPARE(cfg, GlobalCfg::instance());
    }

    void namedStrings()
    {
        qAppModel* model = qAppModel::instance();
        // A name never set reads as empty; value returns a reference, which the next line assigns
        // through.
        QVERIFY(model->value("never set").isEmpty());
        model->value("series") = QStringLiteral("t6");
        QCOMPARE(model->value("series"), QStringLiteral("t6"));
        model->setAppState(qAppModel::Upgrading);
        QCOMPARE(model->appState(), 1);
        // Put back to Idle so later slots start from the idle state.
        model->setAppState(qAppModel::Idle);
    }

    void formFields()
    {
        qAppModel* model = qAppModel::instance();
        model->value("email") = QStringLiteral("pilot one@x.org");
        QByteArray body;
        model->appendFormField(body, "email");
        // Written as name=value, with the space encoded as %20 and @ as %40.
        QCOMPARE(body, QByteArray("email=pilot%20one%40x.org"));
        model->appendFormField(body, "note", QStringLiteral("a&b~-._\u00e9"));
        // A second field is joined with &; an & inside the value becomes %26, the unreserved ~-._
        // stay as they are, and é is written as its UTF-8 bytes C3 A9.
        QCOMPARE(body, QByteArray("email=pilot%20one%40x.org&note=a%26b~-._%C3%A9"));
    }

    void disabledVersion()
    {
        qAppModel* model = qAppModel::instance();
        model->value("software") = formatVersion(GlobalCfg::instance()->version);
        // The recorder collects the prompt requests made while it exists, so the counts below see
        // only this slot's prompts.
        testkit::PromptRecorder prompts;
        QVERIFY(model->isSoftwareEnabled()); // no key
        // Clearing a mark keeps the version enabled and shows no prompt.
        model->setSoftwareDisabled(model->value("software"), false);
        QVERIFY(model->isSoftwareEnabled());
        QVERIFY(prompts.requests().isEmpty());

        // Setting the mark disables the version and shows exactly one warning prompt.
        model->setSoftwareDisabled(model->value("software"), true);
        QVERIFY(!model->isSoftwareEnabled());
        QCOMPARE(prompts.requests().size(), 1);
        QCOMPARE(prompts.requests()[0].title, QStringLiteral("Warning"));
        QCOMPARE(
            prompts.requests()[0].text,
            QStringLiteral("Current version of application has been disabled,Please download the latest version!"));
        // The mark is stored with the version string as its key and 1 as its value.
        QSettings settings(QStringLiteral("ZUD"), QStringLiteral("T6"));
        QCOMPARE(settings.value(QStringLiteral("1.0.4.0")).toInt(), 1);
    }

    // A mark the settings file cannot take is not kept quiet.
    void aDisabledMarkThatCannotBeSavedIsSaid()
    {
        qAppModel* model = qAppModel::instance();
        model->value("software") = formatVersion(GlobalCfg::instance()->version);
        bool saved = true;
        QString out;
        {
            // While blocked exists, the settings file cannot be written; its scope ends before the
            // final call.
            const testkit::BlockedSettingsFile blocked;
            QVERIFY(blocked.isBlocked());
            testkit::StdoutCapture capture;
            saved = model->setSoftwareDisabled(model->value("software"), true);
            // finish runs inside the scope, so the capture ends before the file is unblocked.
            out = capture.finish();
        }
        QVERIFY(!saved);
        QVERIFY2(out.startsWith(QStringLiteral("Error:could not write the settings file ")), qPrintable(out));
        QVERIFY2(out.contains(QStringLiteral("the next start does not know this version is disabled")),
                 qPrintable(out));
        // With the file writable again, the mark is cleared, leaving the version enabled for later
        // runs.
        QVERIFY(model->setSoftwareDisabled(model->value("software"), false));
    }

    void saveXml()
    {
        qAppModel* model = qAppModel::instance();
        model->value("language") = QStringLiteral("en_US");
        // A relative name, so the file is written to the working directory.
        QVERIFY(model->saveXml(QStringLiteral("model.xml")));
        QFile file(QStringLiteral("model.xml"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray xml = file.readAll();
        QVERIFY(xml.contains("<Veltro>"));
        QVERIFY(xml.contains("<language>en_US</language>"));
    }
};

QTEST_MAIN(TestAppModel)
#include "test_app_model.moc"
