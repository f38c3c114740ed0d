#pragma once

#include "pages/framework/page_template.h"

#include <memory>

struct SoftwareInfo;

namespace Ui {
class qInfoPage;
} // namespace Ui

// The info page: the running software's version, the logged-in member with the login link, the announcements
// button, the software update link, the latest versions the web service announces and the online help link. Every
// dialog it opens belongs to the main window; the tips the main window emits appear on its tip label while it is
// shown. The first login of the run asks the web service for the announcements, the documents and the software.
//
// Built after the main window and the web client, whose signals it connects at construction; GUI thread only.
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
    void onLatestVersionButtonClicked();
    void onLoginOK(int);
    void onLoginCanceled();
    void onSoftwareCheckResult(SoftwareInfo& info);
    void onLatestVersinFound(QString firmware, QString software);
    void onGetAddressResult(int status);

protected:
    // Underlines the link buttons while the pointer is over them.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<Ui::qInfoPage> ui;
    bool tipsConnected = false;
};
