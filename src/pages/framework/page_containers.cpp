/*
 * Builds the navigator's top-level containers. Each constructor takes its title and icons from the
 * resource table, creates its sub-pages, adds them as tabs, and gives their widgets to an html
 * helper, whose tip signal reaches the template's tooltip slot. The two setup containers focus
 * their first tab once at construction and afterwards pass enter and leave only to the current
 * tab. The view and single-page containers instead clear the current index and focus tab 0 on
 * every entry.
 */
#include "page_containers.h"

#include "aircraft.h"
#include "fail_safe.h"
#include "gain.h"
#include "gimbal.h"
#include "global_status.h"
#include "html_helper.h"
#include "info_page.h"
#include "intelligence_gear.h"
#include "ioc.h"
#include "main_page.h"
#include "motor.h"
#include "mounting.h"
#include "fly_limit.h"
#include "resources_table.h"
#include "tx_cali.h"
#include "upgrade_page.h"
#include "voltage.h"

namespace {

// The two slots pick the title text and the icon triple; with no resource table the info is empty.
// The key stays empty, so setPageInfo makes the title the container's help key.
PageInfo containerInfo(int titleSlot, int iconSlot)
{
    const qResources* resources = qResources::instance();
    if (resources == nullptr)
        return PageInfo{};
    return PageInfo{resources->text(titleSlot), resources->triple(iconSlot), QString()};
}

} // namespace

// Containers keep their context help for their own life (its parent is the container).

qBasicPageBase::qBasicPageBase(QWidget* parent, int helpWidth, int flag, int pageId)
    : qPageTemplate(parent, helpWidth, flag, pageId)
{
    setPageInfo(containerInfo(4, 19));
    contextHelp = new qHtmlHelper(this);
    // Only the two setup containers connect helpChanged, so only their hovered widgets load help
    // pages into the pane.
    connect(contextHelp, &qHtmlHelper::helpChanged, this, &qPageTemplate::showHtmlHelp);
    connect(contextHelp, &qHtmlHelper::signal_showToolTip, this, &qPageTemplate::showToolTip);
    // Sub-pages get help width 0 and ids 0 to 3, all at most 13, so the template builds no scroll
    // buttons for them.
    aircraft = new qAircraft(this, 0, 0, PageId::Aircraft);
    mounting = new qMounting(this, 0, 0, PageId::Mounting);
    txCali = new qTxCali(this, 0, 0, PageId::TxCali);
    gain = new qGain(this, 0, 0, PageId::Gain);
    const QList<qPageTemplate*> pages{aircraft, mounting, txCali, gain};
    for (qPageTemplate* page : pages)
        addTabPage(page, -1);
    for (qPageTemplate* page : pages)
        contextHelp->registerWidgets(page);
    layoutTabs();
    // Tab 0 is focused once here; enterPage later re-enters whichever tab is then current.
    focusPage(0);
}

void qBasicPageBase::enterPage()
{
    // QList::value returns null for an index out of range, so a current of -1 enters nothing.
    if (qPageTemplate* page = subPages.value(current))
        page->enterPage();
}

void qBasicPageBase::leavePage()
{
    if (qPageTemplate* page = subPages.value(current))
        page->leavePage();
}

void qBasicPageBase::slotAddPage(int) {}

void qBasicPageBase::slotDelPage(int index)
{
    removePage(index);
}

void qBasicPageBase::slot_showNextPage()
{
    // No bound is checked here: with four tabs and tab 3 current, focusPage receives 4.
    focusPage(current + 1);
}

void qBasicPageBase::slot_showPreviousPage()
{
    focusPage(current - 1);
}

void qBasicPageBase::slot_showFirstPage()
{
    focusPage(0);
}

qMainPageBase::qMainPageBase(QWidget* parent, int helpWidth, int flag, int pageId)
    : qPageTemplate(parent, helpWidth, flag, pageId)
{
    setPageInfo(containerInfo(3, 16));
    // Flag 1 puts the help pane right of the content; id 18 is above 14, so the page gets scroll
    // buttons and the full 448-pixel height.
    mainPage = new qMainPage(nullptr, 0, 1, PageId::MainPage);
    addTabPage(mainPage, -1);
    // The helper is created after the page is added, and only its tip signal is connected.
    contextHelp = new qHtmlHelper(this);
    contextHelp->registerWidgets(mainPage);
    connect(contextHelp, &qHtmlHelper::signal_showToolTip, this, &qPageTemplate::showToolTip);
    layoutTabs();
}

void qMainPageBase::enterPage()
{
    // Clearing current first means focusPage(0) starts from no shown page on each entry.
    current = -1;
    focusPage(0);
}

