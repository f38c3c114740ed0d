// The tip label: its life cycle, never two at once, its place near the screen's edges, its tip rectangle and the
// plain text it shows whatever it is given.
#include "tests/kit/open_watch.h"
#include "tests/kit/png_image.h"
#include "widgets/tip_label.h"

#include <QApplication>
#include <QFile>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

namespace {

int tipLabelCount()
{
    int count = 0;
    for (QWidget* w : QApplication::allWidgets())
        if (qobject_cast<QTipLabel*>(w))
            ++count;
    return count;
}

} // namespace

class TestTipLabel : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        if (QTipLabel::active())
            delete QTipLabel::active();
    }

    // The tip stays until an input event; the same tip again changes nothing; another text replaces it in place.
    void tipLifeCycle()
    {
        const QPoint at(100, 100);
        QTipLabel::showTip(at, QStringLiteral("first"), nullptr);
        QVERIFY(QTipLabel::isShown());
        QTipLabel* label = QTipLabel::active();
        QCOMPARE(label->objectName(), QStringLiteral("qtooltip_label"));
        QCOMPARE(label->pos(), at + QPoint(2, 21));
        QTest::qWait(400);
        QVERIFY(QTipLabel::isShown()); // no time limit

        QTipLabel::showTip(QPoint(300, 300), QStringLiteral("first"), nullptr);
        QCOMPARE(label->pos(), at + QPoint(2, 21)); // unchanged tip: not moved
        QTipLabel::showTip(QPoint(300, 300), QStringLiteral("second, longer text"), nullptr);
        QCOMPARE(QTipLabel::active(), label);
        QCOMPARE(QTipLabel::currentText(), QStringLiteral("second, longer text"));
        QCOMPARE(label->pos(), QPoint(302, 321));

        // An empty text hides it 300 ms later.
        QTipLabel::showTip(at, QString(), nullptr);
        QVERIFY(QTipLabel::isShown());
        QTRY_VERIFY(!QTipLabel::isShown());

        // A mouse press anywhere closes a tip at once.
        QTipLabel::showTip(at, QStringLiteral("third"), nullptr);
        QWidget other;
        QTest::mousePress(&other, Qt::LeftButton);
        QVERIFY(!QTipLabel::isShown());
    }

    // Tips come from outside: rich text shows as written, and nothing it names is read.
    void richTextShowsAsWritten()
    {
        QTemporaryDir outside;
        QFile red(outside.filePath(QStringLiteral("red.png")));
        QVERIFY(red.open(QIODevice::WriteOnly) && red.write(testkit::pngOf(Qt::red)) > 0);
        red.close();
        testkit::OpenWatch watch(outside.path());
        const QString text = QStringLiteral("<p style=\"font-size:300px\"><img src=\"%1\">Gear</p>")
                                 .arg(red.fileName());
        QTipLabel::showTip(QPoint(100, 100), text, nullptr);
        QTipLabel* label = QTipLabel::active();
        label->grab();
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QCOMPARE(QTipLabel::currentText(), text);
        QVERIFY(label->height() < 100);
        QCOMPARE(watch.opened(), QStringList());
    }

    // A tip shown while the previous one is closed but not yet deleted leaves exactly one label behind.
    void neverTwoTips()
    {
        QTipLabel::showTip(QPoint(10, 10), QStringLiteral("one"), nullptr);
        QTipLabel* first = QTipLabel::active();
        first->closeNow();
        QTipLabel::showTip(QPoint(10, 10), QStringLiteral("two"), nullptr);
        QCOMPARE(tipLabelCount(), 1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(tipLabelCount(), 1);
        QVERIFY(QTipLabel::isShown());
        QCOMPARE(QTipLabel::currentText(), QStringLiteral("two"));

        // A label made directly replaces the active one too, and deleting an old label never loses the new one.
        auto* direct = new QTipLabel(QStringLiteral("direct"), nullptr);
        QCOMPARE(QTipLabel::active(), direct);
        QCOMPARE(tipLabelCount(), 1);
        delete direct;
        QVERIFY(!QTipLabel::active());
    }

    // Near the right and bottom edges the tip flips to the other side of the point and stays on the screen.
    void placementAtScreenEdges()
    {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QTipLabel::showTip(screen.bottomRight() - QPoint(3, 3), QStringLiteral("edge"), nullptr);
        QTipLabel* label = QTipLabel::active();
        const QPoint point = screen.bottomRight() - QPoint(3, 3);
        QCOMPARE(label->x(), point.x() + 2 - label->width() - 4);
        QCOMPARE(label->y(), point.y() + 21 - label->height() - 24);
        QVERIFY(screen.contains(label->geometry()));
    }

    void tipRectNeedsWidget()
    {
        QWidget widget;
        QTipLabel::showTip(QPoint(10, 10), QStringLiteral("rect"), &widget, QRect(0, 0, 20, 20));
        QTipLabel* label = QTipLabel::active();
        QTest::ignoreMessage(QtWarningMsg, "QToolTip::setTipRect: Cannot pass null widget if rect is set");
        label->setTipRect(nullptr, QRect(0, 0, 5, 5));
        QVERIFY(!label->tipDiffers(QPoint(5, 5), QStringLiteral("rect"), &widget));
        QVERIFY(label->tipDiffers(QPoint(30, 30), QStringLiteral("rect"), &widget));
    }
};

QTEST_MAIN(TestTipLabel)
#include "test_tip_label.moc"
