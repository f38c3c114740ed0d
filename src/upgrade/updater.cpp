/*
 * The firmware update dialog for one module. It asks the web service for the module's latest
 * firmware, downloads the image, and enables Upgrade only when the size and MD5 match what was
 * announced. downloadStatus_, acceptedModule and the single awaited reply hold the state. Replies
 * that are no longer awaited are dropped by isCurrentReply. Port opens, connection changes,
 * refresh and exit each clear any accepted image, so it never reaches a different device. runModal
 * shows the dialog modally and chains one module that was requested while it was still running.
 */
#include "upgrade/updater.h"

#include "core/app_model.h"
#include "core/thread_inbox.h"
#include "dialogs/dialog_skin.h"
#include "link/connector.h"
#include "link/console_log.h"
#include "params/module_records.h"
#include "ui/main_frame_base.h"
#include "ui/resources_table.h"
#include "ui_updater.h"
#include "web/http_link.h"
#include "web/remote_web_view.h"
#include "web/web_client/data_uploader.h"
#include "web/web_client/module_names.h"
#include "web/web_client/reply_limit.h"

#include <QCloseEvent>
#include <QCryptographicHash>
#include <QEvent>
#include <QPixmap>

#include <cstdio>
#include <utility>

namespace {

bool linkUp()
{
    const qConnector* connector = qConnector::instance();
    return connector != nullptr && connector->isConnected();
}

// The top byte is the major version and the next byte the minor; the low 16 bits are dropped. For
// example, 0x01020000 gives "1.2".
QString shortVersion(quint32 packed)
{
    return QStringLiteral("%1.%2").arg((packed >> 24) & 0xFF).arg((packed >> 16) & 0xFF);
}

// An empty announced checksum accepts any image. Otherwise the hex MD5 is compared
// case-insensitively with the announced text, trimmed of surrounding whitespace.
bool checksumMatches(const QByteArray& image, const QString& announced)
{
    if (announced.isEmpty())
        return true;
    const QByteArray md5 = QCryptographicHash::hash(image, QCryptographicHash::Md5).toHex();
    return QString::fromLatin1(md5).compare(announced.trimmed(), Qt::CaseInsensitive) == 0;
}

} // namespace

qUpdater::qUpdater(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::qUpdater)
{
    ui->setupUi(this);
    dialogs::skinDialog(this);
    setFixedSize(520, 360);
    ui->webView->setContextMenuPolicy(Qt::NoContextMenu);
    connect(ui->webView, &qWebView::linkClicked, this, &qUpdater::onOpenUrl);
    // The refresh button stays hidden until a check fails or finds nothing; the event filter
    // underlines it on hover.
    ui->buttonRefresh->installEventFilter(this);
    ui->buttonRefresh->hide();
    ui->label_Result->hide();
    ui->label_4->hide();
    ui->webView->load(QUrl(QStringLiteral("about:blank")));

    progressTimer.setInterval(kPollMs);
    connect(&progressTimer, &QTimer::timeout, this, &qUpdater::refreshProgress);
    connect(this, &qUpdater::signal_EnterPage, this, &qUpdater::refreshAppState);
    connect(ui->buttonRefresh, &QPushButton::clicked, this, &qUpdater::cmdRefresh);
    connect(ui->buttonUpgrade, &QPushButton::clicked, this, &qUpdater::cmdUpgrade);
    connect(ui->buttonExit, &QPushButton::clicked, this, &qUpdater::cmdExit);
    // These connections are made only if the singletons exist when the dialog is built; an
    // instance created later is not connected.
    if (qConnector* connector = qConnector::instance())
        connect(connector, &qConnector::connectionChanged, this, &qUpdater::onConnectionChanged);
    if (DataUploader* web = DataUploader::instance())
        connect(web, &DataUploader::firmwareCheckResult, this, &qUpdater::onFirmwareCheckResult);
    connect(this, &qUpdater::debugFirmwareCheckResult, this, &qUpdater::onFirmwareCheckResult);
    connect(this, &qUpdater::enterDebugMode, this, &qUpdater::doEnterDebugMode);
    connectEngine();
}

// Leaves the link's listeners first, so no port event is posted for a destroyed dialog.
qUpdater::~qUpdater()
{
    if (opu::DevIo* link = io())
        link->removeListener(this);
    discardReply();
    delete ui;
}

