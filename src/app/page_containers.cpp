#include "app/page_containers.h"

#include "pages/basic/aircraft.h"
#include "pages/advanced/fail_safe.h"
#include "pages/advanced/fly_limit.h"
#include "pages/basic/gain.h"
#include "pages/advanced/gimbal.h"
#include "pages/info/global_status.h"
#include "ui/html_helper.h"
#include "pages/info/info_page.h"
#include "pages/advanced/intelligence_gear.h"
#include "pages/advanced/ioc.h"
#include "pages/info/main_page.h"
#include "pages/advanced/motor.h"
#include "pages/basic/mounting.h"
#include "ui/resources_table.h"
#include "pages/basic/tx_cali.h"
#include "upgrade/upgrade_page.h"
#include "pages/advanced/voltage.h"

namespace {

PageInfo containerInfo(int titleSlot, int iconSlot)
{
    const qResources* resources = qResources::instance();
    if (resources == nullptr)
        return PageInfo{};
    return PageInfo{resources->text(titleSlot), resources->triple(iconSlot), QString()};
}

} // namespace

// Containers keep their context help for their own life (its parent is the container).

void qTabPagesBase::addTabs(const QList<qPageTemplate*>& pages)
{
    contextHelp = new qHtmlHelper(this);
    connect(contextHelp, &qHtmlHelper::helpChanged, this, &qPageTemplate::showHtmlHelp);
    connect(contextHelp, &qHtmlHelper::signal_showToolTip, this, &qPageTemplate::showToolTip);
    for (qPageTemplate* page : pages)
        addTabPage(page, -1);
    for (qPageTemplate* page : pages)
        contextHelp->registerWidgets(page);
    layoutTabs();
    // The first tab is shown and entered at once, while the link is still down at start-up.
    focusPage(0);
}

void qTabPagesBase::enterPage()
{
    if (qPageTemplate* page = subPages.value(current))
        page->enterPage();
}

void qTabPagesBase::leavePage()
{
    if (qPageTemplate* page = subPages.value(current))
        page->leavePage();
}

qHtmlHelper* qSinglePageBase::addSinglePage(qPageTemplate* page)
{
    // Hovering shows tips but never changes a help page.
    auto* helper = new qHtmlHelper(this);
    connect(helper, &qHtmlHelper::signal_showToolTip, this, &qPageTemplate::showToolTip);
    helper->registerWidgets(page);
    addTabPage(page, -1);
    return helper;
}

void qSinglePageBase::enterPage()
{
    current = -1;
    focusPage(0);
}

void qSinglePageBase::leavePage()
{
    if (qPageTemplate* page = subPages.value(current))
        page->leavePage();
}

qBasicPageBase::qBasicPageBase(QWidget* parent, int helpWidth, int flag, int pageId)
    : qTabPagesBase(parent, helpWidth, flag, pageId)
{
    setPageInfo(containerInfo(4, 19));
    aircraft = new qAircraft(this, 0, 0, PageId::Aircraft);
    mounting = new qMounting(this, 0, 0, PageId::Mounting);
    txCali = new qTxCali(this, 0, 0, PageId::TxCali);
    gain = new qGain(this, 0, 0, PageId::Gain);
    addTabs({aircraft, mounting, txCali, gain});
}

void qBasicPageBase::slotAddPage(int) {}

void qBasicPageBase::slotDelPage(int index)
{
    removePage(index);
}

void qBasicPageBase::slot_showNextPage()
{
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
    : qSinglePageBase(parent, helpWidth, flag, pageId)
{
    setPageInfo(containerInfo(3, 16));
    mainPage = new qMainPage(nullptr, 0, 1, PageId::MainPage);
    contextHelp = addSinglePage(mainPage);
    layoutTabs();
}

qAdvancedPageBase::qAdvancedPageBase(QWidget* parent, int helpWidth, int flag, int pageId)
    : qTabPagesBase(parent, helpWidth, flag, pageId)
{
    setPageInfo(containerInfo(5, 22));
    motor = new qMotor(this, 0, 0, PageId::Motor);
    failSafe = new qFailSafe(this, 0, 0, PageId::FailSafe);
    ioc = new qIOC(this, 0, 0, PageId::Ioc);
    gimbal = new qGimbal(this, 0, 0, PageId::Gimbal);
    voltage = new qVoltage(this, 0, 0, PageId::Voltage);
    flyLimit = new qFlyLimit(this, 0, 0, PageId::FlyLimit);
    gear = new qIntelligenceGear(this, 0, 0, PageId::IntelligenceGear);
    addTabs({motor, failSafe, ioc, gimbal, voltage, flyLimit, gear});
}

qUpgradePageBase::qUpgradePageBase(QWidget* parent, int helpWidth, int flag, int pageId)
    : qSinglePageBase(parent, helpWidth, flag, pageId)
{
    setPageInfo(containerInfo(6, 25));
    upgradePage = new qUpgradePage(this, 0, 1, PageId::SinglePage);
    helper = addSinglePage(upgradePage);
    // The page takes the module records of the bus.
    if (opu::DevIo* link = upgradePage->io())
        link->addListener(upgradePage);
    layoutTabs();
}

qInfoPageBase::qInfoPageBase(QWidget* parent, int helpWidth, int flag, int pageId)
    : qSinglePageBase(parent, helpWidth, flag, pageId)
{
    setPageInfo(containerInfo(7, 28));
    infoPage = new qInfoPage(this, 0, 1, PageId::SinglePage);
    helper = addSinglePage(infoPage);
    layoutTabs();
}

qGlobalStatusBase::qGlobalStatusBase(QWidget* parent, int helpWidth, int flag, int pageId)
    : qSinglePageBase(parent, helpWidth, flag, pageId)
{
    setPageInfo(containerInfo(8, 31));
    statusPage = new qGlobalStatus(this, 0, 1, PageId::SinglePage);
    helper = addSinglePage(statusPage);
    layoutTabs();
}
