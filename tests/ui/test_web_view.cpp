// The help pane: it shows the page it was last given and remembers nothing it showed before (it follows no links and
// has no back button, so a history would only grow with every page the user passes). Help pages come from outside:
// a page shows only what the allow-list keeps of it, pictures only from its own documentation folder, and a page
// that is no regular file of a page's size is not shown.
#include "tests/kit/open_watch.h"
#include "tests/kit/page_probe.h"
#include "tests/kit/page_verdict.h"
#include "tests/kit/picture_payloads.h"
#include "tests/kit/stdout_capture.h"
#include "tests/kit/time_bound.h"
#include "ui/doc_file.h"
#include "ui/web_view.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QToolTip>

#include <sys/stat.h>

namespace {

using testkit::pngOf;

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// An application's documentation folder as the web service's archive may leave it: "doc/en_US" with its pages, a
// green picture and pictures that are not what they say, and beside "doc" a folder with a red picture the pages
// must not reach.
struct DocTree
{
    DocTree()
    {
        QDir(dir.path()).mkpath(QStringLiteral("doc/en_US"));
        QDir(dir.path()).mkpath(QStringLiteral("outside"));
        doc = QFileInfo(dir.filePath(QStringLiteral("doc"))).canonicalFilePath();
        outside = QFileInfo(dir.filePath(QStringLiteral("outside"))).canonicalFilePath();
        const QString pages = doc + QStringLiteral("/en_US/");
        writeFile(pages + QStringLiteral("green.png"), pngOf(Qt::green));
        writeFile(outside + QStringLiteral("/red.png"), pngOf(Qt::red));
        QFile::link(outside + QStringLiteral("/red.png"), pages + QStringLiteral("link.png"));
        // Larger than a picture may be, and than a page may be: a valid picture followed by padding.
        writeFile(pages + QStringLiteral("big.png"), pngOf(Qt::red) + QByteArray(4 * 1024 * 1024, '\0'));
        writeFile(pages + QStringLiteral("big.html"), "<p>Big</p>" + QByteArray(docfile::kMaxBytes, ' '));
        ::mkfifo(QFile::encodeName(pages + QStringLiteral("pipe.png")).constData(), 0600);
        ::mkfifo(QFile::encodeName(pages + QStringLiteral("pipe.html")).constData(), 0600);
        // Pictures that are none of PNG, JPEG, GIF or BMP whatever their names say.
        const QString red = QStringLiteral("file://") + outside + QStringLiteral("/red.png");
        writeFile(pages + QStringLiteral("svg.png"), testkit::svgNaming(red));
        writeFile(pages + QStringLiteral("self.png"), testkit::svgNaming(pages + QStringLiteral("self.png")));
        writeFile(pages + QStringLiteral("pic.svgz"), testkit::gzipped(testkit::svgNaming(red)));
        writeFile(pages + QStringLiteral("icon.png"), testkit::icoHolding(pngOf(Qt::green, QSize(600, 600)), 16));
        writeFile(pages + QStringLiteral("square.png"), pngOf(Qt::green, QSize(2048, 2048)));
        svgData = QStringLiteral("data:image/svg+xml;base64,") +
                  QString::fromLatin1(testkit::svgNaming(red).toBase64());
    }

    QString expand(QString text) const
    {
        return text.replace(QStringLiteral("%DOC%"), doc)
            .replace(QStringLiteral("%OUT%"), outside)
            .replace(QStringLiteral("%SVGDATA%"), svgData);
    }

    QTemporaryDir dir;
    QString doc;
    QString outside;
    QString svgData;
};

// pattern count times, "%1" in it numbered from 1.
QString repeated(const QString& pattern, int count)
{
    QString text;
    for (int i = 1; i <= count; ++i)
        text += QString(pattern).replace(QStringLiteral("%1"), QString::number(i));
    return text;
}

} // namespace

