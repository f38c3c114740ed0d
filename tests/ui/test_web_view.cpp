// The help pane: it shows the page it was last given and remembers nothing it showed before (it follows no links and
// has no back button, so a history would only grow with every page the user passes). Help pages come from outside:
// a page loads only what lies in its own documentation folder, each thing within a size limit, and a page that is
// no regular file of a page's size is not shown.
#include "tests/kit/png_image.h"
#include "tests/kit/stdout_capture.h"
#include "ui/doc_file.h"
#include "ui/page_resources.h"
#include "ui/web_view.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>

#include <sys/stat.h>

namespace {

using testkit::pngOf;

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// An application's documentation folder as the web service's archive may leave it: "doc/en_US" with its pages and a
// green picture, and beside "doc" a folder with a red picture the pages must not reach.
struct DocTree
{
    DocTree()
    {
        QDir(dir.path()).mkpath(QStringLiteral("doc/en_US"));
        QDir(dir.path()).mkpath(QStringLiteral("outside"));
        doc = QFileInfo(dir.filePath(QStringLiteral("doc"))).canonicalFilePath();
        outside = QFileInfo(dir.filePath(QStringLiteral("outside"))).canonicalFilePath();
        writeFile(doc + QStringLiteral("/en_US/green.png"), pngOf(Qt::green));
        writeFile(outside + QStringLiteral("/red.png"), pngOf(Qt::red));
        QFile::link(outside + QStringLiteral("/red.png"), doc + QStringLiteral("/en_US/link.png"));
        // Larger than an image may be, and than a page may be: a valid picture followed by padding.
        writeFile(doc + QStringLiteral("/en_US/big.png"),
                  pngOf(Qt::red) + QByteArray(qPageResources::kMaxImageBytes, '\0'));
        writeFile(doc + QStringLiteral("/en_US/big.html"), "<p>Big</p>" + QByteArray(docfile::kMaxBytes, ' '));
        ::mkfifo(QFile::encodeName(doc + QStringLiteral("/en_US/pipe.png")).constData(), 0600);
        ::mkfifo(QFile::encodeName(doc + QStringLiteral("/en_US/pipe.html")).constData(), 0600);
    }

    QString expand(QString text) const
    {
        return text.replace(QStringLiteral("%DOC%"), doc).replace(QStringLiteral("%OUT%"), outside);
    }

