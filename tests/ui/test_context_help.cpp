// The context help: hovering a registered page's widgets announces their keys as tips and help pages.
#include "ui/html_helper.h"

#include <QApplication>
#include <QEnterEvent>
#include <QTabWidget>
#include <QTest>

#include <utility>

namespace {

// Sends the enter event straight to the widget, so the helper's event filter sees it at once, with
// no real pointer or window needed; the positions only have to lie inside the widget.
void enter(QWidget* widget)
{
    QEnterEvent event(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(widget, &event);
}

// A bare Leave event, matching enter(); the tests pair each leave with an earlier enter of the
// same widget.
void leave(QWidget* widget)
{
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(widget, &event);
}

// Records both signals of a helper in the order they come, as "tip:key" and "help:key".
struct Announcements
{
    // Entries such as "tip:a" then "help:a", in the order the signals arrived.
    QStringList seen;
    explicit Announcements(qHtmlHelper& helper)
    {
        QObject::connect(&helper, &qHtmlHelper::signal_showToolTip, [this](const QString& k) { seen << "tip:" + k; });
        QObject::connect(&helper, &qHtmlHelper::helpChanged, [this](const QString& k) { seen << "help:" + k; });
    }
    // Hands back everything recorded so far and clears the list, so each check sees only what its
    // last step caused.
    QStringList take() { return std::exchange(seen, {}); }
};

} // namespace

class TestContextHelp : public QObject
{
    Q_OBJECT

    // A page "Aircraft" with children of keys "a" and "b", one of the page's own key and one without a key.
    struct Page
    {
        // The children are owned by page and are deleted with it when the Page goes out of scope.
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
    // The first hover only seeds the stack. Each later hover of a key different from the top
    // announces that key as a tip and then as a help page. Leaving pops the key again.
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
        // After a, b and a have each been left, only the page's seeded key remains.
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

    // With the page's key cleared, neither the page nor the keyless child pushes anything. The
    // first keyed widget then becomes the seed.
    void widgetsWithoutKeyAreIgnored()
    {
        Page p;
        p.page.setWhatsThis(QString());
        qHtmlHelper helper;
        helper.registerWidgets(&p.page);
        // If a second filter were installed, entering b would record "tip:b" and "help:b" twice.
        helper.registerWidgets(&p.page); // twice: still one filter
        Announcements got(helper);
        enter(&p.page);
        enter(p.none);
        QCOMPARE(helper.depth(), 0);
        enter(p.a);
        // a is silent here, as the page was in the first test, because it is the first key on an
        // empty stack.
        QCOMPARE(helper.depth(), 1); // seeds
        enter(p.b);
        QCOMPARE(got.take(), QStringList({"tip:b", "help:b"}));
        QCOMPARE(helper.depth(), 2);
    }

    // The tab widget has the page's own key, "Gain". Its announced key is built from "Gain_" and
    // the current tab's title without spaces, "Basic Parameters" giving "Gain_BasicParameters".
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
        // Switching tabs while the pointer stays over them announces nothing. The new key only
        // comes with the next enter.
        tabs->setCurrentIndex(1);
        QVERIFY(got.take().isEmpty());
        leave(tabs);
        enter(tabs);
        QCOMPARE(got.take(), QStringList({"tip:Gain_AdvanceParameters", "help:Gain_AdvanceParameters"}));
    }
};

// Widgets need a QApplication, which QTEST_MAIN creates for a widgets build.
QTEST_MAIN(TestContextHelp)
#include "test_context_help.moc"
