// XML from outside becomes a tree only when it nests no deeper than the limit, found by a streaming pass that stops
// at the first element too deep; what is not XML is left to the parser's own message.
#include "core/outside_xml.h"
#include "tests/kit/time_bound.h"

#include <QDomDocument>
#include <QElapsedTimer>
#include <QTest>

namespace {

QByteArray nested(int depth, const QByteArray& inner = QByteArray())
{
    return QByteArray("<a>").repeated(depth) + inner + QByteArray("</a>").repeated(depth);
}

} // namespace

class TestOutsideXml : public QObject
{
    Q_OBJECT

private slots:
    void onlyDocumentsWithinTheDepthBecomeTrees_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("parsed");
        QTest::addColumn<QString>("message"); // the start of the error's description
        const int limit = outsidexml::kMaxDepth;
        QTest::newRow("at the limit") << nested(limit - 1, "<b/>") << true << QString();
        QTest::newRow("one level too deep")
            << nested(limit + 1) << false
            << QStringLiteral("line 1, column %1: elements nested deeper than 32 levels").arg(3 * (limit + 1));
        // Depth falls again at each end tag: many deep branches side by side are no deeper than one.
        QTest::newRow("deep branches side by side")
            << "<r>" + nested(limit - 1).repeated(50) + "</r>" << true << QString();
        // 980 KB, under the reply limit of 1 MiB.
        QTest::newRow("140,000 deep") << nested(140000) << false
                                      << QStringLiteral("line 1, column 99: elements nested");
        QTest::newRow("not XML") << QByteArray("<a><b></a>") << false << QStringLiteral("line 1, column ");
    }

    void onlyDocumentsWithinTheDepthBecomeTrees()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, parsed);
        QFETCH(QString, message);
        QDomDocument document;
        outsidexml::Error error;
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(outsidexml::parse(text, document, &error), parsed);
        // Without the pass a tree 140,000 deep takes minutes to build and ends the stack when it is torn down.
        QVERIFY2(timer.elapsed() < testkit::kStuckAfterMs, qPrintable(QString::number(timer.elapsed())));
        QCOMPARE(document.isNull(), !parsed);
        if (!parsed) {
            const QString described = outsidexml::describe(error);
            QVERIFY2(described.startsWith(message), qPrintable(described));
        }
        // The same text decoded, as the lists are read.
        QDomDocument fromText;
        QCOMPARE(outsidexml::parse(QString::fromUtf8(text), fromText), parsed);
    }
};

QTEST_GUILESS_MAIN(TestOutsideXml)
#include "test_outside_xml.moc"
