// The info page in a main window with its login and update dialogs, against the local web service: what the first
// login asks for, the preconditions of the update and newsletter buttons, the software check results, the latest
// versions and the online help link.
#include "core/app_model.h"
#include "pages/info/info_page.h"
#include "tests/kit/local_web_service.h"
#include "tests/kit/plain_text_bounds.h"
#include "tests/kit/stub_main_frame.h"
#include "tests/kit/url_catcher.h"
#include "ui/resources_table.h"
#include "web/login.h"
#include "web/software_updater.h"
#include "web/web_client/data_uploader.h"

#include <QCheckBox>
#include <QDeadlineTimer>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

#include <memory>

namespace {

// The main window as the info page reaches it: its own login and update dialogs, and a count of every dialog it is
// asked to run.
class WebWindow : public testkit::StubMainFrame
{
public:
    qLogin* loginDialog() const override { return login.get(); }
    qSoftwareUpdater* softwareUpdaterDialog() const override { return updater.get(); }
    void showLogin() override { runs << QStringLiteral("login"); }
    void showSoftwareUpdater() override { runs << QStringLiteral("updater"); }
    void onShowNewsLetter() override { runs << QStringLiteral("newsletter"); }

    std::unique_ptr<qLogin> login = std::make_unique<qLogin>();
    std::unique_ptr<qSoftwareUpdater> updater = std::make_unique<qSoftwareUpdater>();
    QStringList runs;
};

// The page built as the program builds it: after the main window and the web client.
struct InfoRig
{
    InfoRig(testkit::LocalWebService& web)
    {
        qAppModel* model = qAppModel::instance();
        for (const char* key : {"ssid", "currentloginUser", "login_server_url", "online_help_info_url"})
            model->value(key).clear();
        model->value("series") = QStringLiteral("t6");
        model->value("software") = QStringLiteral("1.0.4.0");
        model->value("language") = QStringLiteral("en_US");
        model->value("request_xml_url") = web.configUrl().toString();
        page = std::make_unique<qInfoPage>(nullptr, 0, 1, PageId::SinglePage);
    }

    bool loadConfig()
    {
        QSignalSpy status(&client, &DataUploader::serverAddressStatus);
        client.requestServerConfig();
        return status.wait(10000) && status.at(0).at(0).toInt() == 0;
    }

    template <class T>
    T* find(const char* name) const
    {
        return page->findChild<T*>(QString::fromLatin1(name));
    }

    DataUploader client;
    WebWindow window;
    std::unique_ptr<qInfoPage> page;
};

void typeAndLogin(qLogin& login)
{
    login.findChild<QLineEdit*>(QStringLiteral("lineEditEmail"))
        ->setText(QString::fromLatin1(testkit::LocalWebService::kEmail));
    login.findChild<QLineEdit*>(QStringLiteral("lineEditPassword"))
        ->setText(QString::fromLatin1(testkit::LocalWebService::kPassword));
    login.findChild<QCheckBox*>(QStringLiteral("checkBoxKeep"))->setChecked(false);
    login.findChild<QPushButton*>(QStringLiteral("pushButton_2"))->click();
}

// The paths the service received, without the configuration document.
QStringList askedPaths(testkit::LocalWebService& web)
{
    QStringList paths = web->requestPaths();
    paths.removeAll(QStringLiteral("/config.xml"));
    return paths;
}

} // namespace

