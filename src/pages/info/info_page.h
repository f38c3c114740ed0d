#pragma once

#include "pages/framework/page_template.h"

#include <memory>

namespace Ui {
class qInfoPage;
} // namespace Ui

// The info page: the running software's version, the logged-in member with the login link, the announcements
// button and the software update link. Every dialog it opens belongs to the main window; the tips the main window
// emits appear on its tip label while it is shown.
class qInfoPage : public qPageTemplate
{
    Q_OBJECT
public:
    qInfoPage(QWidget* parent, int helpPaneWidth, int flag, int id);
    ~qInfoPage() override;

public slots:
    void onPageTick() override;
    void onPageEnter() override;
    void onPageLeave() override;
    void onShowTipText(QString text);
    void onSoftwareUpdateButtonClicked();
    void onShowNewsletterButtonClicked();
    void onLoginButtonClicked();

private:
    std::unique_ptr<Ui::qInfoPage> ui;
    bool tipsConnected = false;
};