void qUpdater::onEvent(DevEvent* event)
{
    // The finder thread delivers port opens; the dialog's state belongs to the GUI thread.
    if (event != nullptr && event->type == DevEventOpened)
        inbox::post(this, [this] { onPortOpened(); });
}

void qUpdater::onPortOpened()
{
    // A new device may sit behind the port: an image accepted before must not go to it.
    downloadStatus_ = Idle;
    // Clearing acceptedModule along with the status keeps the old image from being sent to the new
    // device.
    acceptedModule = 0;
    ui->buttonUpgrade->setEnabled(false);
}

void qUpdater::enterPage()
{
    emit signal_EnterPage();
}

void qUpdater::runModal(int moduleId)
{
    if (running_ || isVisible()) {
        // After an upload the dialog hides itself when the device comes back while its result box is still open, and
        // its exec() returns only with the box. Opening it again there would return from exec() at once after posting
        // a check, whose answer would ask for the dialog again.
        if (!isVisible() && nextModule == 0)
            nextModule = moduleId;
        debugPrint(2, "Upgrade", "Update dialog still open: module %d waits", moduleId);
        return;
    }
    running_ = true;
    // After each exec() returns, std::exchange takes the waiting module and clears nextModule, so
    // each request runs once. Only the first module that waited is kept; later ones were dropped
    // in the branch above.
    for (int module = moduleId; module != 0; module = std::exchange(nextModule, 0)) {
        setUpgradeDeviceId(module);
        enterPage();
        if (mainFrame != nullptr)
            mainFrame->centerWidget(this);
        exec();
    }
    running_ = false;
}

// Each entry to the page shows the module's name and version and starts a new check, unless a
// download is running.
void qUpdater::refreshAppState()
{
    debugState_ = DebugNone;
    ui->label_product->setText(moduleDisplayName(moduleId_));
    refreshVersionInfo();
    if (downloadStatus_ != Downloading)
        cmdRefresh();
}

void qUpdater::refreshVersionInfo()
{
    ui->label_version_cur->setText(params::firmwareVersionText(moduleId_));
}

// Kind 1 shows red for errors, kind 2 green for success, and anything else plain text.
void qUpdater::refreshStatusInfo(const QString& text, int kind)
{
    // Colours light enough for the dark dialog (plain "green" is hard to read on it).
    if (kind == 1)
        ui->label_Status->setText(QStringLiteral("<div style=\"color: #f85149;\">") + text + QStringLiteral("</div>"));
    else if (kind == 2)
        ui->label_Status->setText(QStringLiteral("<div style=\"color: #3fb950;\">") + text + QStringLiteral("</div>"));
    else
        ui->label_Status->setText(text);
}

void qUpdater::showWebStatus(const QString& text)
{
    ui->webView->setHtml(QStringLiteral("<div style= \"font-size; 10px;\">") + text + QStringLiteral("</div>"));
}

void qUpdater::showResultIcon(bool ok, bool show)
{
    if (!show) {
        ui->label_Result->hide();
        return;
    }
    ui->label_Result->setPixmap(
        QPixmap(ok ? QStringLiteral(":/Utility/res/ok.png") : QStringLiteral(":/Utility/res/failure.png")));
    ui->label_Result->show();
    // Showing a result also makes Exit usable again.
    ui->buttonExit->setEnabled(true);
}

void qUpdater::discardReply()
{
    // All of the reply's connections are cut before abort(), so the signals abort() raises reach
    // no slot. deleteLater is used because this may run inside one of the reply's own signals.
    if (reply == nullptr)
        return;
    reply->disconnect();
    reply->abort();
    reply->deleteLater();
    reply = nullptr;
}

bool qUpdater::isCurrentReply(QObject* sender)
{
    // Returns true only for the awaited reply. Any other reply that sends is cut from this dialog
    // and deleted; a sender that is not a reply just gets false.
    if (sender != nullptr && sender == reply)
        return true;
    // A reply left over from an earlier download or check: its answer belongs to nobody now.
    if (auto* stale = qobject_cast<QNetworkReply*>(sender)) {
        debugPrint(2, "Download", "A reply that is no longer awaited was dropped");
        stale->disconnect(this);
        stale->deleteLater();
    }
    return false;
}