void qMainPageBase::leavePage()
{
    if (qPageTemplate* page = subPages.value(current))
        page->leavePage();
}

qAdvancedPageBase::qAdvancedPageBase(QWidget* parent, int helpWidth, int flag, int pageId)
    : qPageTemplate(parent, helpWidth, flag, pageId)
{
    setPageInfo(containerInfo(5, 22));
    contextHelp = new qHtmlHelper(this);
    connect(contextHelp, &qHtmlHelper::helpChanged, this, &qPageTemplate::showHtmlHelp);
    connect(contextHelp, &qHtmlHelper::signal_showToolTip, this, &qPageTemplate::showToolTip);
    motor = new qMotor(this, 0, 0, PageId::Motor);
    failSafe = new qFailSafe(this, 0, 0, PageId::FailSafe);
    ioc = new qIOC(this, 0, 0, PageId::Ioc);
    gimbal = new qGimbal(this, 0, 0, PageId::Gimbal);
    voltage = new qVoltage(this, 0, 0, PageId::Voltage);
    flyLimit = new qFlyLimit(this, 0, 0, PageId::FlyLimit);
    gear = new qIntelligenceGear(this, 0, 0, PageId::IntelligenceGear);
    const QList<qPageTemplate*> pages{motor, failSafe, ioc, gimbal, voltage, flyLimit, gear};
    for (qPageTemplate* page : pages)
        addTabPage(page, -1);
    for (qPageTemplate* page : pages)
        contextHelp->registerWidgets(page);
    layoutTabs();
    focusPage(0);
}

void qAdvancedPageBase::enterPage()
{
    if (qPageTemplate* page = subPages.value(current))
        page->enterPage();
}

void qAdvancedPageBase::leavePage()
{
    if (qPageTemplate* page = subPages.value(current))
        page->leavePage();
}

// The three single-page containers enter their page anew on every entry, so its help key is requested again.

qUpgradePageBase::qUpgradePageBase(QWidget* parent, int helpWidth, int flag, int pageId)
    : qPageTemplate(parent, helpWidth, flag, pageId)
{
    setPageInfo(containerInfo(6, 25));
    // Id 26 is above 14, so this page, like the info and status pages, gets scroll buttons and the
    // full 448-pixel height.
    upgradePage = new qUpgradePage(this, 0, 1, PageId::SinglePage);
    helper = new qHtmlHelper(this);
    connect(helper, &qHtmlHelper::signal_showToolTip, this, &qPageTemplate::showToolTip);
    helper->registerWidgets(upgradePage);
    addTabPage(upgradePage, -1);
    // The upgrade page is registered as a listener only when a device link exists at construction.
    if (opu::DevIo* link = upgradePage->io())
        link->addListener(upgradePage);
    layoutTabs();
}

void qUpgradePageBase::enterPage()
{
    current = -1;
    focusPage(0);
}

void qUpgradePageBase::leavePage()
{
    if (qPageTemplate* page = subPages.value(current))
        page->leavePage();
}

qInfoPageBase::qInfoPageBase(QWidget* parent, int helpWidth, int flag, int pageId)
    : qPageTemplate(parent, helpWidth, flag, pageId)
{
    setPageInfo(containerInfo(7, 28));
    infoPage = new qInfoPage(this, 0, 1, PageId::SinglePage);
    helper = new qHtmlHelper(this);
    connect(helper, &qHtmlHelper::signal_showToolTip, this, &qPageTemplate::showToolTip);
    helper->registerWidgets(infoPage);
    addTabPage(infoPage, -1);
    layoutTabs();
}

void qInfoPageBase::enterPage()
{
    current = -1;
    focusPage(0);
}

void qInfoPageBase::leavePage()
{
    if (qPageTemplate* page = subPages.value(current))
        page->leavePage();
}

qGlobalStatusBase::qGlobalStatusBase(QWidget* parent, int helpWidth, int flag, int pageId)
    : qPageTemplate(parent, helpWidth, flag, pageId)
{
    setPageInfo(containerInfo(8, 31));
    statusPage = new qGlobalStatus(this, 0, 1, PageId::SinglePage);
    helper = new qHtmlHelper(this);
    connect(helper, &qHtmlHelper::signal_showToolTip, this, &qPageTemplate::showToolTip);
    helper->registerWidgets(statusPage);
    addTabPage(statusPage, -1);
    layoutTabs();
}

void qGlobalStatusBase::enterPage()
{
    current = -1;
    focusPage(0);
}

void qGlobalStatusBase::leavePage()
{
    if (qPageTemplate* page = subPages.value(current))
        page->leavePage();
}
