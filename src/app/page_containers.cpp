/*
 * Builds the navigator's containers from page registry rows. Each constructor takes its title and
 * icons from the resources, makes its pages with the rows' factories, gives them to a context help
 * object and lays out its tabs. Tab containers register the pages' widgets only after adding every
 * page, and focus page 0 at once; single containers make their one page from the first row. The
 * concrete containers differ only in the registry rows they pass, and the basic one adds slots
 * that step between its tabs.
 */
#include "app/page_containers.h"

#include "app/page_registry.h"
#include "ui/html_helper.h"
#include "ui/resources_table.h"
#include "upgrade/upgrade_page.h"

namespace {

// Tab pages put their help pane on the left, single pages on the right.
constexpr int kTabPageFlag = 0;
constexpr int kSinglePageFlag = 1;

// With no resources the container gets empty page info.
PageInfo containerInfo(const ContainerPages& pages)
{
    const qResources* resources = qResources::instance();
    if (resources == nullptr)
        return PageInfo{};
    return PageInfo{resources->text(pages.titleSlot), resources->triple(pages.iconSlot), QString()};
}

} // namespace

// Containers keep their context help for their own life (its parent is the container).

qTabPagesBase::qTabPagesBase(QWidget* parent, int helpPaneWidth, int flag, int id, const ContainerPages& pages)
    : qPageTemplate(parent, helpPaneWidth, flag, id)
{
    setPageInfo(containerInfo(pages));
    QList<qPageTemplate*> built;
    for (const PageRow& row : pages.rows)
        built << row.make(this, kTabPageFlag, row.pageId);

    contextHelp = new qHtmlHelper(this);
    // Only tab containers connect helpChanged, so only their hovering changes the help page.
    connect(contextHelp, &qHtmlHelper::helpChanged, this, &qPageTemplate::showHtmlHelp);
    connect(contextHelp, &qHtmlHelper::signal_showToolTip, this, &qPageTemplate::showToolTip);
    for (qPageTemplate* page : built)
        addTabPage(page, -1);
    for (qPageTemplate* page : built)
        contextHelp->registerWidgets(page);
    layoutTabs();
    focusPage(0);
}

void qTabPagesBase::enterPage()
{
    // value() gives null for an index outside the pages, so nothing is entered while no page is
    // current.
    if (qPageTemplate* page = subPages.value(current))
        page->enterPage();
}

void qTabPagesBase::leavePage()
{
    if (qPageTemplate* page = subPages.value(current))
        page->leavePage();
}

qSinglePageBase::qSinglePageBase(QWidget* parent, int helpPaneWidth, int flag, int id, const ContainerPages& pages)
    : qPageTemplate(parent, helpPaneWidth, flag, id)
{
    setPageInfo(containerInfo(pages));
    // Only the first row is used; the rows must not be empty.
    const PageRow& row = pages.rows.front();
    qPageTemplate* page = row.make(this, kSinglePageFlag, row.pageId);
    contextHelp = new qHtmlHelper(this);
    connect(contextHelp, &qHtmlHelper::signal_showToolTip, this, &qPageTemplate::showToolTip);
    contextHelp->registerWidgets(page);
    addTabPage(page, -1);
    layoutTabs();
}

void qSinglePageBase::enterPage()
{
    // Clearing the current index makes focusPage(0) take page 0 as newly chosen, so it is shown
    // and entered again on every entry.
    current = -1;
    focusPage(0);
}

void qSinglePageBase::leavePage()
{
    if (qPageTemplate* page = subPages.value(current))
        page->leavePage();
}

qBasicPageBase::qBasicPageBase(QWidget* parent, int helpPaneWidth, int flag, int id)
    : qTabPagesBase(parent, helpPaneWidth, flag, id, pageRegistry::basic)
{
}

void qBasicPageBase::slotAddPage(int) {}

void qBasicPageBase::slotDelPage(int index)
{
    removePage(index);
}

void qBasicPageBase::slot_showNextPage()
{
    // What happens past the first or last tab is up to focusPage().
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

qAdvancedPageBase::qAdvancedPageBase(QWidget* parent, int helpPaneWidth, int flag, int id)
    : qTabPagesBase(parent, helpPaneWidth, flag, id, pageRegistry::advanced)
{
}

qMainPageBase::qMainPageBase(QWidget* parent, int helpPaneWidth, int flag, int id)
    : qSinglePageOf(parent, helpPaneWidth, flag, id, pageRegistry::summary)
{
}

qUpgradePageBase::qUpgradePageBase(QWidget* parent, int helpPaneWidth, int flag, int id)
    : qSinglePageOf(parent, helpPaneWidth, flag, id, pageRegistry::upgrade)
{
    // The page takes the module records of the bus.
    if (opu::DevIo* link = page()->io())
        link->addListener(page());
}

qInfoPageBase::qInfoPageBase(QWidget* parent, int helpPaneWidth, int flag, int id)
    : qSinglePageOf(parent, helpPaneWidth, flag, id, pageRegistry::info)
{
}

qGlobalStatusBase::qGlobalStatusBase(QWidget* parent, int helpPaneWidth, int flag, int id)
    : qSinglePageOf(parent, helpPaneWidth, flag, id, pageRegistry::status)
{
}
