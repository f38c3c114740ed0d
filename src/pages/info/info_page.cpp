#include "pages/info/info_page.h"

#include "core/app_model.h"
#include "web/data_uploader.h"
#include "core/global_cfg.h"
#include "pages/framework/main_frame_base.h"
#include "ui/resources_table.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QTextEdit>

namespace {

constexpr int kTipMs = 5000;

QPushButton* linkButton(QWidget* parent, const QString& name, const QString& text, const QString& sheet)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::NoFocus);
    button->setStyleSheet(sheet);
    return button;
}

QString networkErrorText()
{
    const qResources* resources = qResources::instance();
    return resources ? resources->text(177) : QString();
}

} // namespace

qInfoPage::qInfoPage(QWidget* parent, int helpWidth, int flag, int pageId)
    : qPageTemplate(parent, helpWidth, flag, pageId)
{
    buildForm();
    const qResources* resources = qResources::instance();
    setPageInfo({resources ? resources->text(7) : QStringLiteral("Info"), nullptr, QStringLiteral("Info")});

    connect(pushButton_news, &QPushButton::clicked, this, &qInfoPage::onShowNewsletterButtonClicked);
    connect(pushButton_change_user, &QPushButton::clicked, this, &qInfoPage::onLoginButtonClicked);
    connect(pushButton_soft_update, &QPushButton::clicked, this, &qInfoPage::onSoftwareUpdateButtonClicked);
    pushButton_change_user->setText(tr("Login"));

    const quint32 version = GlobalCfg::instance()->version;
    software_version->setText(QStringLiteral("%1.%2").arg(version >> 24).arg((version >> 16) & 0xFF));
    setTipLabel(label_tip);
    textEdit->setStyleSheet(QStringLiteral("background-image:url();"));
    pushButton_soft_update->setText(tr("No updates"));
    label_onlinehelp->hide();
    label_onlinehelp->setStyleSheet(QStringLiteral("background-image:url();"));
    pushButton_server_latest->hide();
}

