#pragma once

#include "pages/framework/page_template.h"

class QGroupBox;
class QLineEdit;
class QPushButton;
class QTextEdit;

// The info page: the running software's version, the logged-in member with the login link, the announcements
// button and the software update link. Every dialog it opens belongs to the main window; the tips the main window
// emits appear on its tip label while it is shown.
class qInfoPage : public qPageTemplate
{
    Q_OBJECT
public:
    qInfoPage(QWidget* parent, int helpWidth, int flag, int pageId);

public slots:
    void onPageTick() override;
    void onPageEnter() override;
    void onPageLeave() override;
    void onShowTipText(QString text);
    void onSoftwareUpdateButtonClicked();
    void onShowNewsletterButtonClicked();
    void onLoginButtonClicked();

private:
    void buildForm();

    QTextEdit* textEdit = nullptr;
    QLabel* label_tip = nullptr;
    QLabel* label_onlinehelp = nullptr;
    QPushButton* pushButton_server_latest = nullptr;
    QWidget* widget = nullptr;
    QGroupBox* groupBox_4 = nullptr;
    QLabel* label_18 = nullptr;
    QLineEdit* qCurUser = nullptr;
    QPushButton* pushButton_change_user = nullptr;
    QPushButton* pushButton_news = nullptr;
    QGroupBox* groupBox_Software = nullptr;
    QLabel* software_version_2 = nullptr;
    QLabel* software_version = nullptr;
    QPushButton* pushButton_soft_update = nullptr;
    bool tipsConnected = false;
};