class TestInfoPageWeb : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_resources.loadResources();
        QVERIFY(m_web.isListening());
    }

    void init()
    {
        m_web->clearLog();
        m_web->setSoftwareOffer(std::nullopt);
        m_web->setLatestVersions(QString(), QString());
        m_web->setDocumentOffer(0, {});
    }

    void beforeAndAfterTheServerConfiguration()
    {
        InfoRig rig(m_web);
        QCOMPARE(rig.find<QPushButton>("pushButton_change_user")->text(), QStringLiteral("Login"));
        QCOMPARE(rig.find<QLineEdit>("qCurUser")->text(), QStringLiteral("--"));
        QCOMPARE(rig.find<QLabel>("software_version")->text(), QStringLiteral("1.0"));
        QCOMPARE(rig.find<QPushButton>("pushButton_soft_update")->text(), QStringLiteral("No updates"));
        QVERIFY(rig.find<QLabel>("label_onlinehelp")->isHidden());
        QVERIFY(rig.find<QPushButton>("pushButton_server_latest")->isHidden());

        QVERIFY(rig.loadConfig());
        const QString help = qAppModel::instance()->value("online_help_info_url");
        QVERIFY(help.startsWith(m_web.base()));
        auto* link = rig.find<QLabel>("label_onlinehelp");
        QVERIFY(!link->isHidden());
        QTextDocument tip;
        tip.setHtml(link->toolTip());
        QCOMPARE(tip.toPlainText(), help);
        QCOMPARE(link->text(), QStringLiteral("<a href=\"%1\">OnLine Help</a>").arg(help));
        QVERIFY(askedPaths(m_web).isEmpty()); // nothing is asked before a login
    }

    // The process-wide first login: only the first of two asks for announcements, documents and software, in order.
    void onlyTheFirstLoginOfTheRunAsksTheService()
    {
        InfoRig rig(m_web);
        QVERIFY(rig.loadConfig());
        QSignalSpy ok(rig.window.login.get(), &qLogin::signal_LoginOK);
        typeAndLogin(*rig.window.login);
        QVERIFY(ok.wait(10000));
        QCOMPARE(rig.find<QLineEdit>("qCurUser")->text(), QString::fromLatin1(testkit::LocalWebService::kEmail));
        QCOMPARE(rig.find<QPushButton>("pushButton_change_user")->text(), QStringLiteral("Change User"));
        const QStringList first{"/login", "/news", "/doc", "/software"};
        QTRY_COMPARE_WITH_TIMEOUT(askedPaths(m_web), first, 10000);

        // Logged in again as the web client renews an expired login.
        rig.find<QLineEdit>("qCurUser")->setText(QStringLiteral("--"));
        rig.window.login->postLogin();
        QVERIFY(ok.wait(10000));
        QCOMPARE(rig.find<QLineEdit>("qCurUser")->text(), QString::fromLatin1(testkit::LocalWebService::kEmail));
        QTest::qWait(300); // time for a query that should not be sent
        QCOMPARE(askedPaths(m_web), first + QStringList{"/login"});
    }

    void buttonPreconditions_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("configRead");
        QTest::addColumn<bool>("loginService");
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<QString>("tip"); // "network", a text, or empty
        QTest::addColumn<QStringList>("runs");
        const QString login = QStringLiteral("Please login first! ");
        const QString update = QStringLiteral("pushButton_soft_update");
        const QString news = QStringLiteral("pushButton_news");
        QTest::newRow("update, no login service") << update << true << false << true << "network" << QStringList();
        QTest::newRow("update, logged out") << update << true << true << false << login << QStringList{"login"};
        QTest::newRow("update, logged in") << update << true << true << true << QString() << QStringList{"updater"};
        QTest::newRow("news, no configuration") << news << false << true << true << "network" << QStringList();
        QTest::newRow("news, logged out") << news << true << true << false << login << QStringList{"login"};
        QTest::newRow("news, logged in") << news << true << true << true << QString() << QStringList{"newsletter"};
        // The newsletter asks whether the configuration was read, not whether it named a login service.
        QTest::newRow("news, no login service")
            << news << true << false << true << QString() << QStringList{"newsletter"};
        QTest::newRow("login link") << "pushButton_change_user" << false << false << false << QString()
                                    << QStringList{"login"};
    }
    void buttonPreconditions()
    {
        QFETCH(QString, button);
        QFETCH(bool, configRead);
        QFETCH(bool, loginService);
        QFETCH(bool, loggedIn);
        QFETCH(QString, tip);
        QFETCH(QStringList, runs);
        InfoRig rig(m_web);
        if (configRead)
            QVERIFY(rig.loadConfig());
        qAppModel* model = qAppModel::instance();
        model->value("login_server_url") = loginService ? m_web.base() + QStringLiteral("/login") : QString();
        model->value("ssid") = loggedIn ? QStringLiteral("token") : QString();

        rig.page->findChild<QPushButton*>(button)->click();
        QCOMPARE(rig.page->tipLabelWidget()->text(), tip == "network" ? m_resources.text(177) : tip);
        QCOMPARE(rig.window.runs, runs);
    }

    void softwareCheckResults()
    {
        InfoRig rig(m_web);
        QVERIFY(rig.loadConfig());
        auto* link = rig.find<QPushButton>("pushButton_soft_update");
        QSignalSpy results(&rig.client, &DataUploader::softwareCheckResult);

        m_web->setSoftwareOffer(websim::SoftwareOffer{QStringLiteral("1.2.0.0"), QStringLiteral("0"), {}, {}});
        rig.client.requestSoftwareInfo();
        QVERIFY(results.wait(10000));
        QCOMPARE(link->text(), QStringLiteral("New version:1.2"));
        QCOMPARE(rig.window.runs, QStringList{"updater"});

        // No offer now: the link keeps the earlier one, the dialog says there is none and is not run.
        m_web->setSoftwareOffer(std::nullopt);
        rig.client.requestSoftwareInfo();
        QVERIFY(results.wait(10000));
        QCOMPARE(link->text(), QStringLiteral("New version:1.2"));
        QCOMPARE(rig.window.runs, QStringList{"updater"});
        QVERIFY(!rig.window.updater->findChild<QPushButton*>(QStringLiteral("pushButtonUpdate"))->isEnabled());
    }

    void latestVersions()
    {
        testkit::UrlCatcher urls;
        InfoRig rig(m_web);
        QVERIFY(rig.loadConfig());
        auto* link = rig.find<QPushButton>("pushButton_server_latest");
        QSignalSpy results(&rig.client, &DataUploader::softwareCheckResult);

        m_web->setLatestVersions(QString(), QStringLiteral("1.0.4.0"));
        rig.client.requestSoftwareInfo();
        QVERIFY(results.wait(10000));
        QVERIFY(link->isHidden());

        m_web->setLatestVersions(QStringLiteral("5.12.0.0"), QStringLiteral("1.0.4.0"));
        rig.client.requestSoftwareInfo();
        QVERIFY(results.wait(10000));
        QVERIFY(!link->isHidden());
        QCOMPARE(link->text(), QStringLiteral("Latest Firmware:5.12.0.0   match software:1.0.4.0"));
        QVERIFY(QUrl(link->toolTip()).host().endsWith(QStringLiteral(".invalid")));
        // Seen on the page: inside the software row, not below the page.
        rig.page->resize(895, 466);
        rig.page->show();
        QVERIFY(rig.page->rect().contains(link->mapTo(rig.page.get(), link->rect().bottomRight())));
        link->click();
        QCOMPARE(urls.opened(), QList<QUrl>{QUrl(link->toolTip())});
    }

    // The versions are the web service's text: the link shows them as they are written (an "&" makes no shortcut), and
    // bounded for layout, however long a word or however many marks the reply sends.
    void latestVersionsAreShownAsPlainBoundedText_data()
    {
        QTest::addColumn<QString>("firmware");
        QTest::addColumn<QString>("shown"); // empty: bounded, not compared
        QTest::newRow("ampersand") << "5.12&beta"
                                   << "Latest Firmware:5.12&&beta   match software:1.0.4.0";
        QTest::newRow("one word of 500,000") << QString(500000, u'5') << QString();
        QTest::newRow("100,000 marks") << QStringLiteral("5") + QString(QChar(0x301)).repeated(100000) << QString();
    }
    void latestVersionsAreShownAsPlainBoundedText()
    {
        QFETCH(QString, firmware);
        QFETCH(QString, shown);
        InfoRig rig(m_web);
        QVERIFY(rig.loadConfig());
        auto* link = rig.find<QPushButton>("pushButton_server_latest");
        QSignalSpy results(&rig.client, &DataUploader::softwareCheckResult);
        m_web->setLatestVersions(firmware, QStringLiteral("1.0.4.0"));
        rig.client.requestSoftwareInfo();
        QVERIFY(results.wait(10000));
        QVERIFY(!link->isHidden());
        QVERIFY(QKeySequence::mnemonic(link->text()).isEmpty());
        if (!shown.isEmpty()) {
            QCOMPARE(link->text(), shown);
            return;
        }
        // Its two texts and the two versions, each cut to a few dozen characters.
        const QString breach = testkit::plainTextLayoutBreach(link->text(), 100);
        QVERIFY2(breach.isEmpty(), qPrintable(breach));
        QVERIFY(link->text().startsWith(QStringLiteral("Latest Firmware:") + firmware.left(20)));
    }

    // The address comes from the web service: it reaches the link escaped, and only as a web address.
    void helpAddresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("href"); // empty: the link stays hidden
        QTest::newRow("plain") << "http://help.test/en/info.html"
                               << "http://help.test/en/info.html";
        QTest::newRow("https with query") << "https://help.test/info?a=1&b=2"
                                          << "https://help.test/info?a=1&b=2";
        QTest::newRow("entity in query") << "https://help.test/info?a=1&lt;b=2"
                                         << "https://help.test/info?a=1&lt;b=2";
        QTest::newRow("quote and tag") << "http://help.test/a\"><img src=x>" << QString();
        QTest::newRow("script") << "javascript:alert(1)" << QString();
        QTest::newRow("file") << "file:///etc/passwd" << QString();
        QTest::newRow("empty") << QString() << QString();
    }
    void helpAddresses()
    {
        QFETCH(QString, address);
        QFETCH(QString, href);
        InfoRig rig(m_web);
        auto* link = rig.find<QLabel>("label_onlinehelp");
        qAppModel::instance()->value("online_help_info_url") = QStringLiteral("http://help.test/earlier");
        rig.page->onGetAddressResult(0);
        QVERIFY(!link->isHidden());

        qAppModel::instance()->value("online_help_info_url") = address;
        rig.page->onGetAddressResult(1); // a failed read changes nothing
        QVERIFY(link->text().contains(QStringLiteral("earlier")));
        rig.page->onGetAddressResult(0);
        QCOMPARE(link->isHidden(), href.isEmpty());
        if (href.isEmpty())
            return;
        QTextDocument shown;
        shown.setHtml(link->text());
        QCOMPARE(shown.toPlainText(), QStringLiteral("OnLine Help"));
        QTextCursor cursor(&shown);
        cursor.movePosition(QTextCursor::NextCharacter);
        QCOMPARE(cursor.charFormat().anchorHref(), href);
        // The tip shows the address as it is, whatever it holds.
        QTextDocument tip;
        tip.setHtml(link->toolTip());
        QCOMPARE(tip.toPlainText(), href);
    }

    // An address of any length makes a tip that lays out in linear time.
    void aLongHelpAddressMakesABoundedTip()
    {
        InfoRig rig(m_web);
        const QString address = QStringLiteral("http://help.test/") + QString(500000, u'a');
        qAppModel::instance()->value("online_help_info_url") = address;
        rig.page->onGetAddressResult(0);
        auto* link = rig.find<QLabel>("label_onlinehelp");
        QVERIFY(!link->isHidden());
        QTextDocument tip;
        tip.setHtml(link->toolTip());
        const QString breach = testkit::plainTextLayoutBreach(tip.toPlainText());
        QVERIFY2(breach.isEmpty(), qPrintable(breach));
        QVERIFY(tip.toPlainText().startsWith(address.left(outsidetext::kMaxRun)));
    }

    void linksUnderlineWhileHovered()
    {
        InfoRig rig(m_web);
        for (const char* name : {"pushButton_change_user", "pushButton_soft_update", "pushButton_server_latest"}) {
            auto* button = rig.find<QPushButton>(name);
            QEvent enter(QEvent::Enter);
            QApplication::sendEvent(button, &enter);
            QVERIFY2(button->font().underline(), name);
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(button, &leave);
            QVERIFY2(!button->font().underline(), name);
        }
        QVERIFY(!rig.find<QPushButton>("pushButton_news")->font().underline());
    }

private:
    testkit::LocalWebService m_web;
    qResources m_resources;
};

QTEST_MAIN(TestInfoPageWeb)
#include "test_info_page_web.moc"
