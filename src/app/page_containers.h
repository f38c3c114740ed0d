#pragma once

#include "pages/framework/page_template.h"

class qAircraft;
class qMounting;
class qTxCali;
class qGain;
class qMotor;
class qFailSafe;
class qIOC;
class qGimbal;
class qVoltage;
class qFlyLimit;
class qIntelligenceGear;
class qMainPage;
class qInfoPage;
class qUpgradePage;
class qGlobalStatus;

// The top-level pages of the navigator. Each stacks its pages behind its tab bar, hands their widgets to its context
// help so that hovering them shows help and tips, and passes entering and leaving on to the page it shows. A
// container's own tick never runs.

// A container of tab pages: entering enters the current tab page, leaving leaves it; the current tab stays.
class qTabPagesBase : public qPageTemplate
{
    Q_OBJECT
public:
    using qPageTemplate::qPageTemplate;

    void enterPage() override;
    void leavePage() override;

protected:
    // Adds the pages as tabs, hands them to the context help and shows the first one.
    void addTabs(const QList<qPageTemplate*>& pages);
};

// A container of one page: every entry shows, enters and requests the help of its page anew.
class qSinglePageBase : public qPageTemplate
{
    Q_OBJECT
public:
    using qPageTemplate::qPageTemplate;

    void enterPage() override;
    void leavePage() override;

protected:
    // Adds the page as the only tab, with a context help object of the container's own that shows tips only.
    qHtmlHelper* addSinglePage(qPageTemplate* page);
};

// "Basic": the four basic setup pages as tabs, with the help pane on the left and an image border.
class qBasicPageBase : public qTabPagesBase
{
    Q_OBJECT
public:
    qBasicPageBase(QWidget* parent, int helpWidth, int flag, int pageId);

public slots:
    void slotAddPage(int index);
    void slotDelPage(int index);
    void slot_showNextPage();
    void slot_showPreviousPage();
    void slot_showFirstPage();

private:
    qAircraft* aircraft;
    qMounting* mounting;
    qTxCali* txCali;
    qGain* gain;
};

// "View": the summary page.
class qMainPageBase : public qSinglePageBase
{
    Q_OBJECT
public:
    qMainPageBase(QWidget* parent, int helpWidth, int flag, int pageId);

private:
    qMainPage* mainPage;
};

// "Advanced": the seven advanced setup pages as tabs, with the help pane on the left and an image border.
class qAdvancedPageBase : public qTabPagesBase
{
    Q_OBJECT
public:
    qAdvancedPageBase(QWidget* parent, int helpWidth, int flag, int pageId);

private:
    qMotor* motor;
    qFailSafe* failSafe;
    qIOC* ioc;
    qGimbal* gimbal;
    qVoltage* voltage;
    qFlyLimit* flyLimit;
    qIntelligenceGear* gear;
};

// "Tools": the upgrade page, which also listens to the device link for module records.
class qUpgradePageBase : public qSinglePageBase
{
    Q_OBJECT
public:
    qUpgradePageBase(QWidget* parent, int helpWidth, int flag, int pageId);
    qUpgradePage* page() const { return upgradePage; }

private:
    qUpgradePage* upgradePage;
    qHtmlHelper* helper;
};

// "Info": the info page.
class qInfoPageBase : public qSinglePageBase
{
    Q_OBJECT
public:
    qInfoPageBase(QWidget* parent, int helpWidth, int flag, int pageId);
    qInfoPage* page() const { return infoPage; }

private:
    qInfoPage* infoPage;
    qHtmlHelper* helper;
};

// "Status": the status list; built for its error names, never added to the navigator.
class qGlobalStatusBase : public qSinglePageBase
{
    Q_OBJECT
public:
    qGlobalStatusBase(QWidget* parent, int helpWidth, int flag, int pageId);
    qGlobalStatus* page() const { return statusPage; }

private:
    qGlobalStatus* statusPage;
    qHtmlHelper* helper;
};
