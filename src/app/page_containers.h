#pragma once

#include "pages/framework/page_template.h"

struct ContainerPages;
class qMainPage;
class qInfoPage;
class qUpgradePage;
class qGlobalStatus;

// The top-level pages of the navigator. Each builds its pages from its rows of the page registry, stacks them behind
// its tab bar, hands their widgets to its context help so that hovering them shows help and tips, and passes entering
// and leaving on to the page it shows. A container's own tick never runs.

// A container of tab pages: entering enters the current tab page, leaving leaves it; the current tab stays. Hovering
// a page's widget shows its help page as well as its tip.
class qTabPagesBase : public qPageTemplate
{
    Q_OBJECT
public:
    // Shows the first page at once: it is entered while the link is still down at start-up.
    qTabPagesBase(QWidget* parent, int helpPaneWidth, int flag, int id, const ContainerPages& pages);

    void enterPage() override;
    void leavePage() override;
};

// A container of one page: every entry shows, enters and requests the help of its page anew. Hovering shows tips but
// never changes a help page.
class qSinglePageBase : public qPageTemplate
{
    Q_OBJECT
public:
    qSinglePageBase(QWidget* parent, int helpPaneWidth, int flag, int id, const ContainerPages& pages);

    void enterPage() override;
    void leavePage() override;
};

// A single-page container that knows its page's class.
template <class Page>
class qSinglePageOf : public qSinglePageBase
{
public:
    using qSinglePageBase::qSinglePageBase;
    Page* page() const { return static_cast<Page*>(subPage(0)); }
};

// "Basic": the four basic setup pages as tabs, with the help pane on the left and an image border.
class qBasicPageBase : public qTabPagesBase
{
    Q_OBJECT
public:
    qBasicPageBase(QWidget* parent, int helpPaneWidth, int flag, int id);

public slots:
    void slotAddPage(int index);
    void slotDelPage(int index);
    void slot_showNextPage();
    void slot_showPreviousPage();
    void slot_showFirstPage();
};

// "Advanced": the seven advanced setup pages as tabs, with the help pane on the left and an image border.
class qAdvancedPageBase : public qTabPagesBase
{
    Q_OBJECT
public:
    qAdvancedPageBase(QWidget* parent, int helpPaneWidth, int flag, int id);
};

// "View": the summary page.
class qMainPageBase : public qSinglePageOf<qMainPage>
{
    Q_OBJECT
public:
    qMainPageBase(QWidget* parent, int helpPaneWidth, int flag, int id);
};

// "Tools": the upgrade page, which also listens to the device link for module records.
class qUpgradePageBase : public qSinglePageOf<qUpgradePage>
{
    Q_OBJECT
public:
    qUpgradePageBase(QWidget* parent, int helpPaneWidth, int flag, int id);
};

// "Info": the info page.
class qInfoPageBase : public qSinglePageOf<qInfoPage>
{
    Q_OBJECT
public:
    qInfoPageBase(QWidget* parent, int helpPaneWidth, int flag, int id);
};

// "Status": the status list; built for its error names, never added to the navigator.
class qGlobalStatusBase : public qSinglePageOf<qGlobalStatus>
{
    Q_OBJECT
public:
    qGlobalStatusBase(QWidget* parent, int helpPaneWidth, int flag, int id);
};
