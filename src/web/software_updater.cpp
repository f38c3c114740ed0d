/*
 * Builds a frameless, fixed-size update dialog with the running version, the offered version, a
 * remote view for release notes and three buttons, starting on "No Updates!". A check result
 * reaches it through showSoftwareInfo, which shows the offered version, loads its notes and
 * enables Upgrade, or through showNoUpdates, which resets it. Refresh disables both buttons and
 * asks DataUploader for a new check, and those two methods enable Refresh again. m_mustUpdate, set
 * by the latest result, decides whether reject quits the application.
 */
#include "web/software_updater.h"

#include "core/global_cfg.h"
#include "ui/main_frame_base.h"
#include "web/http_link.h"
#include "web/remote_web_view.h"
#include "web/web_client/data_uploader.h"
#include "web/web_client/web_results.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Only the two top bytes of a packed version are shown.
QString shortVersion(quint32 packed)
{
    // For example, 0x02050100 shows as "2.5", and the lower two bytes are dropped.
    return QStringLiteral("%1.%2").arg((packed >> 24) & 0xFF).arg((packed >> 16) & 0xFF);
}

} // namespace

qSoftwareUpdater::qSoftwareUpdater(QWidget* parent)
    : QDialog(parent)
{
    buildForm();
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    // The selector matches the inner widget, which buildForm names "widget", so only that widget
    // draws the background image.
    setStyleSheet(QStringLiteral("QWidget#widget{border-image:url(:/res/dlg_bg.png);}"));
    // The offered-version row stays hidden until showSoftwareInfo shows it.
    m_mandatory->hide();
    m_newVersionLabel->hide();
    m_newVersion->hide();
    m_version->setText(shortVersion(GlobalCfg::instance()->version));
    m_view->setHtml(tr("No Updates!"));
    m_mustUpdate = false;
}

void qSoftwareUpdater::buildForm()
{
    setObjectName(QStringLiteral("qSoftwareUpdater"));
    setWindowTitle(tr("qSoftwareUpdater"));
    // The inner widget's 441 by 291 plus the outer margins (2+2 across, 2+3 down) fills the 445 by
    // 296 dialog exactly.
    setFixedSize(445, 296);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(2, 2, 2, 3);
    auto* widget = new QWidget(this);
    widget->setObjectName(QStringLiteral("widget"));
    widget->setFixedSize(441, 291);
    outer->addWidget(widget);

    // Each label is parented to the inner widget and gets the object name the style sheet and
    // lookups use.
    const auto label = [widget](const char* name, const QString& text) {
        auto* l = new QLabel(text, widget);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    QLabel* current = label("label", tr("Current Version:"));
    m_version = label("label_version", QStringLiteral("--"));
    m_newVersionLabel = label("label_3", tr("New Version:"));
    m_newVersion = label("label_version_new", QStringLiteral("--"));
    m_mandatory = label("label_2", tr("This version must be Updated."));
    m_mandatory->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0);"));
    m_view = new qRemoteWebView(widget);
    m_view->setObjectName(QStringLiteral("webView"));
    m_upgrade = new QPushButton(tr("Upgrade"), widget);
    m_upgrade->setObjectName(QStringLiteral("pushButtonUpdate"));
    m_refresh = new QPushButton(tr("Refresh"), widget);
    m_refresh->setObjectName(QStringLiteral("pushButtonRefresh"));
    m_close = new QPushButton(tr("Close"), widget);
    m_close->setObjectName(QStringLiteral("pushButtonClose"));

    auto* rows = new QVBoxLayout(widget);
    rows->setContentsMargins(16, 14, 16, 12);
    auto* currentRow = new QHBoxLayout;
    currentRow->addWidget(current);
    currentRow->addWidget(m_version);
    currentRow->addStretch();
    rows->addLayout(currentRow);
    auto* offeredRow = new QHBoxLayout;
    offeredRow->addWidget(m_newVersionLabel);
    offeredRow->addWidget(m_newVersion);
    offeredRow->addStretch();
    offeredRow->addWidget(m_mandatory);
    rows->addLayout(offeredRow);
    // Stretch factor 1 gives the view all the height the label and button rows leave.
    rows->addWidget(m_view, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_upgrade);
    buttons->addWidget(m_refresh);
    buttons->addWidget(m_close);
    rows->addLayout(buttons);

    connect(m_close, &QPushButton::clicked, this, &QDialog::close);
    connect(m_upgrade, &QPushButton::clicked, this, &qSoftwareUpdater::onUpdateButtonClicked);
    connect(m_refresh, &QPushButton::clicked, this, &qSoftwareUpdater::onRefreshButtonClicked);
    // Release notes link to further notes: they open in the view (which loads only http and https).
    connect(m_view, &qWebView::linkClicked, m_view, &qWebView::load);
}

void qSoftwareUpdater::showSoftwareInfo(SoftwareInfo& info)
{
    // A result has arrived, so Refresh, disabled while checking, works again.
    m_refresh->setEnabled(true);
    // An address that is not http or https shows the view's failure text instead of notes.
    m_view->load(QUrl(info.note));
    m_downloadUrl = info.url;
    // Kept for reject: closing while this is true ends the run.
    m_mustUpdate = info.mustUpdate;
    m_newVersion->setText(shortVersion(info.version));
    m_mandatory->setVisible(info.mustUpdate);
    m_newVersionLabel->show();
    m_newVersion->show();
    m_upgrade->setEnabled(true);
    // Opening is left to the main window, which is skipped when it does not exist.
    if (mainFrame != nullptr)
        mainFrame->showSoftwareUpdater();
}

void qSoftwareUpdater::showNoUpdates()
{
    m_refresh->setEnabled(true);
    // There is no download to open, and clearing m_mustUpdate lets the dialog close without
    // quitting.
    m_upgrade->setEnabled(false);
    m_mustUpdate = false;
    m_newVersion->clear();
    m_view->setHtml(tr("No Updates!"));
    m_mandatory->hide();
    m_newVersionLabel->hide();
    m_newVersion->hide();
}

void qSoftwareUpdater::onRefreshButtonClicked()
{
    // Both buttons stay disabled until showSoftwareInfo or showNoUpdates reports the result.
    m_refresh->setEnabled(false);
    m_upgrade->setEnabled(false);
    if (DataUploader* web = DataUploader::instance())
        web->requestSoftwareInfo();
    m_view->setHtml(tr("Checking for software updates..."));
}

void qSoftwareUpdater::onUpdateButtonClicked()
{
    weblink::openInBrowser(QUrl(m_downloadUrl));
    // accept rather than reject, so a mandatory update does not quit here.
    accept();
}

void qSoftwareUpdater::reject()
{
    // The quit hook runs first; the dialog still closes normally afterwards.
    if (m_mustUpdate && mainFrame != nullptr)
        mainFrame->quitApplication(0);
    QDialog::reject();
}
