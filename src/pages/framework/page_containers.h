#pragma once

#include "page_template.h"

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
// help so that hovering them shows help and tips, and passes entering and leaving on to the page it shows.

// "Basic": the four basic setup pages as tabs, with the help pane on the left and an image border.
class qBasicPageBase : public qPageTemplate
{
    Q_OBJECT
public:
    qBasicPageBase(QWidget* parent, int helpWidth, int flag, int pageId);

    void enterPage() override;
    void leavePage() override;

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
class qMainPageBase : public qPageTemplate
{
    Q_OBJECT
public:
    qMainPageBase(QWidget* parent, int helpWidth, int flag, int pageId);

    void enterPage() override;
    void leavePage() override;

private:
    qMainPage* mainPage;
};

// "Advanced": the seven advanced setup pages as tabs, with the help pane on the left and an image border.
class qAdvancedPageBase : public qPageTemplate
{
    Q_OBJECT
public:
    qAdvancedPageBase(QWidget* parent, int helpWidth, int flag, int pageId);

    void enterPage() override;
    void leavePage() override;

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
class qUpgradePageBase : public qPageTemplate
{
    Q_OBJECT
public:
    qUpgradePageBase(QWidget* parent, int helpWidth, int flag, int pageId);

    void enterPage() override;
    void leavePage() override;
    qUpgradePage* page() const { return upgradePage; }

private:
    qUpgradePage* upgradePage;
    qHtmlHelper* helper;
};

// "Info": the info page.
class qInfoPageBase : public qPageTemplate
{
    Q_OBJECT
public:
    qInfoPageBase(QWidget* parent, int helpWidth, int flag, int pageId);

    void enterPage() override;
    void leavePage() override;
    qInfoPage* page() const { return infoPage; }

private:
    qInfoPage* infoPage;
    qHtmlHelper* helper;
};

// "Status": the status list; built for its error names, never added to the navigator.
class qGlobalStatusBase : public qPageTemplate
{
    Q_OBJECT
public:
    qGlobalStatusBase(QWidget* parent, int helpWidth, int flag, int pageId);

    void enterPage() override;
    void leavePage() override;
    qGlobalStatus* page() const { return statusPage; }

private:
    qGlobalStatus* statusPage;
    qHtmlHelper* helper;
};
