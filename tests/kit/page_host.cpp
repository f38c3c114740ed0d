/*
 * Builds the registry container whose row makes a given page and records that row as the page's
 * tab, so a test can bring the page forward, enter it and leave it through the container. The
 * constructor walks the container tables in array order and stops at the first row whose factory
 * matches. The destructor calls leave() only when enter() ran and no leave() followed.
 */
#include "tests/kit/page_host.h"

#include "app/page_containers.h"

#include <QtGlobal>

namespace testkit {

namespace {

// The containers with the arguments start-up gives them.
struct ContainerMaker
{
    const ContainerPages* pages;
    qPageTemplate* (*make)();
};

// Each entry pairs a registry table with the construction of its container. Because the search
// follows this order, a factory listed under two containers resolves to the earlier one.
const ContainerMaker kContainers[] = {
    {&pageRegistry::basic,
     []() -> qPageTemplate* { return new qBasicPageBase(nullptr, 240, 0, PageId::BasicPageBase); }},
    {&pageRegistry::summary, []() -> qPageTemplate* { return new qMainPageBase(nullptr, 0, 0, PageId::MainPageBase); }},
    {&pageRegistry::advanced,
     []() -> qPageTemplate* { return new qAdvancedPageBase(nullptr, 240, 0, PageId::AdvancedPageBase); }},
    {&pageRegistry::info, []() -> qPageTemplate* { return new qInfoPageBase(nullptr, 0, 0, PageId::SinglePageBase); }},
    {&pageRegistry::upgrade,
     []() -> qPageTemplate* { return new qUpgradePageBase(nullptr, 0, 0, PageId::SinglePageBase); }},
    {&pageRegistry::status,
     []() -> qPageTemplate* { return new qGlobalStatusBase(nullptr, 0, 0, PageId::SinglePageBase); }},
};

} // namespace

PageHost::PageHost(PageFactory make)
{
    for (const ContainerMaker& maker : kContainers) {
        for (std::size_t row = 0; row < maker.pages->rows.size(); ++row) {
            if (maker.pages->rows[row].make != make)
                continue;
            m_container.reset(maker.make());
            m_tab = static_cast<int>(row);
            // basicPageBase is set only when the basic container is built; for any other container
            // it is left as it was.
            if (maker.pages == &pageRegistry::basic)
                basicPageBase = m_container.get();
            return;
        }
    }
    qFatal("the page has no row in the page registry");
}

PageHost::~PageHost()
{
    if (m_entered)
        leave();
}

qPageTemplate* PageHost::page() const
{
    return m_container->subPage(m_tab);
}

void PageHost::bringForward()
{
    if (m_container->currentIndex() != m_tab)
        m_container->focusPage(m_tab);
}

void PageHost::enter()
{
    m_container->enterPage();
    if (m_container->currentIndex() != m_tab)
        m_container->focusPage(m_tab);
    m_entered = true;
}

void PageHost::leave()
{
    m_container->leavePage();
    m_entered = false;
}

} // namespace testkit
