#include "pages/info/info_page.h"

#include "core/app_model.h"
#include "core/global_cfg.h"
#include "pages/framework/main_frame_base.h"
#include "ui/resources_table.h"
#include "ui_info_page.h"
#include "web/data_uploader.h"

namespace {

constexpr int kTipMs = 5000;

QString networkErrorText()
{
    const qResources* resources = qResources::instance();
    return resources ? resources->text(177) : QString();
}

} // namespace

qInfoPage::qInfoPage(QWidget* parent, int helpPaneWidth, int flag, int id)
    : qPageTemplate(parent, helpPaneWidth, flag, id)
    , ui(std::make_unique<Ui::qInfoPage>())
{
    ui->setupUi(this);
    ui->textEdit->viewport()->setAutoFillBackground(false);
    const qResources* resources = qResources::instance();
    setPageInfo({resources ? resources->text(7) : QStringLiteral("Info"), nullptr, QStringLiteral("Info")});

    connect(ui->pushButton_news, &QPushButton::clicked, this, &qInfoPage::onShowNewsletterButtonClicked);
    connect(ui->pushButton_change_user, &QPushButton::clicked, this, &qInfoPage::onLoginButtonClicked);
    connect(ui->pushButton_soft_update, &QPushButton::clicked, this, &qInfoPage::onSoftwareUpdateButtonClicked);
    ui->pushButton_change_user->setText(tr("Login"));

    const quint32 version = GlobalCfg::instance()->version;
    ui->software_version->setText(QStringLiteral("%1.%2").arg(version >> 24).arg((version >> 16) & 0xFF));
    setTipLabel(ui->label_tip);
    ui->textEdit->setStyleSheet(QStringLiteral("background-image:url();"));
    ui->pushButton_soft_update->setText(tr("No updates"));
    ui->label_onlinehelp->hide();
    ui->label_onlinehelp->setStyleSheet(QStringLiteral("background-image:url();"));
    ui->pushButton_server_latest->hide();
}

qInfoPage::~qInfoPage() = default;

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
