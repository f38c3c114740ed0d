// The firmware update dialog against the local web service and the real upload engine on a fake link: what each
// check result and download leads to, when an image may be uploaded, the progress poll's give-up, and that a running
// upload keeps the dialog open.
#include "core/app_model.h"
#include "tests/upgrade/updater_rig.h"

#include <QPushButton>
#include <QTest>

using websim::Answer;

class TestUpdater : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { m_rig.reset(); }

    // Check results and downloads, each to the state it must leave: accepted images enable Upgrade, all others not.
    void checkAndDownloadEndInTheirState_data()
    {
        QTest::addColumn<int>("size");         // of the image served; 0: no firmware offered
        QTest::addColumn<int>("announced");    // -1: the image's size
        QTest::addColumn<QString>("checksum"); // "auto": the image's MD5 in lower case
        QTest::addColumn<int>("answer");       // of the download route
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("shown"); // in the status line, or the web view for "no firmware"
        const QString good = QStringLiteral("Download successfully!");
        const QString bad = QStringLiteral("Download error! Please");
        const QByteArray image = generatedImage(4099);
        const QString upper = QString::fromLatin1(QCryptographicHash::hash(image, QCryptographicHash::Md5).toHex())
                                  .toUpper();
        QTest::newRow("no firmware") << 0 << -1 << "auto" << int(Answer::Normal) << false << "No firmware updates!";
        QTest::newRow("lower-case md5") << 4099 << -1 << "auto" << int(Answer::Normal) << true << good;
        QTest::newRow("upper-case md5") << 4099 << -1 << upper << int(Answer::Normal) << true << good;
        QTest::newRow("no md5 announced") << 4099 << -1 << "" << int(Answer::Normal) << true << good;
        QTest::newRow("md5 differs") << 4099 << -1 << "0123456789abcdef0123456789abcdef" << int(Answer::Normal) << false
                                     << bad;
        QTest::newRow("one byte short") << 4098 << 4099 << "" << int(Answer::Normal) << false << bad;
        QTest::newRow("hang-up") << 4099 << -1 << "" << int(Answer::HangUp) << false << bad;
    }

    void checkAndDownloadEndInTheirState()
    {
        QFETCH(int, size);
        QFETCH(int, announced);
        QFETCH(QString, checksum);
        QFETCH(int, answer);
        QFETCH(bool, accepted);
        QFETCH(QString, shown);
        m_rig = std::make_unique<UpdaterRig>(3);
        if (size > 0)
            m_rig->offer(QStringLiteral("t6_gps"), generatedImage(size), announced, checksum);
        m_rig->web->setAnswer(QStringLiteral("/download"), Answer(answer));
        m_rig->open();
        QVERIFY(m_rig->waitForDownloadEnd());

        QCOMPARE(m_rig->requestsTo(QStringLiteral("/firmware")), 1);
        // A hung-up post may be sent again by the network stack.
        QCOMPARE(m_rig->requestsTo(QStringLiteral("/download")) > 0, size > 0);
        QCOMPARE(m_rig->button("buttonUpgrade")->isEnabled(), accepted);
        QCOMPARE(m_rig->dialog->downloadStatus(), accepted ? int(qUpdater::Downloaded) : int(qUpdater::Idle));
        QVERIFY(m_rig->button("buttonRefresh")->isVisible());
        if (size == 0)
            QVERIFY2(m_rig->webText().contains(shown), qPrintable(m_rig->webText()));
        else
            QCOMPARE(m_rig->status(), shown);
    }

    // A body that is not the image must not pass as one: an error page of exactly the announced size, and an image
    // that grows past the announced size (stopped before it is all in memory).
    void badDownloadsAreRejected_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("announced");
        QTest::addColumn<int>("served");
        // The service's error page; announced at its size with no checksum, only its status can reject it.
        const int errorPage = int(websim::documents::plainPage(QStringLiteral("Server error")).size());
        QTest::newRow("http 500") << int(Answer::HttpError) << errorPage << 4099;
        QTest::newRow("http 404") << int(Answer::HttpError) << errorPage << 4099;
        QTest::newRow("grows past its size") << int(Answer::Normal) << 4099 << 3 * 1024 * 1024;
    }

    void badDownloadsAreRejected()
    {
        QFETCH(int, answer);
        QFETCH(int, announced);
        QFETCH(int, served);
        m_rig = std::make_unique<UpdaterRig>(3);
        m_rig->offer(QStringLiteral("t6_gps"), generatedImage(served), announced, QString());
        m_rig->web->setAnswer(QStringLiteral("/download"), Answer(answer),
                              QByteArray(QTest::currentDataTag()).endsWith("404") ? 404 : 0);
        m_rig->open();
        QVERIFY(m_rig->waitForDownloadEnd());

        QCOMPARE(m_rig->status(), QStringLiteral("Download error! Please"));
        QVERIFY(!m_rig->button("buttonUpgrade")->isEnabled());
        QCOMPARE(m_rig->dialog->downloadStatus(), int(qUpdater::Idle));
        QVERIFY(m_rig->dialog->image().size() < served);
    }

    // A download abandoned by a new check must not end the new one, whatever it delivers.
    void anAbandonedDownloadIsIgnored()
    {
        m_rig = std::make_unique<UpdaterRig>(3);
        const QByteArray image = generatedImage(4099);
        m_rig->offer(QStringLiteral("t6_gps"), image);
        m_rig->web->setAnswer(QStringLiteral("/download"), Answer::Late, 300);
        m_rig->open();
        QTRY_COMPARE(m_rig->dialog->downloadStatus(), int(qUpdater::Downloading));
        QNetworkReply* abandoned = m_rig->dialog->pendingReply();
        QVERIFY(abandoned != nullptr);
        m_rig->dialog->cmdExit();
        // Seconds later than the first, so that no stall of this thread lets it in before the check below.
        m_rig->web->setAnswer(QStringLiteral("/download"), Answer::Late, 4000);
        m_rig->client.resetReplyFlags();
        m_rig->open();
        QTRY_VERIFY(m_rig->dialog->pendingReply() != nullptr && m_rig->dialog->pendingReply() != abandoned);
        // The first answer arrives in this time; the second is still on its way.
        QTest::qWait(700);
        QCOMPARE(m_rig->dialog->downloadStatus(), int(qUpdater::Downloading));
        QVERIFY(!m_rig->button("buttonUpgrade")->isEnabled());
        QVERIFY(m_rig->waitForDownloadEnd());
        QCOMPARE(m_rig->dialog->downloadStatus(), int(qUpdater::Downloaded));
    }

    // The check waits for the login while the service names one; once logged in it goes out, and a second refresh
    // while it is answered sends no second check of the module.
    void theCheckWaitsForTheLoginAndGoesOutOnce()
    {
        m_rig = std::make_unique<UpdaterRig>(3);
        qAppModel::instance()->value("ssid").clear();
        m_rig->web->setAnswer(QStringLiteral("/firmware"), Answer::Late, 500);
        m_rig->open();
        QTest::qWait(200); // no check before the login
        QCOMPARE(m_rig->frame.logins, 1);
        QCOMPARE(m_rig->requestsTo(QStringLiteral("/firmware")), 0);

        qAppModel::instance()->value("ssid") = QStringLiteral("token");
        m_rig->dialog->cmdRefresh();
        m_rig->dialog->cmdRefresh();
        // The check may wait for the service's configuration first: its arrival, not the dialog's state, says it left.
        QTRY_COMPARE_WITH_TIMEOUT(m_rig->requestsTo(QStringLiteral("/firmware")), 1, 10000);
        QVERIFY(m_rig->waitForDownloadEnd());
        QCOMPARE(m_rig->requestsTo(QStringLiteral("/firmware")), 1);
        QCOMPARE(m_rig->frame.logins, 1);
    }

    // Upgrade uploads only the image accepted for the dialog's module on the present port.
    void onlyAnImageAcceptedForThisModuleIsUploaded_data()
    {
        QTest::addColumn<QString>("after");
        QTest::newRow("another module") << "module";
        QTest::newRow("exit") << "exit";
        QTest::newRow("port opened") << "opened";
    }

    void onlyAnImageAcceptedForThisModuleIsUploaded()
    {
        QFETCH(QString, after);
        m_rig = std::make_unique<UpdaterRig>(3);
        m_rig->offer(QStringLiteral("t6_gps"), generatedImage(4099));
        m_rig->open();
        QVERIFY(m_rig->waitForDownloadEnd());
        QVERIFY(m_rig->button("buttonUpgrade")->isEnabled());

        if (after == QLatin1String("module")) {
            m_rig->dialog->setUpgradeDeviceId(2);
        } else if (after == QLatin1String("exit")) {
            m_rig->dialog->cmdExit();
            m_rig->dialog->setUpgradeDeviceId(3);
        } else {
            m_rig->world.link.injectOpened();
            QTRY_VERIFY(!m_rig->button("buttonUpgrade")->isEnabled());
        }
        if (after != QLatin1String("module"))
            QVERIFY(!m_rig->button("buttonUpgrade")->isEnabled());
        m_rig->world.prompts.answer(QStringLiteral("Yes"));
        m_rig->world.link.clearWritten();
        m_rig->dialog->cmdUpgrade();
        QVERIFY(m_rig->world.prompts.requests().isEmpty());
        QVERIFY(m_rig->engine.isIdle());
        QVERIFY(m_rig->world.link.written().empty());
    }

    // "No" in the warning box starts nothing and leaves the dialog as it was.
    void answeringNoStartsNothing()
    {
        m_rig = std::make_unique<UpdaterRig>(3);
        m_rig->offer(QStringLiteral("t6_gps"), generatedImage(4099));
        m_rig->open();
        QVERIFY(m_rig->waitForDownloadEnd());
        m_rig->world.prompts.answer(QStringLiteral("No"));
        m_rig->world.link.clearWritten();
        m_rig->dialog->cmdUpgrade();
        QCOMPARE(m_rig->world.prompts.requests().size(), 1);
        QCOMPARE(m_rig->world.prompts.requests().first().title, QStringLiteral("Warning"));
        QVERIFY(m_rig->engine.isIdle());
        QVERIFY(!m_rig->dialog->uploadRunning());
        QVERIFY(m_rig->world.link.written().empty());
        QVERIFY(m_rig->button("buttonUpgrade")->isEnabled());
        QVERIFY(m_rig->button("buttonExit")->isEnabled());
    }

    // A silent target: the 301st poll without progress gives up, the next shows the failure and closes the dialog.
    // While the upload runs, no way of closing the dialog works.
    void aSilentUploadTimesOutAndHoldsTheDialogUntilThen()
    {
        m_rig = std::make_unique<UpdaterRig>(3);
        m_rig->offer(QStringLiteral("t6_gps"), generatedImage(4099));
        m_rig->open();
        QVERIFY(m_rig->waitForDownloadEnd());
        m_rig->world.prompts.answer(QStringLiteral("Yes"));
        m_rig->dialog->cmdUpgrade();
        QVERIFY(m_rig->dialog->uploadRunning());
        QVERIFY(!m_rig->engine.isIdle());
        QVERIFY(!m_rig->button("buttonExit")->isEnabled());

        m_rig->dialog->reject();
        m_rig->dialog->close();
        QTest::keyClick(m_rig->dialog.get(), Qt::Key_Escape);
        QVERIFY(m_rig->dialog->isVisible());
        QCOMPARE(m_rig->dialog->upgradeDeviceId(), 3);

        const QString timeout = QStringLiteral("Upgrade timeout! Please power cycle device and try again!");
        for (int poll = 1; poll <= 300; ++poll)
            m_rig->dialog->refreshProgress();
        QVERIFY(m_rig->status() != timeout);
        QVERIFY(!m_rig->engine.isIdle());
        m_rig->dialog->refreshProgress();
        QCOMPARE(m_rig->status(), timeout);
        QVERIFY(m_rig->engine.isIdle());
        m_rig->dialog->refreshProgress();
        QCOMPARE(m_rig->world.prompts.requests().last().title, QStringLiteral("Failure"));
        QVERIFY(!m_rig->dialog->isVisible());
        QCOMPARE(qAppModel::instance()->appState(), int(qAppModel::Idle));
    }

private:
    std::unique_ptr<UpdaterRig> m_rig;
};

QTEST_MAIN(TestUpdater)
#include "test_updater.moc"
