// The update dialog's debug-firmware road against the local web service: the hidden key sequence, the prompt, the
// check's answers, and a prompt accepted while a download runs.
#include "tests/upgrade/updater_rig.h"
#include "upgrade/debug_key_sequence.h"
#include "upgrade/debug_mode_check_dlg.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

using websim::Answer;

namespace {

// Answers the next prompt that opens: fills it in and presses OK, or cancels it when user is empty.
void answerPrompt(const QString& user, const QString& password)
{
    // The 50 ms delay lets the caller open the prompt first; the timer then fires inside the
    // prompt's own event loop.
    QTimer::singleShot(50, [user, password] {
        auto* prompt = qobject_cast<qDebugModeCheckDlg*>(QApplication::activeModalWidget());
        // Nothing is done when no debug prompt is the active modal widget.
        if (prompt == nullptr)
            return;
        // An empty user stands for cancelling the prompt.
        if (user.isEmpty()) {
            QTest::mouseClick(prompt->findChild<QPushButton*>(QStringLiteral("pushButtonCancel")), Qt::LeftButton);
            return;
        }
        prompt->findChild<QLineEdit*>(QStringLiteral("lineEditUsername"))->setText(user);
        prompt->findChild<QLineEdit*>(QStringLiteral("lineEditPassword"))->setText(password);
        QTest::mouseClick(prompt->findChild<QPushButton*>(QStringLiteral("pushButtonOK")), Qt::LeftButton);
    });
}

} // namespace

class TestDebugFirmware : public QObject
{
    Q_OBJECT

private slots:
    // Runs after each test function and each data row, so no rig outlives a row.
    void cleanup() { m_rig.reset(); }

