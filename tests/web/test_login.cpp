// The member login against the local web service: outcomes of a typed login, what is remembered and how (owner-only
// settings, the MD5 text, nothing when unticked), the automatic login of the next start, and the links.
#include "core/app_model.h"
#include "tests/kit/file_mode_watch.h"
#include "tests/kit/local_web_service.h"
#include "tests/kit/prompt_recorder.h"
#include "tests/kit/read_only_settings.h"
#include "tests/kit/stdout_capture.h"
#include "tests/kit/url_catcher.h"
#include "tests/web/canned_http_server.h"
#include "web/login.h"

#include <QApplication>
#include <QCheckBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

using websim::Answer;

namespace {

const QString kMd5 = QString::fromLatin1(QCryptographicHash::hash("veltro", QCryptographicHash::Md5).toHex());

QSettings* settings()
{
    static QSettings s(QStringLiteral("ZUD"), QStringLiteral("T6"));
    s.sync();
    return &s;
}

// Answers every modal run of the dialog by reading its message line and cancelling it.
struct DialogCloser
{
    explicit DialogCloser(qLogin& login)
    {
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, &login, [this, &login] {
            if (!login.isVisible())
                return;
            messages << login.findChild<QLabel*>(QStringLiteral("label_MSG"))->text();
            login.reject();
        });
        timer.start();
    }
    QTimer timer;
    QStringList messages;
};

// Types e-mail and password, ticks Remember Me or not, and presses Login.
void typeAndLogin(qLogin& login, const QString& email, const QString& password, bool remember = true)
{
    login.findChild<QLineEdit*>(QStringLiteral("lineEditEmail"))->setText(email);
    login.findChild<QLineEdit*>(QStringLiteral("lineEditPassword"))->setText(password);
    login.findChild<QCheckBox*>(QStringLiteral("checkBoxKeep"))->setChecked(remember);
    login.findChild<QPushButton*>(QStringLiteral("pushButton_2"))->click();
}

} // namespace