void qInfoPage::buildForm()
{
    setObjectName(QStringLiteral("qInfoPage"));
    setWindowTitle(QStringLiteral("qInfoPage"));

    textEdit = new QTextEdit(this);
    textEdit->setObjectName(QStringLiteral("textEdit"));
    textEdit->setGeometry(25, 393, 291, 21);
    textEdit->setMaximumHeight(30);
    textEdit->setFont(QFont(QStringLiteral("Arial")));
    textEdit->setFrameShape(QFrame::NoFrame);
    textEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    textEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    textEdit->setReadOnly(true);
    textEdit->viewport()->setAutoFillBackground(false);
    textEdit->setHtml(tr("Flight controller configuration for the T6 series."));

    label_tip = new QLabel(QStringLiteral("TextLabel"), this);
    label_tip->setObjectName(QStringLiteral("label_tip"));
    label_tip->setGeometry(320, 410, 491, 21);
    label_tip->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    label_onlinehelp = new QLabel(this);
    label_onlinehelp->setObjectName(QStringLiteral("label_onlinehelp"));
    label_onlinehelp->setGeometry(25, 415, 211, 21);
    label_onlinehelp->setOpenExternalLinks(true);

    pushButton_server_latest = linkButton(this, QStringLiteral("pushButton_server_latest"), tr("Latest Version"),
                                          QStringLiteral("color: rgb(47, 157, 224);"));
    pushButton_server_latest->setGeometry(120, 490, 92, 23);

    widget = new QWidget(this);
    widget->setObjectName(QStringLiteral("widget"));
    widget->setGeometry(20, 10, 791, 381);

    groupBox_4 = new QGroupBox(tr("User Info"), widget);
    groupBox_4->setObjectName(QStringLiteral("groupBox_4"));
    groupBox_4->setGeometry(0, 2, 791, 65);
    auto* userRow = new QHBoxLayout(groupBox_4);
    userRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    userRow->setSpacing(13);
    userRow->setContentsMargins(9, -1, -1, -1);
    label_18 = new QLabel(tr("Current Login User:"), groupBox_4);
    label_18->setObjectName(QStringLiteral("label_18"));
    QFont bold = label_18->font();
    bold.setBold(true);
    label_18->setFont(bold);
    label_18->setStyleSheet(QStringLiteral("padding-right:2px;padding-left:2px;"));
    userRow->addWidget(label_18);
    qCurUser = new QLineEdit(QStringLiteral("--"), groupBox_4);
    qCurUser->setObjectName(QStringLiteral("qCurUser"));
    qCurUser->setFocusPolicy(Qt::NoFocus);
    qCurUser->setFrame(false);
    qCurUser->setReadOnly(true);
    qCurUser->setStyleSheet(QStringLiteral("color:rgb(55, 178, 108); background:transparent;"));
    userRow->addWidget(qCurUser);
    pushButton_change_user =
        linkButton(groupBox_4, QStringLiteral("pushButton_change_user"), tr("Change User"),
                   QStringLiteral("QPushButton {color: rgb(47, 157, 224);}\n"
                                  "QPushButton:pressed {color:rgb(47, 157, 224);border:0px;}"));
    pushButton_change_user->setMinimumSize(60, 20);
    pushButton_change_user->setMaximumWidth(200);
    userRow->addWidget(pushButton_change_user);
    userRow->addItem(new QSpacerItem(179, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    pushButton_news = new QPushButton(tr("newsletter"), groupBox_4);
    pushButton_news->setObjectName(QStringLiteral("pushButton_news"));
    pushButton_news->setMinimumSize(103, 33);
    pushButton_news->setFocusPolicy(Qt::TabFocus);
    userRow->addWidget(pushButton_news);

    groupBox_Software = new QGroupBox(tr("Software Info"), widget);
    groupBox_Software->setObjectName(QStringLiteral("groupBox_Software"));
    groupBox_Software->setGeometry(0, 70, 791, 61);
    groupBox_Software->setStyleSheet(QStringLiteral("QPushButton:pressed {color:rgb(47, 157, 224);border:0px;}"));
    auto* softwareRow = new QHBoxLayout(groupBox_Software);
    softwareRow->setObjectName(QStringLiteral("horizontalLayout"));
    softwareRow->setSpacing(13);
    software_version_2 = new QLabel(tr("Curren version:"), groupBox_Software);
    software_version_2->setObjectName(QStringLiteral("software_version_2"));
    software_version_2->setMinimumSize(90, 18);
    QFont arialBold(QStringLiteral("Arial"));
    arialBold.setBold(true);
    software_version_2->setFont(arialBold);
    software_version_2->setStyleSheet(QStringLiteral("padding-right:3;padding-left:2px;"));
    softwareRow->addWidget(software_version_2);
    software_version = new QLabel(QStringLiteral("-.-.-.-"), groupBox_Software);
    software_version->setObjectName(QStringLiteral("software_version"));
    software_version->setMinimumHeight(18);
    software_version->setFont(QFont(QStringLiteral("Arial")));
    software_version->setStyleSheet(QStringLiteral("padding-left:2px"));
    softwareRow->addWidget(software_version);
    pushButton_soft_update = linkButton(groupBox_Software, QStringLiteral("pushButton_soft_update"),
                                        tr("Check Update"), QStringLiteral("color: rgb(47, 157, 224);"));
    pushButton_soft_update->setMinimumSize(150, 20);
    softwareRow->addWidget(pushButton_soft_update);
    softwareRow->addItem(new QSpacerItem(502, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
}

void qInfoPage::onPageTick() {}

void qInfoPage::onPageEnter()
{
    if (mainFrame != nullptr && !tipsConnected) {
        connect(mainFrame, &qMainFrameBase::signal_showTipText, this, &qInfoPage::onShowTipText);
        tipsConnected = true;
    }
}

void qInfoPage::onPageLeave()
{
    if (mainFrame != nullptr && tipsConnected) {
        disconnect(mainFrame, &qMainFrameBase::signal_showTipText, this, &qInfoPage::onShowTipText);
        tipsConnected = false;
    }
}

void qInfoPage::onShowTipText(QString text)
{
    showTip(text, kTipMs);
}

void qInfoPage::onSoftwareUpdateButtonClicked()
{
    qAppModel* model = qAppModel::instance();
    if (model->value("login_server_url").isEmpty()) {
        showTip(networkErrorText(), kTipMs);
        return;
    }
    if (model->value("ssid").isEmpty()) {
        showTip(tr("Please login first! "), kTipMs);
        if (mainFrame)
            mainFrame->showLogin();
        return;
    }
    if (mainFrame)
        mainFrame->showSoftwareUpdater();
}

void qInfoPage::onShowNewsletterButtonClicked()
{
    DataUploader* web = DataUploader::instance();
    if (web == nullptr || !web->hasServerConfig()) {
        showTip(networkErrorText(), kTipMs);
        return;
    }
    if (qAppModel::instance()->value("ssid").isEmpty()) {
        showTip(tr("Please login first! "), kTipMs);
        if (mainFrame)
            mainFrame->showLogin();
        return;
    }
    if (mainFrame)
        mainFrame->onShowNewsLetter();
}

void qInfoPage::onLoginButtonClicked()
{
    if (mainFrame)
        mainFrame->showLogin();
}