    // Only D E B G completes the sequence; the first key restarts it from anywhere, Escape resets it.
    void theKeySequence_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<bool>("completes");
        QTest::newRow("in order") << QList<int>{Qt::Key_D, Qt::Key_E, Qt::Key_B, Qt::Key_G} << true;
        // The second D restarts the sequence, so D E D E B G completes.
        QTest::newRow("restart from the middle")
            << QList<int>{Qt::Key_D, Qt::Key_E, Qt::Key_D, Qt::Key_E, Qt::Key_B, Qt::Key_G} << true;
        QTest::newRow("fourth after two") << QList<int>{Qt::Key_D, Qt::Key_E, Qt::Key_G} << false;
        QTest::newRow("escape inside") << QList<int>{Qt::Key_D, Qt::Key_E, Qt::Key_Escape, Qt::Key_B, Qt::Key_G}
                                       << false;
        QTest::newRow("other key inside") << QList<int>{Qt::Key_D, Qt::Key_X, Qt::Key_E, Qt::Key_B, Qt::Key_G} << false;
    }

    void theKeySequence()
    {
        QFETCH(QList<int>, keys);
        QFETCH(bool, completes);
        // The position is shared state; without the reset a previous row's keys could carry over.
        debugkeys::resetPosition();
        bool completed = false;
        for (int key : keys)
            completed = debugkeys::advance(key) || completed;
        QCOMPARE(completed, completes);
    }

    // What each answer of the debug check leads to; an accepted one downloads like a regular firmware.
    void theDebugCheck_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("offered");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("web");
        QTest::newRow("accepted") << "secret" << true << "Download successfully!"
                                  << "Firmware notes 7";
        QTest::newRow("refused") << "wrong" << true << "Test: Username or Password Error!"
                                 << "";
        // With nothing offered the status stays empty and the web text says so.
        QTest::newRow("none offered") << "secret" << false << ""
                                      << "No firmware updates!";
    }

    void theDebugCheck()
    {
        QFETCH(QString, password);
        QFETCH(bool, offered);
        QFETCH(QString, status);
        QFETCH(QString, web);
        m_rig = std::make_unique<UpdaterRig>(3);
        m_rig->open();
        // The regular download that opening starts must end first, or the prompt is refused as a
        // download in process.
        QVERIFY(m_rig->waitForDownloadEnd());
        const QByteArray image = generatedImage(2000);
        // Only the password differs per row; "wrong" fails against this account.
        m_rig->web->setDebugAccount(QStringLiteral("dev"), QStringLiteral("secret"));
        if (offered) {
            websim::FirmwareOffer debug;
            debug.version = QStringLiteral("9.1.0.0");
            debug.fileId = QStringLiteral("debug_gps");
            debug.size = int(image.size());
            m_rig->web->setDebugFirmwareOffer(QStringLiteral("t6_gps"), debug);
            m_rig->web->setFirmwareImage(debug.fileId, image);
        }
        // Queued before the keys, so it answers the prompt the fourth key opens.
        answerPrompt(QStringLiteral("dev"), password);
        for (int key : {Qt::Key_D, Qt::Key_E, Qt::Key_B, Qt::Key_G})
            QTest::keyClick(m_rig->dialog.get(), Qt::Key(key));
        // Waits until the debug road has run to its end and its state is back to none.
        QTRY_COMPARE(m_rig->dialog->debugState(), int(qUpdater::DebugNone));
        QVERIFY(m_rig->waitForDownloadEnd());
        // The refused row expects an empty string, which any web text contains.
        QTRY_VERIFY2(m_rig->webText().contains(web), qPrintable(m_rig->webText()));
        QCOMPARE(m_rig->status(), status);
        websim::LoggedRequest check;
        // Keeps the last request to /firmware.
        for (const websim::LoggedRequest& request : m_rig->web->requests())
            if (request.path == QLatin1String("/firmware"))
                check = request;
        // Every row expects a /firmware request with debug 1 and series t6_gps, refused one
        // included.
        QCOMPARE(websim::formValue(check.form, QStringLiteral("debug")), QStringLiteral("1"));
        QCOMPARE(websim::formValue(check.form, QStringLiteral("series")), QStringLiteral("t6_gps"));
        // The dialog holds the debug image only in the accepted row, whose status starts with
        // Download.
        QCOMPARE(m_rig->dialog->image() == image, status.startsWith("Download"));
    }

    // A prompt accepted while a download runs posts nothing and leaves the sequence usable again.
    void aPromptAcceptedDuringADownloadFreesTheSequence()
    {
        m_rig = std::make_unique<UpdaterRig>(3);
        m_rig->offer(QStringLiteral("t6_gps"), generatedImage(4099));
        // The download answer is delayed 3000 ms, so the download is still running while the
        // prompt is answered.
        m_rig->web->setAnswer(QStringLiteral("/download"), Answer::Late, 3000);
        m_rig->open();
        QTRY_COMPARE(m_rig->dialog->downloadStatus(), int(qUpdater::Downloading));
        answerPrompt(QStringLiteral("dev"), QStringLiteral("secret"));
        // The signal is emitted directly instead of typing the keys.
        emit m_rig->dialog->enterDebugMode();
        QCOMPARE(m_rig->status(), QStringLiteral("Firmware downloading is in process, please try again later!"));
        QCOMPARE(m_rig->dialog->debugState(), int(qUpdater::DebugNone));
        QCOMPARE(m_rig->dialog->downloadStatus(), int(qUpdater::Downloading));

        // Cancelled at once, the next sequence opens the prompt again.
        bool opened = false;
        // Records whether a modal widget is up when it fires, which shows the keys opened the
        // prompt again.
        QTimer::singleShot(50, [&opened] { opened = QApplication::activeModalWidget() != nullptr; });
        answerPrompt(QString(), QString());
        for (int key : {Qt::Key_D, Qt::Key_E, Qt::Key_B, Qt::Key_G})
            QTest::keyClick(m_rig->dialog.get(), Qt::Key(key));
        QVERIFY(opened);
    }

private:
    // Held in the test object, so cleanup frees it even when a check ends a test function early.
    std::unique_ptr<UpdaterRig> m_rig;
};

// A full application is needed for the widgets and activeModalWidget.
QTEST_MAIN(TestDebugFirmware)
#include "test_debug_firmware.moc"