void qUpdater::cmdRefresh()
{
    // No check runs without a link or during a download. Otherwise the UI, the download state, the
    // engine and any pending reply are all reset before the new request.
    if (!linkUp()) {
        refreshStatusInfo(resourceText(res::NotConnectedText), 1);
        return;
    }
    if (downloadStatus_ == Downloading) {
        std::printf("Firmware is downloading ...refresh not permitted! \n");
        return;
    }
    refreshStatusInfo(QString());
    ui->progressBar->hide();
    ui->label_Result->hide();
    ui->buttonUpgrade->setEnabled(false);
    downloadStatus_ = Idle;
    acceptedModule = 0;
    resetEngine();
    discardReply();

    DataUploader* web = DataUploader::instance();
    // A server configuration with no session id sends the user to the login instead of checking.
    if (qAppModel::instance()->value("ssid").isEmpty() && web != nullptr && web->hasServerConfig()) {
        if (mainFrame != nullptr)
            mainFrame->showLogin();
        return;
    }
    ui->buttonRefresh->hide();
    if (web != nullptr && web->requestFirmwareInfo(moduleId_)) {
        showWebStatus(tr("Checking for ") + moduleDisplayName(moduleId_) + tr(" firmware updates, please wait..."));
        ui->label_version_new->setText(QString());
        ui->label_4->hide();
        return;
    }
    ui->buttonRefresh->show();
    refreshStatusInfo(tr("Network error! Please"), 1);
    if (web != nullptr)
        web->resetReplyFlags();
}

void qUpdater::onFirmwareCheckResult(FirmwareDataInfo& info)
{
    // An answer counts only for the module shown, while the dialog is visible and no upload runs.
    // During a download, or once an image is held, later answers are ignored, so they cannot
    // replace it.
    if (!isVisible() || info.moduleId != moduleId_ || qAppModel::instance()->appState() == qAppModel::Upgrading) {
        debugPrint(2, "Download", "Check result of module %d left: %s", info.moduleId,
                   !isVisible()                 ? "dialog hidden"
                   : info.moduleId != moduleId_ ? "another module"
                                                : "upload running");
        return;
    }
    if (downloadStatus_ == Downloading || downloadStatus_ == Downloaded) {
        debugPrint(2, "Download", "Downloading Status:%d", downloadStatus_);
        return;
    }
    ui->label_Result->hide();
    // An announced size of 0 means there is no newer firmware.
    if (info.size == 0) {
        showWebStatus(tr("No firmware updates!"));
        ui->label_4->hide();
        ui->buttonRefresh->show();
        return;
    }
    ui->buttonRefresh->hide();
    announcedChecksum = info.checksum;
    ui->webView->load(QUrl(info.infoUrl));
    ui->label_4->show();
    ui->label_version_new->setText(shortVersion(info.version));
    // announcedSize must be set before requestFile, which uses it to cap the reply's size.
    announcedSize = info.size;
    downloadStatus_ = Downloading;
    reply = requestFile(info.fileId);
    refreshStatusInfo(tr("Downloading, please wait..."));
    connect(reply, &QNetworkReply::errorOccurred, this, &qUpdater::networkError);
    connect(reply, &QNetworkReply::finished, this, &qUpdater::downloadFinished);
}