class TestLogin : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(m_web.isListening());
        m_web->setAnswer(QStringLiteral("/login"), Answer::Normal);
        m_web->setLoginBusy(false);
        m_web->clearLog();
        settings()->clear();
        settings()->sync();
        qAppModel* model = qAppModel::instance();
        for (const char* key : {"ssid", "currentloginUser", "email", "password"})
            model->value(key).clear();
        model->value("login_server_url") = m_web.base() + QStringLiteral("/login");
        model->value("series") = QStringLiteral("t6");
        model->value("language") = QStringLiteral("en_US");
    }

    void outcomes_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("answer");
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<QString>("cannedBody"); // a reply of our own instead of the service's
        QTest::addColumn<QString>("error");      // empty: the login succeeds
        const QString network = QStringLiteral("Error:Network error, can not connect to the server!");
        const QString undefined = QStringLiteral("Error:Undefined error message:0");
        const int normal = int(Answer::Normal);
        QTest::newRow("right password") << "veltro" << normal << 0ll << QString() << QString();
        QTest::newRow("percent-encoded") << "veltro" << int(Answer::PercentEncoded) << 0ll << QString() << QString();
        QTest::newRow("wrong password") << "other" << normal << 0ll << QString()
                                        << "Error:User name or password does not match!";
        QTest::newRow("empty reply") << "veltro" << int(Answer::Empty) << 0ll << QString() << network;
        QTest::newRow("http error") << "veltro" << int(Answer::HttpError) << 503ll << QString() << network;
        QTest::newRow("hang-up") << "veltro" << int(Answer::HangUp) << 0ll << QString() << network;
        QTest::newRow("over 1 MiB") << "veltro" << int(Answer::Oversized) << (qLogin::kMaxReplyBytes + 10) << QString()
                                    << network;
        QTest::newRow("too late") << "veltro" << int(Answer::Late) << 3000ll << QString() << network;
        QTest::newRow("no code") << "veltro" << normal << 0ll << "<LoginResult><msg>x</msg></LoginResult>" << undefined;
        QTest::newRow("empty code") << "veltro" << normal << 0ll << "<LoginResult><code></code></LoginResult>"
                                    << undefined;
        QTest::newRow("code 0 alone") << "veltro" << normal << 0ll << "<LoginResult><code>0</code></LoginResult>"
                                      << undefined;
    }

    void outcomes()
    {
        QFETCH(QString, password);
        QFETCH(int, answer);
        QFETCH(qint64, amount);
        QFETCH(QString, cannedBody);
        QFETCH(QString, error);
        m_web->setAnswer(QStringLiteral("/login"), Answer(answer), amount);
        CannedHttpServer canned(cannedBody.toUtf8());
        if (!cannedBody.isEmpty())
            qAppModel::instance()->value("login_server_url") = canned.url();
        qAppModel::instance()->value("ssid") = QStringLiteral("earlier");

        qLogin login;
        login.setTimeoutMs(500);
        DialogCloser closer(login);
        QSignalSpy ok(&login, &qLogin::signal_LoginOK);
        testkit::StdoutCapture capture;
        typeAndLogin(login, QString::fromLatin1(testkit::LocalWebService::kEmail), password);
        QTRY_VERIFY_WITH_TIMEOUT(ok.count() + closer.messages.size() > 0, 10000);
        const QString out = capture.finish();

        qAppModel* model = qAppModel::instance();
        if (error.isEmpty()) {
            QCOMPARE(ok.count(), 1);
            QCOMPARE(ok.at(0).at(0).toInt(), 1); // typed
            QVERIFY(login.loginState());
            QCOMPARE(model->value("ssid"), m_web->lastToken());
            QCOMPARE(model->value("currentloginUser"), QString::fromLatin1(testkit::LocalWebService::kEmail));
            QVERIFY(out.contains(QStringLiteral("Login result:code = ***")));
        } else {
            QCOMPARE(closer.messages, QStringList{error});
            QCOMPARE(ok.count(), 0);
            QVERIFY(!login.loginState());
            QCOMPARE(model->value("ssid"), QStringLiteral("earlier")); // only a success replaces the token
        }
        // Neither the token nor the password as sent ever reaches the console.
        QVERIFY(!m_web->lastToken().isEmpty() || !error.isEmpty());
        if (!m_web->lastToken().isEmpty())
            QVERIFY2(!out.contains(m_web->lastToken()), qPrintable(out));
        QVERIFY(!out.contains(kMd5));
    }

    // A reply that does not parse, or nests deeper than any reply (140,000 deep held the window for minutes, then
    // ended the stack), is logged and nothing else: no login, no message, the dialog stays closed, the token stays.
    void aReplyThatIsNotXmlIsOnlyLogged_data()
    {
        QTest::addColumn<bool>("typed");
        QTest::addColumn<int>("answer");
        QTest::addColumn<qint64>("amount");
        QTest::newRow("typed login") << true << int(Answer::NotXml) << 0ll;
        QTest::newRow("automatic login") << false << int(Answer::NotXml) << 0ll;
        QTest::newRow("nested 140,000 deep") << true << int(Answer::Nested) << 140000ll;
    }

    void aReplyThatIsNotXmlIsOnlyLogged()
    {
        QFETCH(bool, typed);
        QFETCH(int, answer);
        QFETCH(qint64, amount);
        m_web->setAnswer(QStringLiteral("/login"), Answer(answer), amount);
        settings()->setValue(QStringLiteral("remember"), 1);
        settings()->setValue(QStringLiteral("E-mail"), QString::fromLatin1(testkit::LocalWebService::kEmail));
        settings()->setValue(QStringLiteral("Password"), kMd5);
        settings()->sync();
        qAppModel::instance()->value("ssid") = QStringLiteral("earlier");
        qLogin login;
        DialogCloser closer(login);
        QSignalSpy ok(&login, &qLogin::signal_LoginOK);
        QSignalSpy asked(&login, &qLogin::signal_showLoginDlg);
        testkit::StdoutCapture capture;
        if (typed)
            typeAndLogin(login, QString::fromLatin1(testkit::LocalWebService::kEmail), QStringLiteral("veltro"));
        else
            login.doAutoLogin(0);
        QTRY_VERIFY_WITH_TIMEOUT(capture.text().contains(QStringLiteral("qLogin::XML parse error: line 1, column ")),
                                 10000);
        QTest::qWait(100); // no second request, no message
        capture.finish();
        QCOMPARE(m_web->requests().size(), 1);
        QCOMPARE(closer.messages, QStringList());
        QCOMPARE(ok.count(), 0);
        QCOMPARE(asked.count(), 0);
        QVERIFY(!login.isVisible());
        QVERIFY(!login.loginState());
        QCOMPARE(qAppModel::instance()->value("ssid"), QStringLiteral("earlier"));
    }

    void theInputCheckSendsNothingWithoutBothFields_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("no e-mail") << ""
                                   << "veltro"
                                   << "Please input your E-mail!"
                                   << "lineEditEmail";
        QTest::newRow("no password") << "a@b.c"
                                     << ""
                                     << "Please input your password!"
                                     << "lineEditPassword";
    }

    void theInputCheckSendsNothingWithoutBothFields()
    {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        qLogin login;
        login.show();
        QVERIFY(QTest::qWaitForWindowActive(&login));
        typeAndLogin(login, email, password);
        QCOMPARE(login.findChild<QLabel*>(QStringLiteral("label_MSG"))->text(), message);
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        QVERIFY(login.isVisible());
        QTest::qWait(100); // no request
        QVERIFY(m_web->requests().isEmpty());
        // Typing clears the message.
        login.findChild<QLineEdit*>(QStringLiteral("lineEditEmail"))->setText(QStringLiteral("x"));
        QVERIFY(login.findChild<QLabel*>(QStringLiteral("label_MSG"))->text().isEmpty());
    }

    // Remember Me keeps the MD5 text in an owner-only file; the next start logs in with exactly that.
    void theNextStartSendsTheStoredDigest()
    {
        {
            qLogin login;
            QSignalSpy ok(&login, &qLogin::signal_LoginOK);
            typeAndLogin(login, QString::fromLatin1(testkit::LocalWebService::kEmail), QStringLiteral("veltro"));
            QVERIFY(ok.wait(10000));
        }
        QSettings* stored = settings();
        QCOMPARE(stored->value(QStringLiteral("remember")).toInt(), 1);
        QCOMPARE(stored->value(QStringLiteral("Password")).toString(), kMd5);
        struct stat info
        {};
        QCOMPARE(::stat(QFile::encodeName(stored->fileName()).constData(), &info), 0);
        QCOMPARE(info.st_mode & 0777, 0600u);

        m_web->clearLog();
        qAppModel::instance()->value("password") = QStringLiteral("forgotten");
        qLogin nextStart;
        DialogCloser closer(nextStart);
        QSignalSpy ok(&nextStart, &qLogin::signal_LoginOK);
        nextStart.doAutoLogin(0);
        QVERIFY(ok.wait(10000));
        QCOMPARE(ok.at(0).at(0).toInt(), 0); // automatic
        QVERIFY(closer.messages.isEmpty());
        QCOMPARE(m_web->requests().size(), 1);
        const websim::FormPairs& form = m_web->requests().at(0).form;
        QCOMPARE(websim::formValue(form, QStringLiteral("password")), kMd5);
        QCOMPARE(websim::formValue(form, QStringLiteral("email")),
                 QString::fromLatin1(testkit::LocalWebService::kEmail));
    }

    // Remember Me writes the login into a file that is owner-only before the login reaches the disk, whole, and the log
    // says what became of the file: a damaged one is written anew without its unreadable lines, a settings path that
    // cannot be written (a folder in its place) keeps nothing, and the pilot hears that the login is not remembered.
    void theRememberedLoginIsOwnerOnlyWhateverTheFile_data()
    {
        QTest::addColumn<QByteArray>("before"); // the file's text; empty: no file
        QTest::addColumn<bool>("folder");       // a folder in the file's place
        QTest::addColumn<QString>("log");       // a line the log holds
        QTest::newRow("no file") << QByteArray() << false << QString();
        QTest::newRow("damaged file") << QByteArray("[General]\nlanguage=30\nnot a setting\n[Session\n") << false
                                      << "held lines that could not be read; it was written anew without them";
        QTest::newRow("a folder in its place") << QByteArray() << true << "Could not write the settings file";
    }

    void theRememberedLoginIsOwnerOnlyWhateverTheFile()
    {
        QFETCH(QByteArray, before);
        QFETCH(bool, folder);
        QFETCH(QString, log);
        const QString path = settings()->fileName();
        QFile::remove(path);
        QVERIFY(!QFile::exists(path));
        if (folder)
            QVERIFY(QDir().mkpath(path));
        if (!before.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(before);
            file.close();
            QVERIFY(file.setPermissions(file.permissions() | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        }

        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        // Every file the settings folder gets, looked at whenever it is made, written, moved in or changes mode.
        testkit::FileModeWatch modes(QFileInfo(path).path());
        QCOMPARE(modes.failure(), QString());

        testkit::PromptRecorder prompts;
        testkit::StdoutCapture capture;
        {
            qLogin login;
            QSignalSpy ok(&login, &qLogin::signal_LoginOK);
            typeAndLogin(login, QString::fromLatin1(testkit::LocalWebService::kEmail), QStringLiteral("veltro"));
            QVERIFY(ok.wait(10000));
        }
        const QString out = capture.finish();
        modes.stop();
        if (folder)
            QVERIFY(QDir(path).removeRecursively());
        if (!log.isEmpty())
            QVERIFY2(out.contains(log), qPrintable(out));
        QVERIFY2(!out.contains(QStringLiteral("readable by others")), qPrintable(out));
        // Never readable by others, not even for a moment: at no look at the settings file, or at the file it is
        // written into first (QSettings' lock file holds no login).
        int looked = 0;
        for (const testkit::FileModeWatch::Look& look : modes.looks()) {
            if (look.name == QFileInfo(path).fileName().toStdString() + ".lock")
                continue;
            ++looked;
            QVERIFY2((look.mode & 077) == 0, qPrintable(QStringLiteral("%1 had mode %2")
                                                            .arg(QString::fromStdString(look.name))
                                                            .arg(look.mode, 4, 8, QLatin1Char('0'))));
        }
        if (folder) {
            QVERIFY(!QFile::exists(path));
            QCOMPARE(prompts.shownNotices().size(), 1);
            QVERIFY2(prompts.shownNotices().at(0).startsWith(
                         QStringLiteral("You are logged in, but the login will not be remembered: the settings file ")),
                     qPrintable(prompts.shownNotices().at(0)));
            return;
        }
        QVERIFY2(looked > 0, "no write of the settings file was seen");
        QCOMPARE(prompts.texts(), QStringList());
        QVERIFY2(!out.contains(QStringLiteral("Could not")), qPrintable(out));
        struct stat info
        {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
        QCOMPARE(info.st_mode & 0777, 0600u);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QVERIFY2(text.contains("\nPassword=" + kMd5.toLatin1() + "\n"), text.constData());
        QVERIFY2(text.contains("\nE-mail=" + QByteArray(testkit::LocalWebService::kEmail) + "\n"), text.constData());
        QVERIFY2(text.contains("\nremember=1\n"), text.constData());
        QCOMPARE(text.contains("\nlanguage=30\n"), !before.isEmpty()); // what could be read is kept
        QVERIFY2(!text.contains("not a setting"), text.constData());
        QVERIFY(QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden) ==
                QStringList{QFileInfo(path).fileName()});
    }

    // With the settings folder read-only the remembered login stays as the file holds it: the pilot hears when that is
    // not what was asked (unticked, it stays; ticked, another one stays or none), the box shows whether this login
    // is remembered, and the program holds what the file holds, so that no later write stores the refused change.
    void aLoginARead_onlyFolderRefusesLeavesTheBoxTruthful_data()
    {
        QTest::addColumn<QByteArray>("storedEmail"); // of the login the file remembers
        QTest::addColumn<bool>("tick");
        QTest::addColumn<QString>("notice"); // how the pilot's notice starts; empty: none
        QTest::addColumn<bool>("ticked");    // the box afterwards
        const QByteArray mine(testkit::LocalWebService::kEmail);
        QTest::newRow("unticked, this login remembered")
            << mine << false << "The login is still remembered: the settings file " << true;
        QTest::newRow("ticked, this login remembered (the automatic login)") << mine << true << QString() << true;
        QTest::newRow("ticked, another login remembered")
            << QByteArray("other@veltro.test") << true
            << "You are logged in, but the login will not be remembered: the settings file " << false;
    }
    void aLoginARead_onlyFolderRefusesLeavesTheBoxTruthful()
    {
        QFETCH(QByteArray, storedEmail);
        QFETCH(bool, tick);
        QFETCH(QString, notice);
        QFETCH(bool, ticked);
        const QByteArray text = "[General]\nE-mail=" + storedEmail + "\nPassword=" + kMd5.toLatin1() + "\nremember=1\n";
        const testkit::ReadOnlySettings readOnly(text);
        if (!readOnly.failure().isEmpty())
            QSKIP(qPrintable(QStringLiteral("the settings cannot be made read-only: ") + readOnly.failure()));
        testkit::PromptRecorder prompts;
        testkit::StdoutCapture capture;
        qLogin login;
        QSignalSpy ok(&login, &qLogin::signal_LoginOK);
        typeAndLogin(login, QString::fromLatin1(testkit::LocalWebService::kEmail), QStringLiteral("veltro"), tick);
        QVERIFY(ok.wait(10000));
        const QString out = capture.finish();
        QVERIFY2(out.contains(QStringLiteral("Could not write the settings file")), qPrintable(out));
        if (notice.isEmpty()) {
            QCOMPARE(prompts.texts(), QStringList());
        } else {
            QCOMPARE(prompts.shownNotices().size(), 1);
            QVERIFY2(prompts.shownNotices().at(0).startsWith(notice), qPrintable(prompts.shownNotices().at(0)));
        }
        QCOMPARE(login.findChild<QCheckBox*>(QStringLiteral("checkBoxKeep"))->isChecked(), ticked);
        QCOMPARE(readOnly.text(), text);
        const QSettings held(QStringLiteral("ZUD"), QStringLiteral("T6"));
        QCOMPARE(held.value(QStringLiteral("remember")).toInt(), 1);
        QCOMPARE(held.value(QStringLiteral("E-mail")).toString(), QString::fromLatin1(storedEmail));
        QCOMPARE(held.value(QStringLiteral("Password")).toString(), kMd5);
    }

    void uncheckingRemovesTheStoredLogin()
    {
        qLogin login;
        QSignalSpy ok(&login, &qLogin::signal_LoginOK);
        typeAndLogin(login, QString::fromLatin1(testkit::LocalWebService::kEmail), QStringLiteral("veltro"));
        QVERIFY(ok.wait(10000));
        QVERIFY(settings()->contains(QStringLiteral("Password")));
        // Opened again, as from the main window, and sent without Remember Me: still the logged-in user.
        qAppModel::instance()->value("currentloginUser").clear();
        QTimer::singleShot(0, &login, [&login] {
            typeAndLogin(login, QString::fromLatin1(testkit::LocalWebService::kEmail), QStringLiteral("veltro"), false);
        });
        login.showLoginDlg();
        QVERIFY(ok.wait(10000));
        QSettings* stored = settings();
        QCOMPARE(stored->value(QStringLiteral("remember")).toInt(), 0);
        QVERIFY(!stored->contains(QStringLiteral("Password")));
        QVERIFY(!stored->contains(QStringLiteral("E-mail")));
        QCOMPARE(qAppModel::instance()->value("currentloginUser"),
                 QString::fromLatin1(testkit::LocalWebService::kEmail));
    }

    // What counts as a usable remembered login; anything else opens the dialog and sends nothing.
    void theAutomaticLoginNeedsAUsableRememberedLogin_data()
    {
        QTest::addColumn<QVariant>("remember");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("posts");
        QTest::newRow("usable") << QVariant(1) << "pilot@veltro.test" << kMd5 << true;
        QTest::newRow("remember 0") << QVariant(0) << "pilot@veltro.test" << kMd5 << false;
        QTest::newRow("no remember") << QVariant() << "pilot@veltro.test" << kMd5 << false;
        QTest::newRow("3-character e-mail") << QVariant(1) << "a@b" << kMd5 << false;
        QTest::newRow("3-character password") << QVariant(1) << "pilot@veltro.test"
                                              << "abc" << false;
    }

    void theAutomaticLoginNeedsAUsableRememberedLogin()
    {
        QFETCH(QVariant, remember);
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(bool, posts);
        if (remember.isValid())
            settings()->setValue(QStringLiteral("remember"), remember);
        settings()->setValue(QStringLiteral("E-mail"), email);
        settings()->setValue(QStringLiteral("Password"), password);
        settings()->sync();
        qLogin login;
        QSignalSpy asked(&login, &qLogin::signal_showLoginDlg);
        QSignalSpy ok(&login, &qLogin::signal_LoginOK);
        DialogCloser closer(login);
        login.doAutoLogin(0);
        if (posts)
            QVERIFY(ok.wait(10000));
        else
            QTest::qWait(200); // no post
        QCOMPARE(asked.count(), posts ? 0 : 1);
        QCOMPARE(m_web->requests().size(), posts ? 1 : 0);
    }

    // Addresses from the service are escaped into the links, and only http and https ones are used or opened.
    void theLinksTakeOnlyWebAddresses()
    {
        testkit::UrlCatcher catcher;
        qAppModel* model = qAppModel::instance();
        model->value("reg_server_url") = QStringLiteral("http://127.0.0.1:9/reg?a=1&b=\"><b>x</b>");
        model->value("forget_password_url") = QStringLiteral("file:///etc/passwd");
        qLogin login;
        DialogCloser closer(login);
        login.showLoginDlg();
        auto* reg = login.findChild<QLabel*>(QStringLiteral("label_5"));
        auto* forgot = login.findChild<QLabel*>(QStringLiteral("label_6"));
        QVERIFY2(reg->text().contains(QStringLiteral("&amp;b=&quot;&gt;&lt;b&gt;")), qPrintable(reg->text()));
        QVERIFY(!forgot->text().contains(QStringLiteral("file:")));
        emit forgot->linkActivated(QStringLiteral("file:///etc/passwd"));
        emit reg->linkActivated(QStringLiteral("https://127.0.0.1:9/reg"));
        QCOMPARE(catcher.opened(), QList<QUrl>{QUrl(QStringLiteral("https://127.0.0.1:9/reg"))});

        // A registration address that is not a web address leaves both links alone.
        model->value("reg_server_url") = QStringLiteral("javascript:alert(1)");
        login.showLoginDlg();
        QVERIFY(!reg->text().contains(QStringLiteral("javascript")));
        model->value("reg_server_url").clear();
        model->value("forget_password_url").clear();
    }

private:
    testkit::LocalWebService m_web;
};

QTEST_MAIN(TestLogin)
#include "test_login.moc"
