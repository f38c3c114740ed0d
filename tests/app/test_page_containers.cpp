// The page containers as start-up builds them: their titles, icons and keys, the pages they hold in tab order, the
// life cycle they pass on, and the upgrade page registered with the link.
#include "app/page_containers.h"
#include "pages/info/global_status.h"
#include "pages/info/info_page.h"
#include "pages/info/main_page.h"
#include "tests/kit/world.h"
#include "ui/html_helper.h"
#include "ui/resources_table.h"
#include "ui/web_view.h"
#include "upgrade/upgrade_page.h"

#include <QTest>

// Builds the six page containers once, in start-up's order, and checks them across test functions
// that share that state, so each test sees the tabs, ticking and help key the earlier ones left
// behind. initTestCase samples the static tab-colour counter around the two setup containers. The
// data-driven tests index the containers through containers(), whose order matches the "which"
// column. The rest drive enterPage, leavePage, focusPage and the basic container's navigation
// slots, then read isTicking, currentIndex and the static lastHelpKey to see what was passed on to
// the sub-pages.
class TestPageContainers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // In start-up's order, so the basic tabs take the first tab looks.
        m_firstColor = qPageTemplate::nextTabColor();
        // The counter is read before this container and again after it, so the difference counts
        // the tab looks the basic container takes.
        m_basic = new qBasicPageBase(nullptr, 240, 0, PageId::BasicPageBase);
        m_afterBasic = qPageTemplate::nextTabColor();
        // The summary is built between the two setup containers, so any look it takes would show
        // in m_afterAdvanced.
        m_summary = new qMainPageBase(nullptr, 0, 0, PageId::MainPageBase);
        m_advanced = new qAdvancedPageBase(nullptr, 240, 0, PageId::AdvancedPageBase);
        m_afterAdvanced = qPageTemplate::nextTabColor();
        m_info = new qInfoPageBase(nullptr, 0, 0, PageId::SinglePageBase);
        // The info, upgrade and status containers all use the single-page id, and each holds one
        // page with identifier 26.
        m_upgrade = new qUpgradePageBase(nullptr, 0, 0, PageId::SinglePageBase);
        m_status = new qGlobalStatusBase(nullptr, 0, 0, PageId::SinglePageBase);
    }

    void cleanupTestCase()
    {
        // Deleted in the reverse of construction order.
        delete m_status;
        delete m_upgrade;
        delete m_info;
        delete m_advanced;
        delete m_summary;
        delete m_basic;
    }

    void containersCarryTheirTitlesAndIcons_data()
    {
        // "which" indexes containers(); titleSlot and iconSlot are slots in the resources table,
        // compared against the same table the containers read.
        QTest::addColumn<int>("which");
        QTest::addColumn<int>("titleSlot");
        QTest::addColumn<int>("iconSlot");
        QTest::newRow("basic") << 0 << 4 << 19;
        QTest::newRow("summary") << 1 << 3 << 16;
        QTest::newRow("advanced") << 2 << 5 << 22;
        QTest::newRow("info") << 3 << 7 << 28;
        QTest::newRow("upgrade") << 4 << 6 << 25;
        QTest::newRow("status") << 5 << 8 << 31;
    }
    void containersCarryTheirTitlesAndIcons()
    {
        QFETCH(int, which);
        QFETCH(int, titleSlot);
        QFETCH(int, iconSlot);
        qPageTemplate* container = containers()[which];
        QCOMPARE(container->pageTitle(), m_world.resources.text(titleSlot));
        QCOMPARE(container->whatsThis(), m_world.resources.text(titleSlot)); // no key: the title is the key
        QCOMPARE(container->pageIcons(), m_world.resources.triple(iconSlot));
        // Only the first of the icon triple is required to exist on disk.
        QVERIFY(QFile::exists(container->pageIcons()[0]));
    }

    void pagesInTabOrder_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QList<int>>("ids");
        QTest::newRow("basic") << 0 << QStringList{"Aircraft", "Mounting", "Remote_Control", "Gain"}
                               << QStringList{"Aircraft", "Mounting", "RC", "Gain"} << QList<int>{0, 1, 2, 3};
        QTest::newRow("summary") << 1 << QStringList{"view"} << QStringList{"View"} << QList<int>{18};
        QTest::newRow("advanced") << 2 << QStringList{"Motor", "FailSafe", "IOC", "Gimbal", "Voltage", "Limits", "Gear"}
                                  << QStringList{"Motor", "F/S", "IOC", "Gimbal", "Voltage", "Limits", "Gear"}
                                  << QList<int>{4, 5, 6, 8, 7, 9, 10};
        QTest::newRow("info") << 3 << QStringList{"Info"} << QStringList{"Info"} << QList<int>{26};
        QTest::newRow("upgrade") << 4 << QStringList{"tools"} << QStringList{"Tools"} << QList<int>{26};
        QTest::newRow("status") << 5 << QStringList{"Info"} << QStringList{"Info"} << QList<int>{26};
    }
    void pagesInTabOrder()
    {
        QFETCH(int, which);
        QFETCH(QStringList, keys);
        QFETCH(QStringList, titles);
        QFETCH(QList<int>, ids);
        qPageTemplate* container = containers()[which];
        QCOMPARE(container->pageCount(), keys.size());
        for (int i = 0; i < keys.size(); ++i) {
            qPageTemplate* page = container->subPage(i);
            QCOMPARE(page->whatsThis(), keys[i]);
            QCOMPARE(page->pageTitle(), titles[i]);
            QCOMPARE(page->pageIdentifier(), ids[i]);
            // Every sub-page is reparented into the container's content area, not into the
            // container itself.
            QVERIFY(page->parentWidget() == container->contentArea());
        }
        // One tab keeps the tab bar hidden.
        QCOMPARE(container->tabBarWidget()->isHidden(), keys.size() == 1);
    }

    void theSetupContainersTakeTheTabLooksInOrder()
    {
        // Basic's four tabs move the counter from first to first+4, and advanced's seven move it
        // to first+11. The summary between them adds nothing.
        QCOMPARE(m_afterBasic, m_firstColor + 4);
        QCOMPARE(m_afterAdvanced, m_firstColor + 11);
        // The 240 passed at construction becomes the help pane's width, and 0 leaves a zero-width
        // pane.
        QCOMPARE(m_basic->helpPane()->width(), 240);
        QCOMPARE(m_summary->helpPane()->width(), 0);
    }

    // Relies on running before any enterPage call, because QtTest runs the slots in declaration
    // order.
    void theFirstSetupTabsAreEnteredAtConstruction()
    {
        QVERIFY(m_basic->subPage(0)->isTicking());
        QVERIFY(m_advanced->subPage(0)->isTicking());
        QCOMPARE(m_basic->currentIndex(), 0);
        QVERIFY(!m_basic->isTicking()); // a container's own tick never runs
    }

    void switchingContainersPassesEnterAndLeaveOn()
    {
        qPageTemplate* mainPage = m_summary->subPage(0);
        // Entering a container starts only its current sub-page ticking.
        m_summary->enterPage();
        QVERIFY(mainPage->isTicking());
        QVERIFY(!m_summary->isTicking());

        // Summary to basic: the summary page is left, the current basic tab entered.
        m_summary->leavePage();
        QVERIFY(!mainPage->isTicking());
        m_basic->enterPage();
        QVERIFY(m_basic->subPage(0)->isTicking());

        // Leaving and entering the basic container keeps its current tab.
        m_basic->focusPage(2);
        QVERIFY(!m_basic->subPage(0)->isTicking());
        QVERIFY(m_basic->subPage(2)->isTicking());
        m_basic->leavePage();
        QVERIFY(!m_basic->subPage(2)->isTicking());
        m_basic->enterPage();
        QCOMPARE(m_basic->currentIndex(), 2);
        QVERIFY(m_basic->subPage(2)->isTicking());
        m_basic->leavePage();

        // The static cast holds because m_basic was built as a qBasicPageBase in initTestCase.
        auto* basic = static_cast<qBasicPageBase*>(m_basic);
        // The slots are called while the container is left, and they still move currentIndex.
        basic->slot_showFirstPage();
        QCOMPARE(m_basic->currentIndex(), 0);
        basic->slot_showNextPage();
        QCOMPARE(m_basic->currentIndex(), 1);
        basic->slot_showPreviousPage();
        QCOMPARE(m_basic->currentIndex(), 0);
        basic->slot_showPreviousPage(); // no page before the first
        QCOMPARE(m_basic->currentIndex(), 0);
        m_basic->leavePage();
    }

    // lastHelpKey is static, so the summary's entry in between is what shows that the second entry
    // of info requests its key again rather than keeping it.
    void everyEntryOfASinglePageContainerRequestsItsHelpAgain()
    {
        m_info->enterPage();
        QCOMPARE(qPageTemplate::lastHelpKey(), QStringLiteral("Info"));
        m_info->leavePage();
        m_summary->enterPage();
        QCOMPARE(qPageTemplate::lastHelpKey(), QStringLiteral("view"));
        m_summary->leavePage();
        m_info->enterPage();
        QCOMPARE(qPageTemplate::lastHelpKey(), QStringLiteral("Info"));
        QVERIFY(m_info->subPage(0)->isTicking());
        m_info->leavePage();
        QVERIFY(!m_info->subPage(0)->isTicking());
    }

    void theUpgradePageListensToTheLink()
    {
        // m_world is a member, constructed before initTestCase, so its link exists when the
        // upgrade container registers its page.
        QVERIFY(m_world.link.hasListener(m_upgrade->page()));
        QVERIFY(!m_world.link.hasListener(m_info->page()));
    }

    void theSetupContainersHelpFollowsTheHover()
    {
        // The setup containers show the help of a hovered widget; the others only its tip.
        QWidget* widget = new QWidget(m_basic->subPage(1));
        widget->setWhatsThis(QStringLiteral("Gain"));
        m_basic->contextHelper()->registerWidgets(m_basic->subPage(1));
        // Enter goes first to the page and then to the child, as a pointer moving in would, and
        // the resulting key is the child's whatsThis.
        QEvent enterPage(QEvent::Enter);
        QCoreApplication::sendEvent(m_basic->subPage(1), &enterPage);
        QEvent enterWidget(QEvent::Enter);
        QCoreApplication::sendEvent(widget, &enterWidget);
        QCOMPARE(qPageTemplate::lastHelpKey(), QStringLiteral("Gain"));
    }

    void theStatusContainerHoldsTheStatusList()
    {
        QCOMPARE(m_status->page()->rows().size(), 56);
        // The container is never shown, so its page stays hidden even though its 56 rows are
        // built.
        QVERIFY(!m_status->page()->isVisible());
    }

private:
    // The order here fixes the meaning of "which" in both data tables.
    QList<qPageTemplate*> containers() const { return {m_basic, m_summary, m_advanced, m_info, m_upgrade, m_status}; }

    testkit::World m_world;
    // The tab-colour counter sampled before, between and after the setup containers.
    int m_firstColor = 0;
    int m_afterBasic = 0;
    int m_afterAdvanced = 0;
    qPageTemplate* m_basic = nullptr;
    qPageTemplate* m_summary = nullptr;
    qPageTemplate* m_advanced = nullptr;
    qInfoPageBase* m_info = nullptr;
    qUpgradePageBase* m_upgrade = nullptr;
    qGlobalStatusBase* m_status = nullptr;
};

QTEST_MAIN(TestPageContainers)
#include "test_page_containers.moc"