// Sends a form-encoded POST with the ssid and id fields to the configured download URL, with the
// standard transfer timeout.
QNetworkReply* qUpdater::requestFile(const QString& fileId)
{
    QByteArray body;
    qAppModel* model = qAppModel::instance();
    model->appendFormField(body, "ssid");
    model->appendFormField(body, "id", fileId);
    QNetworkRequest request(QUrl(qAppModel::instance()->value("firmware_download_server_url")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    request.setTransferTimeout(int(web::kTransferTimeout.count()));
    QNetworkReply* download = networkManager.post(request, body);
    // An image larger than announced cannot be the one announced; stop it before it fills memory.
    web::limitReplySize(download, announcedSize);
    connect(download, &QNetworkReply::downloadProgress, this, &qUpdater::downFileProgress);
    return download;
}

void qUpdater::downFileProgress(qint64 received, qint64)
{
    if (!isCurrentReply(sender()) || announcedSize <= 0)
        return;
    // The product is computed in qint64, and the size check above rules out dividing by zero. For
    // example, 51200 of 204800 bytes shows 25%.
    refreshStatusInfo(tr("Downloading ... %1%").arg(received * 100 / qint64(announcedSize)));
}

void qUpdater::downloadFinished()
{
    if (reply == nullptr) {
        downloadStatus_ = Idle;
        return;
    }
    if (!isCurrentReply(sender()))
        return;
    // The reply is taken out of the member first, so isCurrentReply rejects any later signal from
    // it.
    QNetworkReply* finished = reply;
    reply = nullptr;
    const bool transferred = web::replySucceeded(finished, "Firmware download");
    // An aborted reply is closed; its partial body is of no use anyway.
    image_ = finished->isReadable() ? finished->readAll() : QByteArray();
    finished->disconnect(this);
    finished->deleteLater();

    // An image is accepted only when the transfer succeeded, its size equals the announced size
    // exactly, and the checksum matches. Only then does Upgrade become usable for this module.
    if (transferred && image_.size() == announcedSize && checksumMatches(image_, announcedChecksum)) {
        std::printf("Download [%s] Success:%d bytes\n", qPrintable(moduleSeriesName(moduleId_)), announcedSize);
        refreshStatusInfo(tr("Download successfully!"), 2);
        ui->buttonUpgrade->setEnabled(true);
        downloadStatus_ = Downloaded;
        acceptedModule = moduleId_;
    } else {
        std::printf("Download error:%d,real size=%d\n", announcedSize, int(image_.size()));
        refreshStatusInfo(tr("Download error! Please"), 1);
        ui->buttonUpgrade->setEnabled(false);
        downloadStatus_ = Idle;
        acceptedModule = 0;
    }
    std::fflush(stdout);
    ui->buttonRefresh->show();
}

void qUpdater::networkError(QNetworkReply::NetworkError code)
{
    // Only a message is shown here; Qt follows errorOccurred with finished, and downloadFinished
    // settles the state.
    if (!isCurrentReply(sender()))
        return;
    std::printf("Network error : %d\n", int(code));
    std::fflush(stdout);
    refreshStatusInfo(tr("Network error, Please "), 1);
    ui->buttonRefresh->show();
}

void qUpdater::onConnectionChanged(bool up)
{
    // During an upload the labels are left alone. When the link comes back otherwise, the dialog
    // closes through cmdExit.
    const bool uploading = qAppModel::instance()->appState() == qAppModel::Upgrading;
    if (!up) {
        ui->buttonUpgrade->setEnabled(false);
        if (!uploading)
            ui->label_version_cur->setText(QStringLiteral("--"));
    } else if (!uploading) {
        refreshStatusInfo(tr("Device is connected!"));
        ui->label_Result->hide();
        ui->buttonRefresh->show();
        cmdExit();
    }
    if (!uploading)
        ui->buttonExit->setEnabled(true);
}

void qUpdater::cmdExit()
{
    // Does nothing while an upload runs. Otherwise it resets the app state, the module and the
    // download state, then closes the dialog.
    if (uploadRunning())
        return;
    qAppModel::instance()->setAppState(qAppModel::Idle);
    moduleId_ = 0;
    downloadStatus_ = Idle;
    acceptedModule = 0;
    ui->buttonUpgrade->setEnabled(false);
    discardReply();
    ui->label_Result->hide();
    closeDialog();
}

void qUpdater::closeDialog()
{
    // Calls the base class, because the overridden reject would go back into cmdExit and call this
    // again without end.
    QDialog::reject();
}

void qUpdater::reject()
{
    // Escape and other rejects follow the same rule as Exit: they are refused during an upload.
    if (uploadRunning()) {
        debugPrint(2, "Upgrade", "The upload runs: the dialog stays open");
        return;
    }
    cmdExit();
}

void qUpdater::closeEvent(QCloseEvent* event)
{
    if (uploadRunning()) {
        // Closing the window is ignored while an upload runs.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void qUpdater::onOpenUrl(const QUrl& url)
{
    weblink::openInBrowser(url);
}

bool qUpdater::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->buttonRefresh && (event->type() == QEvent::Enter || event->type() == QEvent::Leave)) {
        QFont font = ui->buttonRefresh->font();
        font.setItalic(false);
        font.setUnderline(event->type() == QEvent::Enter);
        ui->buttonRefresh->setFont(font);
    }
    // The event is passed on to the base filter, so the button still handles it.
    return QDialog::eventFilter(watched, event);
}
