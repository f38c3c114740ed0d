// The update dialog, the announcements window and the remote-page pane they share, against the local web service:
// their states as tables, the quit hook of a mandatory update, what "Don't show again" saves, and which links reach
// the browser.
#include "core/app_model.h"
#include "tests/kit/local_web_service.h"
#include "tests/kit/open_watch.h"
#include "tests/kit/page_probe.h"
#include "tests/kit/page_verdict.h"
#include "tests/kit/picture_payloads.h"
#include "tests/kit/stdout_capture.h"
#include "tests/kit/stub_main_frame.h"
#include "tests/kit/time_bound.h"
#include "tests/kit/url_catcher.h"
#include "tests/web/canned_http_server.h"
#include "web/newsletter.h"
#include "web/remote_web_view.h"
#include "web/software_updater.h"
#include "web/web_client/app_config.h"
#include "web/web_client/web_results.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
#include <QToolTip>

using websim::Answer;

namespace {

// The main window as the update dialog reaches it: runs the dialog modally unless it is open, counts quits.
class QuitHookFrame : public testkit::StubMainFrame
{
public:
    void showSoftwareUpdater() override
    {
        if (updater == nullptr || updater->isVisible())
            return;
        ++runs;
        updater->exec();
    }
    void quitApplication(int) override { ++quits; }

    qSoftwareUpdater* updater = nullptr;
    int runs = 0;
    int quits = 0;
};

// The text the view shows once its page has its verdict.
QString shown(qWebView* view)
{
    const qPageBrowser* browser = static_cast<qRemoteWebView*>(view)->browser();
    if (!testkit::pageDecided(browser))
        return QStringLiteral("(no verdict on the page)");
    return browser->toPlainText();
}

using testkit::pngOf;

// Whether the pane, painted as it is now, shows a pixel of that colour.
bool paints(qRemoteWebView& view, QColor colour)
{
    const QImage picture = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (picture.pixelColor(x, y) == colour)
                return true;
        }
    }
    return false;
}

} // namespace