    QTemporaryDir dir;
    QString doc;
    QString outside;
};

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
        QCOMPARE(view.url(), QUrl::fromLocalFile(paths.last()));
        QCOMPARE(view.browser()->toPlainText(), QStringLiteral("Help for receiver"));
        QVERIFY(view.browser()->backwardHistoryCount() <= 0);
        QVERIFY(view.browser()->forwardHistoryCount() <= 0);
    }

    // A help page names a resource twice beside its green picture: the picture loads, the name loads only when it
    // is a regular file in the page's documentation folder within the limit; otherwise the page shows an empty
    // placeholder (never what a local file would give) and logs the name once.
    void aHelpPageLoadsOnlyFromItsFolder_data()
    {
        QTest::addColumn<QString>("markup"); // %1: the name
        QTest::addColumn<QString>("name");   // %DOC%: the documentation folder, %OUT%: the folder beside it
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("why"); // empty: loaded
        const QString img = QStringLiteral("<img src=\"%1\">");
        const int image = QTextDocument::ImageResource;
        const QString outside = QStringLiteral("outside the documentation folder");
        QTest::newRow("beside the page") << img << "green.png" << image << QString();
        QTest::newRow("absolute, in the folder") << img << "file://%DOC%/en_US/green.png" << image << QString();
        QTest::newRow("path, in the folder") << img << "%DOC%/en_US/green.png" << image << QString();
        QTest::newRow("path elsewhere") << img << "%OUT%/red.png" << image << outside;
        QTest::newRow("system file") << img << "file:///etc/hostname" << image << outside;
        QTest::newRow("endless device") << img << "file:///dev/zero" << image << outside;
        QTest::newRow("device path") << img << "/dev/zero" << image << outside;
        QTest::newRow("up out of the folder") << img << "../../outside/red.png" << image << outside;
        QTest::newRow("link out of the folder") << img << "link.png" << image << outside;
        QTest::newRow("program's image") << img << "qrc:/res/dlg_bg.png" << image << "a resource of the program";
        QTest::newRow("program's image, bare") << img << ":/res/dlg_bg.png" << image << "a resource of the program";
        QTest::newRow("remote image") << img << "http://127.0.0.1:9/x.png" << image << "not a local file";
        QTest::newRow("fifo in the folder") << img << "pipe.png" << image << "not a regular file";
        QTest::newRow("image over 4 MiB") << img << "big.png" << image << "over 4 MiB";
        // The help has no style sheets: none loads, and the answer for its name is what an image of that name gets.
        const QString css = QStringLiteral("<link rel=\"stylesheet\" type=\"text/css\" href=\"%1\" />");
        const int sheet = QTextDocument::StyleSheetResource;
        QTest::newRow("style sheet elsewhere") << css << "file:///etc/hostname" << sheet << "not an image";
        QTest::newRow("style sheet and image of one name") << css + img << "/etc/hostname" << image << "not an image";
    }

    void aHelpPageLoadsOnlyFromItsFolder()
    {
        QFETCH(QString, markup);
        QFETCH(QString, name);
        QFETCH(int, type);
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
        view.grab(); // lays the page out and paints it: every image is asked for
        const QString log = capture.finish();
        QVERIFY(view.browser()->toPlainText().contains(QStringLiteral("Summary")));

        const QImage green(view.browser()
                               ->document()
                               ->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("green.png")))
                               .value<QImage>());
        QCOMPARE(green.pixelColor(0, 0), QColor(Qt::green));
        const QVariant held = view.browser()->document()->resource(type, QUrl(name));
        QCOMPARE(held.typeId(), QMetaType::QImage); // without one the image handler opens the name itself
        QCOMPARE(held.value<QImage>().size(), why.isEmpty() ? QSize(40, 40) : QSize(1, 1));
        if (why.isEmpty()) {
            QVERIFY2(!log.contains(QStringLiteral("not loaded")), qPrintable(log));
        } else {
            QVERIFY2(log.contains(QStringLiteral("Page resource not loaded (%1): ").arg(why)), qPrintable(log));
            QCOMPARE(log.count(QStringLiteral("Page resource not loaded")), 1);
        }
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
        QCOMPARE(view.browser()->toPlainText(), QStringLiteral("Summary"));

        testkit::StdoutCapture capture;
        view.load(QUrl::fromLocalFile(page));
        const QString log = capture.finish();
        QCOMPARE(view.browser()->toPlainText(), QString());
        QVERIFY2(log.contains(QStringLiteral("Help page not shown (%1): %2").arg(why, page)), qPrintable(log));
    }

    // A label reads what rich text names itself, from any file: a text for one keeps its words and names nothing.
    void textForALabelNamesNothing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown"); // empty: the text as it is
        QTest::newRow("plain") << "Turns the landing gear on." << QString();
        QTest::newRow("rich without names") << "<b>Turns</b> the gear on." << QString();
        QTest::newRow("image") << "<p>Gear <img src=\"file:///dev/zero\"> on.</p>"
                               << "Gear  on.";
        QTest::newRow("style sheet")
            << "<html><head><link rel=\"stylesheet\" type=\"text/css\" href=\"/etc/hostname\"></head>"
               "<body><p>Gear on.</p></body></html>"
            << "Gear on.";
        QTest::newRow("background") << "<html><body background=\"/etc/hostname\"><p>Gear on.</p></body></html>"
                                    << "Gear on.";
    }

    void textForALabelNamesNothing()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        bool stripped = true;
        const QString label = pageresources::textForLabel(text, stripped);
        QCOMPARE(stripped, !shown.isEmpty());
        if (shown.isEmpty()) {
            QCOMPARE(label, text);
            return;
        }
        QTextDocument document;
        document.setHtml(label);
        QCOMPARE(document.toPlainText(), shown);
        QVERIFY(!label.contains(QStringLiteral("/dev/zero")) && !label.contains(QStringLiteral("/etc/hostname")));
    }
};

QTEST_MAIN(TestWebView)
#include "test_web_view.moc"
