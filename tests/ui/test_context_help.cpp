#include "ui/html_helper.h"
#include "widgets/tip_label.h"

#include <QApplication>
#include <QEnterEvent>
#include <QScreen>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

namespace {

void enter(QWidget* widget)
{
    QEnterEvent event(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(widget, &event);
}

void leave(QWidget* widget)
{
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(widget, &event);
}

// Records both signals of a helper in the order they come, as "tip:key" and "help:key".
struct Announcements
{
    QStringList seen;
    explicit Announcements(qHtmlHelper& helper)
    {
        QObject::connect(&helper, &qHtmlHelper::signal_showToolTip, [this](const QString& k) { seen << "tip:" + k; });
        QObject::connect(&helper, &qHtmlHelper::helpChanged, [this](const QString& k) { seen << "help:" + k; });
    }
    QStringList take() { return std::exchange(seen, {}); }
};

int tipLabelCount()
{
    int count = 0;
    for (QWidget* w : QApplication::allWidgets())
        if (qobject_cast<QTipLabel*>(w))
            ++count;
    return count;
}

} // namespace

class TestContextHelp : public QObject
{
    Q_OBJECT

    // A page "Aircraft" with children of keys "a" and "b", one of the page's own key and one without a key.
    struct Page
    {
        QWidget page;
        QWidget* a = new QWidget(&page);
        QWidget* b = new QWidget(&page);
        QWidget* same = new QWidget(&page);
        QWidget* none = new QWidget(&page);
        Page()
        {
            page.setWhatsThis(QStringLiteral("Aircraft"));
            a->setWhatsThis(QStringLiteral("a"));
            b->setWhatsThis(QStringLiteral("b"));
            same->setWhatsThis(QStringLiteral("Aircraft"));
        }
    };

private slots:
    void cleanup()
    {
        if (QTipLabel::active())
            delete QTipLabel::active();
    }

    void hoverAnnouncesInnerKeys()
    {
        Page p;
        qHtmlHelper helper;
        helper.registerWidgets(&p.page);
        Announcements got(helper);

        enter(&p.page); // seeds the stack
        QVERIFY(got.take().isEmpty());
        enter(p.a);
        QCOMPARE(got.take(), QStringList({"tip:a", "help:a"}));
        leave(p.a);
        enter(p.b);
        QCOMPARE(got.take(), QStringList({"tip:b", "help:b"}));
        leave(p.b);
        enter(p.a);
        QCOMPARE(got.take(), QStringList({"tip:a", "help:a"}));
        leave(p.a);
        QCOMPARE(helper.depth(), 1);

        // The page's own key again: pushed, not announced; leaving pops it.
        enter(p.same);
        QVERIFY(got.take().isEmpty());
        QCOMPARE(helper.depth(), 2);
        leave(p.same);
        QCOMPARE(helper.depth(), 1);
        leave(&p.page);
        QCOMPARE(helper.depth(), 0);
        QVERIFY(got.take().isEmpty());
    }

    void widgetsWithoutKeyAreIgnored()
    {
        Page p;
        p.page.setWhatsThis(QString());
        qHtmlHelper helper;
        helper.registerWidgets(&p.page);
        helper.registerWidgets(&p.page); // twice: still one filter
        Announcements got(helper);
        enter(&p.page);
        enter(p.none);
        QCOMPARE(helper.depth(), 0);
        enter(p.a);
        QCOMPARE(helper.depth(), 1); // seeds
        enter(p.b);
        QCOMPARE(got.take(), QStringList({"tip:b", "help:b"}));
        QCOMPARE(helper.depth(), 2);
    }

    void gainTabsHaveTheirOwnKeys()
    {
        QWidget page;
        page.setWhatsThis(QStringLiteral("Gain"));
        auto* tabs = new QTabWidget(&page);
        tabs->setObjectName(QStringLiteral("Gain_tabWidget"));
        tabs->setWhatsThis(QStringLiteral("Gain"));
        tabs->addTab(new QWidget, QStringLiteral("Basic Parameters"));
        tabs->addTab(new QWidget, QStringLiteral("Advance Parameters"));
        qHtmlHelper helper;
        helper.registerWidgets(&page);
        Announcements got(helper);
        enter(&page);
        enter(tabs);
        QCOMPARE(got.take(), QStringList({"tip:Gain_BasicParameters", "help:Gain_BasicParameters"}));
        tabs->setCurrentIndex(1);
        QVERIFY(got.take().isEmpty());
        leave(tabs);
        enter(tabs);
        QCOMPARE(got.take(), QStringList({"tip:Gain_AdvanceParameters", "help:Gain_AdvanceParameters"}));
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

QTEST_MAIN(TestContextHelp)
#include "test_context_help.moc"
