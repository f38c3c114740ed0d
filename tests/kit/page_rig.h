#pragma once

#include "app/page_registry.h"
#include "tests/kit/page_host.h"
#include "tests/kit/param_rig.h"

namespace testkit {

// A page of the program on a ParamRig: built inside its container as start-up builds it, then entered as the
// navigator enters it. Leaving and destruction go in reverse: the page is left, the container destroyed, then the
// world.
template <class Page>
class PageRig : public ParamRig
{
public:
    PageRig()
    {
        // Building the container entered its first tab, as start-up does. The page is brought forward and what that
        // sent forgotten, so that a test sees only the frames of entering the page itself.
        m_host.bringForward();
        clearQueue();
        m_host.enter();
    }

    Page& page() const { return *static_cast<Page*>(m_host.page()); }
    qPageTemplate& container() const { return m_host.container(); }
    void enter() { m_host.enter(); }
    void leave() { m_host.leave(); }

private:
    PageHost m_host{&makePage<Page>};
};

} // namespace testkit