class TestWebWindows : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(m_web.isListening());
        QFile::remove(QStringLiteral("app.conf"));
        qAppModel::instance()->value("software") = QStringLiteral("1.0.4.0");
    }

    // What the pane shows for each answer, and that a failure says so without the page.
    void theRemotePaneLoadsOnlyWithinItsLimits_data()
    {
        QTest::addColumn<QString>("address"); // relative to the service, or absolute
        QTest::addColumn<int>("answer");
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<bool>("ok");
        QTest::newRow("notes") << "/notes.html" << int(Answer::Normal) << 0ll << true;
        QTest::newRow("over 2 MiB") << "/notes.html" << int(Answer::Oversized) << (qRemoteWebView::kMaxPageBytes + 1)
                                    << false;
        QTest::newRow("too late") << "/notes.html" << int(Answer::Late) << 3000ll << false;
        QTest::newRow("http error") << "/notes.html" << int(Answer::HttpError) << 404ll << false;
        QTest::newRow("file address") << "file:///etc/hostname" << int(Answer::Normal) << 0ll << false;
    }

    void theRemotePaneLoadsOnlyWithinItsLimits()
    {
        QFETCH(QString, address);
        QFETCH(int, answer);
        QFETCH(qint64, amount);
        QFETCH(bool, ok);
        m_web->setAnswer(QStringLiteral("/notes.html"), Answer(answer), amount);
        qRemoteWebView view;
        view.setTimeoutMs(500);
        QSignalSpy finished(&view, &qRemoteWebView::loadFinished);
        view.load(QUrl(address.startsWith(QLatin1Char('/')) ? m_web.base() + address : address));
        QVERIFY(finished.count() == 1 || finished.wait(testkit::kStuckAfterMs));
        QCOMPARE(finished.at(0).at(0).toBool(), ok);
        QCOMPARE(shown(&view).contains(QStringLiteral("Faster parameter reads.")), ok);
        QCOMPARE(shown(&view).contains(QStringLiteral("could not be loaded")), !ok);
        m_web->setAnswer(QStringLiteral("/notes.html"), Answer::Normal);
    }

    // A page names a resource beside an http picture: the http picture loads through the network, the named resource
    // neither from a local file nor from the program's own resources; it is logged once and shows nothing.
    void aRemotePageLoadsNothingLocal_data()
    {
        QTest::addColumn<QString>("markup"); // %1: the name; %TMP%: a folder holding red.png
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("localFile"); // what a local load would have read, when it can be read
        QTest::addColumn<QString>("why");
        const QString img = QStringLiteral("<img src=\"%1\">");
        const int image = QTextDocument::ImageResource;
        // A page of the web service lies in no documentation folder: no local file loads for it.
        const QString local = QStringLiteral("picture not shown (outside the documentation folder)");
        const QString own = QStringLiteral("picture not shown (a resource of the program)");
        QTest::newRow("endless device") << img << "file:///dev/zero" << image << QString() << local;
        QTest::newRow("system file") << img << "file:///etc/hostname" << image << "/etc/hostname" << local;
        QTest::newRow("local image") << img << "file://%TMP%/red.png" << image << "%TMP%/red.png" << local;
        QTest::newRow("program's image") << img << "qrc:/res/dlg_bg.png" << image << ":/res/dlg_bg.png" << own;
        QTest::newRow("program's image, bare") << img << ":/res/dlg_bg.png" << image << ":/res/dlg_bg.png" << own;
        // Resolved against the page, a path names the service's file, which it does not have.
        QTest::newRow("local path") << img << "%TMP%/red.png" << image << "%TMP%/red.png"
                                    << "picture not shown (transfer failed)";
        QTest::newRow("image over 2 MiB")
            << img << "/big.png" << image << QString() << "picture not shown (over 2 MiB)";
        QTest::newRow("style sheet file")
            << "<link rel=\"stylesheet\" type=\"text/css\" href=\"%1\" />"
            << "file:///etc/hostname" << int(QTextDocument::StyleSheetResource) << "/etc/hostname"
            << "style sheet not shown (not kept)";
    }

    void aRemotePageLoadsNothingLocal()
    {
        QFETCH(QString, markup);
        QFETCH(QString, name);
        QFETCH(int, type);
        QFETCH(QString, localFile);
        QFETCH(QString, why);
        QTemporaryDir dir;
        QFile red(dir.filePath(QStringLiteral("red.png")));
        QVERIFY(red.open(QIODevice::WriteOnly));
        red.write(pngOf(Qt::red));
        red.close();
        name.replace(QStringLiteral("%TMP%"), dir.path());
        localFile.replace(QStringLiteral("%TMP%"), dir.path());
        QVERIFY(localFile.isEmpty() || QFile::exists(localFile));

        const QByteArray page = "<html><body>" + markup.arg(name).toUtf8() +
                                "<p>Notes</p><p><img src=\"/green.png\"></p></body></html>";
        CannedHttpServer server(QMap<QByteArray, QByteArray>{
            {"/page.html", page},
            {"/green.png", pngOf(Qt::green)},
            {"/big.png", pngOf(Qt::red) + QByteArray(qRemoteWebView::kMaxPageBytes, '\0')}});
        testkit::StdoutCapture capture;
        qRemoteWebView view;
        view.resize(400, 300);
        QSignalSpy finished(&view, &qRemoteWebView::loadFinished);
        view.load(QUrl(server.base() + QStringLiteral("/page.html")));
        QVERIFY(finished.wait(testkit::kStuckAfterMs));
        QVERIFY(finished.at(0).at(0).toBool());
        QTRY_VERIFY_WITH_TIMEOUT(paints(view, Qt::green), 10000);
        QTest::qWait(100); // the red one never paints
        QVERIFY(!paints(view, Qt::red));
        QVERIFY(server.paths().contains("/green.png"));

        // The document holds an empty stand-in for the name, not what a local file would have given.
        const QVariant held = view.browser()->document()->resource(type, QUrl(name));
        if (type == QTextDocument::ImageResource)
            QCOMPARE(held.typeId(), QMetaType::QImage); // without one the image handler opens the name itself
        if (!localFile.isEmpty()) {
            QFile file(localFile);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            QVERIFY(held.toByteArray() != bytes);
            QVERIFY(held.toString().toUtf8() != bytes);
            const QImage fromFile = QImage::fromData(bytes);
            QVERIFY(fromFile.isNull() || held.value<QImage>() != fromFile);
        }
        const QString log = capture.finish();
        const QString line = QStringLiteral("Page %1: ").arg(why);
        QVERIFY2(log.contains(line), qPrintable(log));
        QCOMPARE(log.count(QStringLiteral(" not shown (")), 1);
    }

    // The update dialog from an offered version through a user action to its end.
    // What the review of outside pages brought, as a page of the web service (an announcement): the pane shows it at
    // once and stays usable, shows no tool tip, decodes no more pictures than a page's budget and fetches no more
    // than 16 from the web, and no link but a web address leads anywhere.
    void aRemotePageStaysHarmless_data()
    {
        QTest::addColumn<QString>("body"); // %PNG%: a 2048 x 2048 picture's data
        QTest::addColumn<QString>("hover");
        QTest::addColumn<QString>("click");
        QTest::addColumn<int>("counted"); // pictures the page counted, refused ones included
        QTest::addColumn<int>("fetched");
        QTest::addColumn<QString>("logged");
        QString pictures;
        for (int i = 0; i < 90; ++i)
            pictures += QStringLiteral("<img src=\"data:image/png;n=%1;base64,%PNG%\">").arg(i);
        QString web;
        for (int i = 0; i < 20; ++i)
            web += QStringLiteral("<img src=\"/p%1.png\">").arg(i);
        QString tables;
        for (int i = 0; i < 30; ++i)
            tables = QStringLiteral("<table border=1><tr><td>") + tables + QStringLiteral("</td></tr></table>");
        QTest::newRow("title tooltip naming a device")
            << "<p><span title=\"&lt;img src=&quot;file:///dev/zero&quot;&gt;\">hover here</span></p>"
            << "hover here" << QString() << 0 << 0 << QString();
        QTest::newRow("90 distinct 2048x2048 data pictures")
            << pictures << QString() << QString() << 64 << 0 << "picture not shown (over the page's 16 megapixels)";
        QTest::newRow("20 web pictures") << web << QString() << QString() << 16 << 16
                                         << "picture not shown (more than 16 pictures from the web)";
        QTest::newRow("30 nested tables")
            << tables.replace(QStringLiteral("<td></td>"), QStringLiteral("<td>deep</td>")) << "deep" << QString() << 0
            << 0 << QString();
        QTest::newRow("a file link clicked")
            << "<p><a href=\"file:///usr/bin/env\">click here</a></p>" << QString() << "click here" << 0 << 0
            << "link not shown (neither a web address nor a help page)";
    }

    void aRemotePageStaysHarmless()
    {
        QFETCH(QString, body);
        QFETCH(QString, hover);
        QFETCH(QString, click);
        QFETCH(int, counted);
        QFETCH(int, fetched);
        QFETCH(QString, logged);
        body.replace(QStringLiteral("%PNG%"), QString::fromLatin1(pngOf(Qt::green, QSize(2048, 2048)).toBase64()));
        QMap<QByteArray, QByteArray> bodies{
            {"/page.html", "<html><body><p>News</p>" + body.toUtf8() + "</body></html>"}};
        for (int i = 0; i < 20; ++i)
            bodies.insert("/p" + QByteArray::number(i) + ".png", pngOf(Qt::green));
        CannedHttpServer server(bodies);
        const testkit::GenerousTrials generous; // 16 megapixels of pictures
        const long peakBefore = testkit::peakResidentKilobytes();
        testkit::StdoutCapture capture;
        QElapsedTimer time;
        time.start();
        qRemoteWebView view;
        view.resize(400, 300);
        view.show();
        QSignalSpy finished(&view, &qRemoteWebView::loadFinished);
        QSignalSpy links(&view, &qWebView::linkClicked);
        view.load(QUrl(server.base() + QStringLiteral("/page.html")));
        QVERIFY(finished.wait(testkit::kStuckAfterMs));
        QTRY_COMPARE_WITH_TIMEOUT(view.browser()->page()->pictures().count(), counted, 10000);
        view.grab();
        if (!hover.isEmpty())
            QVERIFY(testkit::hoverOver(view.browser(), hover));
        if (!click.isEmpty())
            QVERIFY(testkit::clickOn(view.browser(), click));
        const qint64 elapsed = time.elapsed();
        const QString log = capture.finish();
        QVERIFY(shown(&view).startsWith(QStringLiteral("News")));
        QVERIFY2(elapsed < testkit::kStuckAfterMs, qPrintable(QString::number(elapsed)));
        QVERIFY(!QToolTip::isVisible());
        QCOMPARE(links.size(), 0);
        QCOMPARE(server.paths().size() - 1, fetched);
        if (!logged.isEmpty())
            QVERIFY2(log.contains(QStringLiteral("Page ") + logged), qPrintable(log));
        const long grown = testkit::peakResidentKilobytes() - peakBefore;
        QVERIFY2(grown < 300 * 1024, qPrintable(QString::number(grown)));
    }

    void theUpdateDialog_data()
    {
        QTest::addColumn<bool>("mandatory");
        QTest::addColumn<QString>("download");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("quits");
        QTest::addColumn<QStringList>("opened");
        QTest::addColumn<int>("result");
        const QString https = QStringLiteral("https://127.0.0.1:9/download/veltro");
        const int rejected = QDialog::Rejected;
        QTest::newRow("close") << false << https << "close" << 0 << QStringList() << rejected;
        QTest::newRow("mandatory, close") << true << https << "close" << 1 << QStringList() << rejected;
        QTest::newRow("mandatory, escape") << true << https << "escape" << 1 << QStringList() << rejected;
        QTest::newRow("mandatory, upgrade")
            << true << https << "upgrade" << 0 << QStringList{https} << int(QDialog::Accepted);
        QTest::newRow("file download") << false << "file:///etc/passwd"
                                       << "upgrade" << 0 << QStringList() << int(QDialog::Accepted);
        QTest::newRow("mandatory, then none, close")
            << true << https << "none-then-close" << 0 << QStringList() << rejected;
        QTest::newRow("offered again while open, close")
            << false << https << "again-then-close" << 0 << QStringList() << rejected;
    }

    void theUpdateDialog()
    {
        QFETCH(bool, mandatory);
        QFETCH(QString, download);
        QFETCH(QString, action);
        QFETCH(int, quits);
        QFETCH(QStringList, opened);
        QFETCH(int, result);
        testkit::UrlCatcher catcher;
        QuitHookFrame frame;
        qSoftwareUpdater dialog;
        frame.updater = &dialog;
        SoftwareInfo info{0x01020304, m_web.base() + QStringLiteral("/notes.html"), download, mandatory};

        bool checked = false;
        QTimer::singleShot(0, &dialog, [&] {
            QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("label_version_new"))->text(), QStringLiteral("1.2"));
            QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("label_version"))->text(), QStringLiteral("1.0"));
            QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("label_2"))->isVisible(), mandatory);
            QVERIFY(dialog.findChild<QLabel*>(QStringLiteral("label_3"))->isVisible());
            QVERIFY(dialog.findChild<QPushButton*>(QStringLiteral("pushButtonUpdate"))->isEnabled());
            checked = true;
            if (action == QLatin1String("none-then-close")) {
                dialog.showNoUpdates();
                QVERIFY(!dialog.findChild<QPushButton*>(QStringLiteral("pushButtonUpdate"))->isEnabled());
                QVERIFY(!dialog.findChild<QLabel*>(QStringLiteral("label_3"))->isVisible());
                QCOMPARE(shown(dialog.view()), QStringLiteral("No Updates!"));
            } else if (action == QLatin1String("again-then-close")) {
                SoftwareInfo newer{0x01030000, info.note, download, false};
                dialog.showSoftwareInfo(newer);
                QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("label_version_new"))->text(), QStringLiteral("1.3"));
            }
            if (action == QLatin1String("upgrade"))
                dialog.findChild<QPushButton*>(QStringLiteral("pushButtonUpdate"))->click();
            else if (action == QLatin1String("escape"))
                QTest::keyClick(&dialog, Qt::Key_Escape);
            else
                dialog.findChild<QPushButton*>(QStringLiteral("pushButtonClose"))->click();
        });
        dialog.showSoftwareInfo(info);
        QVERIFY(checked);
        QCOMPARE(frame.runs, 1);
        QCOMPARE(frame.quits, quits);
        QCOMPARE(dialog.result(), result);
        QStringList urls;
        for (const QUrl& url : catcher.opened())
            urls << url.toString();
        QCOMPARE(urls, opened);
    }

    // Release notes link to more notes: the view follows http and https links itself and nothing else.
    void theUpdateDialogFollowsWebLinksInItsView()
    {
        testkit::UrlCatcher catcher;
        qSoftwareUpdater dialog;
        qRemoteWebView* view = dialog.view();
        QSignalSpy finished(view, &qRemoteWebView::loadFinished);
        view->load(QUrl(m_web.base() + QStringLiteral("/notes.html")));
        QVERIFY(finished.wait(testkit::kStuckAfterMs));
        emit view->linkClicked(QUrl(QStringLiteral("ftp://example.org/t6")));
        QCOMPARE(view->url(), QUrl(QStringLiteral("ftp://example.org/t6")));
        QVERIFY(shown(view).contains(QStringLiteral("could not be loaded")));
        emit view->linkClicked(QUrl(m_web.base() + QStringLiteral("/help/en_US/index.html")));
        QVERIFY(finished.wait(testkit::kStuckAfterMs));
        QVERIFY(shown(view).contains(QStringLiteral("The online help")));
        QVERIFY(catcher.opened().isEmpty());
    }

    // What "Don't show again" saves: before the window opens (the main window offers a newer version) and when it
    // closes. Ticked at construction exactly when a version is saved.
    void announcementsSaveWhatTheBoxSays_data()
    {
        QTest::addColumn<int>("saved");
        QTest::addColumn<int>("offered");
        QTest::addColumn<bool>("tickAtClose");
        QTest::addColumn<int>("savedWhileOpen");
        QTest::addColumn<int>("savedAfterClose");
        QTest::newRow("first ever, ticked at close") << 0 << 5 << true << 0 << 5;
        QTest::newRow("first ever, left unticked") << 0 << 5 << false << 0 << 0;
        QTest::newRow("newer while ticked, unticked at close") << 5 << 6 << false << 6 << 0;
        QTest::newRow("opened by hand, unticked") << 5 << 0 << false << 5 << 0;
    }

    void announcementsSaveWhatTheBoxSays()
    {
        QFETCH(int, saved);
        QFETCH(int, offered);
        QFETCH(bool, tickAtClose);
        QFETCH(int, savedWhileOpen);
        QFETCH(int, savedAfterClose);
        if (saved != 0) {
            QSettings conf(QStringLiteral("app.conf"), QSettings::IniFormat);
            conf.setValue(QStringLiteral("AppConfig_t6_1.0.4.0/news_version"), saved);
        }
        newsletter news;
        QCOMPARE(news.dontShowAgain()->isChecked(), saved != 0);
        QVERIFY(!news.isRefreshEnabled());
        if (offered != 0)
            news.saveNewsVersion(offered);
        QTimer::singleShot(0, &news, [&] {
            QCOMPARE(news.savedNewsVersion(), savedWhileOpen);
            news.dontShowAgain()->setChecked(tickAtClose);
            news.findChild<QPushButton*>(QStringLiteral("pushButton_close"))->click();
        });
        news.exec();
        QCOMPARE(news.savedNewsVersion(), savedAfterClose);
        // The next start begins from what was saved; another software version from nothing.
        QCOMPARE(newsletter().dontShowAgain()->isChecked(), savedAfterClose != 0);
        qAppModel::instance()->value("software") = QStringLiteral("1.0.5.0");
        QCOMPARE(newsletter().savedNewsVersion(), 0);
    }

    // The log says what became of app.conf: a damaged file is written anew with the value, a folder in its place takes
    // nothing. Both writers of the file: the announcements' version and the web client's values.
    void appConfWritesLogWhatHappened_data()
    {
        QTest::addColumn<bool>("news"); // else the web client
        QTest::addColumn<bool>("folder");
        QTest::addColumn<QString>("log");
        const QString anew = QStringLiteral("held lines that could not be read; it was written anew without them");
        const QString notWritten = QStringLiteral("Could not write ");
        QTest::newRow("announcements, damaged file") << true << false << anew;
        QTest::newRow("announcements, a folder in its place") << true << true << notWritten;
        QTest::newRow("web client, damaged file") << false << false << anew;
        QTest::newRow("web client, a folder in its place") << false << true << notWritten;
    }

    void appConfWritesLogWhatHappened()
    {
        QFETCH(bool, news);
        QFETCH(bool, folder);
        QFETCH(QString, log);
        const QString path = QStringLiteral("app.conf");
        // Made before the file changes, as at start-up: the write finds the file changed since it was read.
        newsletter letter;
        letter.dontShowAgain()->setChecked(true);
        if (folder) {
            QVERIFY(QDir().mkpath(path));
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("[AppConfig_t6_1.0.4.0]\nnot a setting\n");
        }
        testkit::StdoutCapture capture;
        if (news)
            letter.saveNewsVersion(7);
        else
            QCOMPARE(web::setAppConfigValue(QStringLiteral("doc_version"), 7), !folder);
        const QString out = capture.finish();
        if (folder)
            QVERIFY(QDir(path).removeRecursively());
        QVERIFY2(out.contains(log), qPrintable(out));
        QCOMPARE(out.contains(QStringLiteral("Could not")), folder);
        if (!folder) {
            const int stored = news ? letter.savedNewsVersion()
                                    : web::appConfigValue(QStringLiteral("doc_version")).toInt();
            QCOMPARE(stored, 7);
        }
    }

    void announcementLinksOpenTheBrowserOnlyForWebAddresses_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("opens");
        QTest::newRow("https") << "https://www.example.org/t6/news" << true;
        QTest::newRow("http") << "http://127.0.0.1:9/news" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("no host") << "http:///x" << false;
    }

    void announcementLinksOpenTheBrowserOnlyForWebAddresses()
    {
        QFETCH(QString, link);
        QFETCH(bool, opens);
        testkit::UrlCatcher catcher;
        newsletter news;
        QSignalSpy finished(news.view(), &qRemoteWebView::loadFinished);
        news.setUrl(m_web.base() + QStringLiteral("/info?id=1&type=1&language=en_US"));
        QVERIFY(finished.wait(testkit::kStuckAfterMs));
        const QString page = shown(news.view());
        QVERIFY(page.contains(QStringLiteral("New firmware")));
        emit news.view()->browser()->anchorClicked(QUrl(link));
        QCOMPARE(catcher.opened().size(), opens ? 1 : 0);
        QCOMPARE(shown(news.view()), page); // the view stays on the announcement
    }

private:
    testkit::LocalWebService m_web;
};

QTEST_MAIN(TestWebWindows)
#include "test_web_windows.moc"
