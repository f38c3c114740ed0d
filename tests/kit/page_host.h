#pragma once

#include "app/page_registry.h"

#include <memory>

namespace testkit {

// A page built by its container as start-up builds the navigator's containers from the page registry: the container
// whose row makes the page, with all its pages. Entering and leaving go through the container, as the navigator and
// the tab bar do; destruction leaves a page still entered, then destroys the container with its pages.
class PageHost
{
public:
    explicit PageHost(PageFactory make);
    ~PageHost();
    PageHost(const PageHost&) = delete;
    PageHost& operator=(const PageHost&) = delete;

    qPageTemplate& container() const { return *m_container; }
    qPageTemplate* page() const;
    // The navigator shows the container; then the page's tab is clicked when another tab is in front.
    // Makes the page the container's current tab, entering it (the container itself stays as it is).
    void bringForward();
    void enter();
    void leave();

private:
    std::unique_ptr<qPageTemplate> m_container;
    int m_tab = -1;
    bool m_entered = false;
};

} // namespace testkit