class TestWebView : public QObject
{
    Q_OBJECT

private slots:
    void showsTheLastPageAndKeepsNoHistory()
    {
        QTemporaryDir dir;
        QStringList paths;
        for (const char* name : {"motor", "gain", "receiver"}) {
            const QString path = dir.filePath(QString::fromLatin1(name) + QStringLiteral(".html"));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray("<html><body><p>Help for ") + name + "</p></body></html>");
            paths << path;
        }
        qTextWebView view;
        for (int round = 0; round < 20; ++round) {
            for (const QString& path : paths)
                view.load(QUrl::fromLocalFile(path));
        }
        QVERIFY(testkit::pageDecided(view.browser()));
        QCOMPARE(view.url(), QUrl::fromLocalFile(paths.last()));
        QCOMPARE(view.browser()->toPlainText(), QStringLiteral("Help for receiver"));
        // No page in the browser's history at all, not even the one shown (a history of the shown page alone counts
        // 0 pages to go back to, one of none -1), and none ahead: the pane sets documents, never the browser's source.
        QCOMPARE(view.browser()->backwardHistoryCount(), -1);
        QCOMPARE(view.browser()->forwardHistoryCount(), 0);
        QCOMPARE(view.browser()->historyUrl(0), QUrl());
    }

    // A help page names a picture twice beside its green picture: the picture shows when it is a PNG, JPEG, GIF or
    // BMP file in the page's documentation folder within the limits; otherwise the page goes without it (nothing of
    // what a local file would give) and logs the name once.
    void aHelpPageShowsPicturesOnlyFromItsFolder_data()
    {
        QTest::addColumn<QString>("markup"); // %1: the name
        QTest::addColumn<QString>("name");   // %DOC%: the documentation folder, %OUT%: the folder beside it
        QTest::addColumn<QString>("why");    // empty: shown
        const QString img = QStringLiteral("<img src=\"%1\">");
        const QString outside = QStringLiteral("picture not shown (outside the documentation folder)");
        QTest::newRow("beside the page") << img << "green.png" << QString();
        QTest::newRow("absolute, in the folder") << img << "file://%DOC%/en_US/green.png" << QString();
        QTest::newRow("path, in the folder") << img << "%DOC%/en_US/green.png" << QString();
        QTest::newRow("path elsewhere") << img << "%OUT%/red.png" << outside;
        QTest::newRow("system file") << img << "file:///etc/hostname" << outside;
        QTest::newRow("endless device") << img << "file:///dev/zero" << outside;
        QTest::newRow("device path") << img << "/dev/zero" << outside;
        QTest::newRow("up out of the folder") << img << "../../outside/red.png" << outside;
        QTest::newRow("link out of the folder") << img << "link.png" << outside;
        QTest::newRow("program's picture") << img << "qrc:/res/dlg_bg.png"
                                           << "picture not shown (a resource of the program)";
        QTest::newRow("program's picture, bare") << img << ":/res/dlg_bg.png"
                                                 << "picture not shown (a resource of the program)";
        QTest::newRow("web picture") << img << "http://127.0.0.1:9/x.png"
                                     << "picture not shown (a web address)";
        QTest::newRow("fifo in the folder") << img << "pipe.png"
                                            << "picture not shown (not a regular file)";
        QTest::newRow("picture over 4 MiB") << img << "big.png"
                                            << "picture not shown (over 4 MiB)";
        QTest::newRow("style sheet") << "<link rel=\"stylesheet\" type=\"text/css\" href=\"%1\" />"
                                     << "file:///etc/hostname"
                                     << "style sheet not shown (not kept)";
    }

    void aHelpPageShowsPicturesOnlyFromItsFolder()
    {
        QFETCH(QString, markup);
        QFETCH(QString, name);
        QFETCH(QString, why);
        const DocTree tree;
        name = tree.expand(name);
        const QString page = tree.doc + QStringLiteral("/en_US/view.html");
        QVERIFY(writeFile(page, "<html><body>" + markup.arg(name).toUtf8() + markup.arg(name).toUtf8() +
                                    "<p>Summary</p><p><img src=\"green.png\"></p></body></html>"));

        testkit::StdoutCapture capture;
        qTextWebView view;
        view.setDocumentFolders({tree.doc});
        view.resize(400, 300);
        view.load(QUrl::fromLocalFile(page));
        QVERIFY(testkit::pageDecided(view.browser()));
        view.grab();
        const QString log = capture.finish();
        QVERIFY(view.browser()->toPlainText().contains(QStringLiteral("Summary")));

        const QList<QImage> pictures = testkit::shownPictures(view.browser()->document());
        QCOMPARE(pictures.size(), why.isEmpty() ? 3 : 1);
        for (const QImage& picture : pictures)
            QCOMPARE(picture.pixelColor(0, 0), QColor(Qt::green));
        if (why.isEmpty()) {
            QVERIFY2(!log.contains(QStringLiteral("not shown")), qPrintable(log));
        } else {
            QVERIFY2(log.contains(QStringLiteral("Page %1: %2").arg(why, name)), qPrintable(log));
            QCOMPARE(log.count(QStringLiteral("not shown")), 1);
        }
    }

    // What the review of outside pages brought, as help pages in the pane: each is shown (or refused) at once, the
    // pane stays usable, no file outside the documentation folder is opened, no tool tip shows whatever the mouse
    // rests on, no link leads anywhere but the web, and the memory it takes stays small.
    void outsidePagesStayHarmless_data()
    {
        QTest::addColumn<QString>("markup"); // %DOC%, %OUT% as above; %SVGDATA%: an SVG naming the red picture
        QTest::addColumn<QString>("hover");  // words the mouse rests on
        QTest::addColumn<QString>("click");  // words clicked
        QTest::addColumn<QUrl>("follows");   // where the click leads (empty: nowhere)
        QTest::addColumn<QString>("logged");
        const QString notPicture = QStringLiteral("picture not shown (not a PNG, JPEG, GIF or BMP picture)");
        QTest::newRow("title tooltip naming a device and an outside picture")
            << "<p>Gear <span title=\"&lt;img src=&quot;file:///dev/zero&quot;&gt;&lt;img "
               "src=&quot;file://%OUT%/red.png&quot;&gt;\">hover here</span> on.</p>"
            << "hover here" << QString() << QUrl() << QString();
        QTest::newRow("SVG by path naming an outside picture")
            << "<p><img src=\"svg.png\"></p>" << QString() << QString() << QUrl() << notPicture + ": svg.png";
        QTest::newRow("SVG by data naming an outside picture")
            << "<p><img src=\"%SVGDATA%\"></p>" << QString() << QString() << QUrl() << notPicture + ": data:";
        QTest::newRow("SVG naming itself")
            << "<p><img src=\"self.png\"></p>" << QString() << QString() << QUrl() << notPicture + ": self.png";
        QTest::newRow("compressed SVG") << "<p><img src=\"pic.svgz\"></p>" << QString() << QString() << QUrl()
                                        << notPicture + ": pic.svgz";
        QTest::newRow("ICO lying about its size")
            << "<p><img src=\"icon.png\"></p>" << QString() << QString() << QUrl() << notPicture + ": icon.png";
        QTest::newRow("400 query names of one 2048x2048 picture")
            << repeated(QStringLiteral("<img src=\"square.png?%1\">"), 400) << QString() << QString() << QUrl()
            << QString();
        QTest::newRow("30 nested tables")
            << repeated(QStringLiteral("<table border=1><tr><td>%1"), 30) + QStringLiteral("deep") +
                   repeated(QStringLiteral("</td></tr></table>"), 30)
            << "deep" << QString() << QUrl() << QString();
        QTest::newRow("a huge font") << "<p style=\"font-size:30000px\">Huge words</p>"
                                     << "Huge words" << QString() << QUrl() << QString();
        QTest::newRow("a file link clicked")
            << "<p><a href=\"file:///usr/bin/env\">click here</a></p>" << QString() << "click here" << QUrl()
            << "link not shown (neither a web address nor a help page): file:///usr/bin/env";
        QTest::newRow("a web link clicked")
            << "<p><a href=\"https://www.example.org/t6\">click here</a></p>" << QString() << "click here"
            << QUrl(QStringLiteral("https://www.example.org/t6")) << QString();
    }

    void outsidePagesStayHarmless()
    {
        QFETCH(QString, markup);
        QFETCH(QString, hover);
        QFETCH(QString, click);
        QFETCH(QUrl, follows);
        QFETCH(QString, logged);
        const DocTree tree;
        const QString page = tree.doc + QStringLiteral("/en_US/payload.html");
        QVERIFY(writeFile(page, "<html><body><p>Summary</p>" + tree.expand(markup).toUtf8() + "</body></html>"));
        testkit::OpenWatch outside(tree.outside);
        QVERIFY(outside.isWatching());
        const long peakBefore = testkit::peakResidentKilobytes();

        testkit::StdoutCapture capture;
        QElapsedTimer time;
        time.start();
        qTextWebView view;
        view.setDocumentFolders({tree.doc});
        QSignalSpy links(&view, &qWebView::linkClicked);
        view.resize(300, 400);
        view.show();
        view.load(QUrl::fromLocalFile(page));
        QVERIFY(testkit::pageDecided(view.browser()));
        view.grab();
        if (!hover.isEmpty())
            QVERIFY(testkit::hoverOver(view.browser(), hover));
        if (!click.isEmpty())
            QVERIFY(testkit::clickOn(view.browser(), click));
        view.grab();
        const qint64 elapsed = time.elapsed();
        const QString log = capture.finish();

        QVERIFY(view.browser()->toPlainText().startsWith(QStringLiteral("Summary")));
        QVERIFY2(elapsed < testkit::kStuckAfterMs, qPrintable(QString::number(elapsed)));
        QVERIFY2(outside.opened().isEmpty(), qPrintable(outside.opened().join(u' ')));
        QVERIFY(!QToolTip::isVisible());
        QCOMPARE(links.size(), follows.isEmpty() ? 0 : 1);
        if (!follows.isEmpty())
            QCOMPARE(links.at(0).at(0).toUrl(), follows);
        if (!logged.isEmpty())
            QVERIFY2(log.contains(QStringLiteral("Page ") + logged), qPrintable(log));
        // However many names lead to one file, it is decoded once.
        QVERIFY(view.browser()->page()->pictures().count() <= 1);
        // The largest picture allowed (2048 x 2048, 16 MiB decoded) a few times over, not once a name.
        const long grown = testkit::peakResidentKilobytes() - peakBefore;
        QVERIFY2(grown < 200 * 1024, qPrintable(QString::number(grown)));
    }

    // A page that is no regular file of a page's size is not shown, and says so; the pane shows nothing rather than
    // what it showed before.
    void aPageBeyondAPagesSizeOrNoFileIsNotShown_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("why");
        QTest::newRow("over the limit") << "%DOC%/en_US/big.html"
                                        << "over 64 KiB";
        QTest::newRow("endless device") << "/dev/zero"
                                        << "not a regular file";
        QTest::newRow("fifo") << "%DOC%/en_US/pipe.html"
                              << "not a regular file";
        QTest::newRow("missing") << "%DOC%/en_US/none.html"
                                 << "missing or unreadable";
    }

    void aPageBeyondAPagesSizeOrNoFileIsNotShown()
    {
        QFETCH(QString, page);
        QFETCH(QString, why);
        const DocTree tree;
        page = tree.expand(page);
        QVERIFY(writeFile(tree.doc + QStringLiteral("/en_US/view.html"), "<p>Summary</p>"));
        qTextWebView view;
        view.setDocumentFolders({tree.doc});
        view.load(QUrl::fromLocalFile(tree.doc + QStringLiteral("/en_US/view.html")));
        QVERIFY(testkit::pageDecided(view.browser()));
        QCOMPARE(view.browser()->toPlainText(), QStringLiteral("Summary"));

        testkit::StdoutCapture capture;
        view.load(QUrl::fromLocalFile(page));
        const QString log = capture.finish();
        QCOMPARE(view.browser()->toPlainText(), QString());
        QVERIFY2(log.contains(QStringLiteral("Help page not shown (%1): %2").arg(why, page)), qPrintable(log));
    }
};

QTEST_MAIN(TestWebView)
#include "test_web_view.moc"
