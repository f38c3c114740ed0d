/*
 * Shows the program version and the logged-in user, and offers buttons for login, software update,
 * the newsletter and the latest versions on the home page. Login and web-service results arrive as
 * signals and update these buttons and the online-help label. The first login of the run asks the
 * web service for news, documents and software information. Tip texts from the main frame reach
 * the page only while it is entered, and the three link-like buttons underline while hovered.
 */
#include "pages/info/info_page.h"

#include "core/app_model.h"
#include "core/global_cfg.h"
#include "pages/info/online_help_link.h"
#include "ui/main_frame_base.h"
#include "ui/outside_text.h"
#include "ui/resources_table.h"
#include "ui_info_page.h"
#include "web/login.h"
#include "web/software_updater.h"
#include "web/web_client/data_uploader.h"
#include "web/web_client/web_address.h"

#include <QApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QUrl>

namespace {

// Every tip on this page uses the same duration.
constexpr int kTipMs = 5000;

// Cleared by the first login of the run: later logins do not ask the web service again.
bool firstLoginPending = true;

// The maker's home page, where the latest-versions link leads.
QString homePageAddress()
{
    return qInfoPage::tr("http://www.veltro.invalid/");
}

// "a.b" of a packed a<<24 | b<<16 | c<<8 | d version.
QString versionText(quint32 version)
{
    // 0x05030000 gives "5.3"; the two low bytes are not shown.
    return QStringLiteral("%1.%2").arg(version >> 24).arg((version >> 16) & 0xFF);
}

QString networkErrorText()
{
    return resourceText(res::NetworkErrorText);
}

// Characters of a version the web service names that the latest-versions link shows ("5.12.0.0" has eight).
constexpr qsizetype kShownVersionCharacters = 32;

// A version as the web service wrote it, for a button's text: cut and bounded for layout (the button would take the
// width of all of it), and an "&" shown as itself rather than making the next letter a shortcut.
QString shownVersion(const QString& version)
{
    // "R&D" becomes "R&&D", which the button shows as "R&D".
    return outsidetext::boundForLayout(version, kShownVersionCharacters)
        .replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

qInfoPage::qInfoPage(QWidget* parent, int helpPaneWidth, int flag, int id)
    : qPageTemplate(parent, helpPaneWidth, flag, id)
    , ui(std::make_unique<Ui::qInfoPage>())
{
    ui->setupUi(this);
    ui->textEdit->viewport()->setAutoFillBackground(false);
    setPageInfo({resourceText(res::InfoTitle, QStringLiteral("Info")), nullptr, QStringLiteral("Info")});

    // Without a main frame or its login dialog, the page never hears of logins or cancelled
    // logins.
    qLogin* login = mainFrame ? mainFrame->loginDialog() : nullptr;
    if (login)
        connect(login, &qLogin::loginCanceled, this, &qInfoPage::onLoginCanceled);
    connect(ui->pushButton_news, &QPushButton::clicked, this, &qInfoPage::onShowNewsletterButtonClicked);
    connect(ui->pushButton_change_user, &QPushButton::clicked, this, &qInfoPage::onLoginButtonClicked);
    connect(ui->pushButton_soft_update, &QPushButton::clicked, this, &qInfoPage::onSoftwareUpdateButtonClicked);
    connect(ui->pushButton_server_latest, &QPushButton::clicked, this, &qInfoPage::onLatestVersionButtonClicked);
    if (login)
        connect(login, &qLogin::signal_LoginOK, this, &qInfoPage::onLoginOK);
    // Without the uploader, the update, latest-version and online-help results never arrive, so
    // those buttons keep their start-up text.
    if (DataUploader* web = DataUploader::instance()) {
        connect(web, &DataUploader::softwareCheckResult, this, &qInfoPage::onSoftwareCheckResult);
        connect(web, &DataUploader::latestVersion, this, &qInfoPage::onLatestVersinFound);
        connect(web, &DataUploader::serverAddressStatus, this, &qInfoPage::onGetAddressResult);
    }
    ui->pushButton_change_user->setText(tr("Login"));

    ui->software_version->setText(versionText(GlobalCfg::instance()->version));
    // Tip texts appear in this label, for kTipMs each.
    setTipLabel(ui->label_tip);
    // Replaces the form's sheet, so it restates the light text: the palette's text colour is dark on this page.
    ui->textEdit->setStyleSheet(
        QStringLiteral("QTextEdit{background:transparent; background-image:url(); color:#9fb0bf;}"));
    ui->pushButton_soft_update->setText(tr("No updates"));
    // Both stay hidden until the web service answers: the help label needs a server address and
    // the latest button needs both versions.
    ui->label_onlinehelp->hide();
    ui->label_onlinehelp->setStyleSheet(QStringLiteral("background-image:url();"));
    ui->pushButton_server_latest->hide();
    // Filtered so eventFilter can underline these three buttons while the pointer is over them.
    for (QWidget* link :
         {static_cast<QWidget*>(ui->pushButton_server_latest), static_cast<QWidget*>(ui->pushButton_soft_update),
          static_cast<QWidget*>(ui->pushButton_change_user)})
        link->installEventFilter(this);
}

qInfoPage::~qInfoPage() = default;

void qInfoPage::onPageTick() {}

void qInfoPage::onPageEnter()
{
    // tipsConnected keeps repeated entries from connecting the tip signal twice, and a leave
    // without an entry from disconnecting.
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
    // The checks run in order: no server address gives the network error, then no session asks for
    // a login and opens the dialog; only with both is the updater shown.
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
    // Checks the uploader's server configuration rather than the login server address, and then
    // the session, the same way the update button does.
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

void qInfoPage::onLatestVersionButtonClicked()
{
    const QString address = web::webAddressOrEmpty(homePageAddress(), "home page");
    // An address the check rejects comes back empty, and nothing is opened.
    if (!address.isEmpty())
        QDesktopServices::openUrl(QUrl(address));
}

void qInfoPage::onLoginOK(int)
{
    // The user name and button text are updated on every login, not just the first.
    ui->qCurUser->setText(qAppModel::instance()->value("currentloginUser"));
    ui->pushButton_change_user->setText(tr("Change User"));
    // The flag is file-wide, so only the first login of the run, on any info page, sends the three
    // requests.
    if (!firstLoginPending)
        return;
    firstLoginPending = false;
    if (DataUploader* web = DataUploader::instance()) {
        web->requestNewsLetter();
        web->requestDocInfo();
        web->requestSoftwareInfo();
    }
}

void qInfoPage::onLoginCanceled() {}

void qInfoPage::onSoftwareCheckResult(SoftwareInfo& info)
{
    qSoftwareUpdater* updater = mainFrame ? mainFrame->softwareUpdaterDialog() : nullptr;
    // Version 0 means no offer: the updater dialog is told so, while the button keeps its text,
    // including an earlier offer.
    if (info.version == 0) {
        // No offer now: an earlier offer stays on the link.
        if (updater)
            updater->showNoUpdates();
        return;
    }
    ui->pushButton_soft_update->setText(tr("New version:") + versionText(info.version));
    if (updater)
        updater->showSoftwareInfo(info);
}

void qInfoPage::onLatestVersinFound(QString firmware, QString software)
{
    // The button appears only when both versions are known, and it is never hidden again.
    if (firmware.isEmpty() || software.isEmpty())
        return;
    ui->pushButton_server_latest->setText(tr("Latest Firmware:") + shownVersion(firmware) + QStringLiteral("   ") +
                                          tr("match software:") + shownVersion(software));
    ui->pushButton_server_latest->setToolTip(homePageAddress());
    ui->pushButton_server_latest->show();
}

void qInfoPage::onGetAddressResult(int status)
{
    // Only status 0 updates the label; any other status leaves it as it was.
    if (status != 0)
        return;
    const QString address = qAppModel::instance()->value("online_help_info_url");
    const QString anchor = onlineHelpAnchor(address, tr("OnLine Help"), "info page's online help");
    // An address that yields no anchor hides the label, even if an earlier answer had shown it.
    if (anchor.isEmpty()) {
        ui->label_onlinehelp->hide();
        return;
    }
    ui->label_onlinehelp->setText(anchor);
    ui->label_onlinehelp->setToolTip(onlineHelpToolTip(address));
    ui->label_onlinehelp->show();
}

bool qInfoPage::eventFilter(QObject* watched, QEvent* event)
{
    // Enter underlines and Leave removes the underline; both start from the application font with
    // italic off, so any other font set on the button is replaced.
    const bool enter = event->type() == QEvent::Enter;
    if (enter || event->type() == QEvent::Leave) {
        auto* link = qobject_cast<QWidget*>(watched);
        if (link == ui->pushButton_server_latest || link == ui->pushButton_soft_update ||
            link == ui->pushButton_change_user) {
            QFont font = QApplication::font();
            font.setItalic(false);
            font.setUnderline(enter);
            link->setFont(font);
        }
    }
    // Every event still goes on to the base filter, so nothing is consumed here.
    return qPageTemplate::eventFilter(watched, event);
}
