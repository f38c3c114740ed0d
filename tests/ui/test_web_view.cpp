// The help pane: it shows the page it was last given and remembers nothing it showed before (it follows no links and
// has no back button, so a history would only grow with every page the user passes).
#include "ui/web_view.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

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
        QCOMPARE(view.browser()->backwardHistoryCount(), 0);
        QCOMPARE(view.browser()->forwardHistoryCount(), 0);
    }
};

QTEST_MAIN(TestWebView)
#include "test_web_view.moc"
