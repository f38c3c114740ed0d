// The update dialog's debug-firmware road: the hidden key sequence, the prompt and the check request. A result goes
// into the regular check-result path.
#include "core/app_model.h"
#include "core/outside_xml.h"
#include "link/console_log.h"
#include "ui_updater.h"
#include "upgrade/debug_key_sequence.h"
#include "upgrade/debug_mode_check_dlg.h"
#include "upgrade/updater.h"
#include "web/web_client/module_names.h"
#include "web/web_client/percent_decoding.h"
#include "web/web_client/reply_documents.h"
#include "web/web_client/reply_limit.h"

#include <QDomDocument>
#include <QKeyEvent>

#include <cstdio>

// Each key goes to the debugkeys position tracker. Escape, Enter, or any key while a prompt is
// open or a check is posted resets the position, so the whole sequence must be typed again once
// the dialog is idle. enterDebugMode is emitted only when advance reports the sequence complete.
void qUpdater::keyPressEvent(QKeyEvent* event)
{
    // Every key is taken here: Escape must not close the dialog, Enter must not press Upgrade.
    event->accept();
    const int key = event->key();
    if (key == Qt::Key_Escape || key == Qt::Key_Enter) {
        debugkeys::resetPosition();
        return;
    }
    // A second sequence here would post a second request over the reply field, so the key is
    // dropped and the position reset.
    if (debugState_ != DebugNone) {
        debugkeys::resetPosition();
        std::printf("not ready,waitting for response...\n");
        std::fflush(stdout);
        return;
    }
    if (debugkeys::advance(key))
        emit enterDebugMode();
}

void qUpdater::doEnterDebugMode()
{
    // Marked before exec, so keys typed while the prompt is open are refused; cancelling returns
    // to DebugNone.
    debugState_ = DebugPromptOpen;
    qDebugModeCheckDlg prompt(this);
    if (prompt.exec() != QDialog::Accepted) {
        debugState_ = DebugNone;
        return;
    }
    if (downloadStatus_ == Downloading) {
        // Nothing was posted, so nothing will answer: the sequence must work again.
        debugState_ = DebugNone;
        refreshStatusInfo(tr("Firmware downloading is in process, please try again later!"));
        ui->buttonRefresh->show();
        return;
    }
    // The shown result and any held image are cleared before posting. downloadStatus_ Idle and
    // acceptedModule 0 keep cmdUpgrade from sending an earlier image while the debug answer is
    // pending, and discardReply drops a regular check still under way.
    refreshStatusInfo(QString());
    ui->progressBar->hide();
    ui->label_Result->hide();
    ui->label_version_new->setText(QString());
    ui->label_4->hide();
    ui->buttonUpgrade->setEnabled(false);
    downloadStatus_ = Idle;
    acceptedModule = 0;
    discardReply();
    postDebugCheck(prompt.user, prompt.password);
}

void qUpdater::postDebugCheck(const QString& user, const QString& password)
{
    qAppModel* model = qAppModel::instance();
    QByteArray body;
    model->appendFormField(body, "ssid");
    model->appendFormField(body, "series", moduleSeriesName(moduleId_));
    model->appendFormField(body, "debug", QStringLiteral("1"));
    model->appendFormField(body, "user", user);
    model->appendFormField(body, "password", password);
    QNetworkRequest request(QUrl(model->value("firmware_update_server_url")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    request.setTransferTimeout(int(web::kTransferTimeout.count()));
    // The reply is kept in reply so isCurrentReply can tell it from a discarded one; the body is
    // capped at kMaxXmlReplyBytes.
    reply = networkManager.post(request, body);
    web::limitReplySize(reply, web::kMaxXmlReplyBytes);
    // Stays DebugCheckPosted until onReplayFinish settles it.
    debugState_ = DebugCheckPosted;
    connect(reply, &QNetworkReply::errorOccurred, this, &qUpdater::networkError);
    connect(reply, &QNetworkReply::finished, this, &qUpdater::onReplayFinish);
}

// Every exit resets debugState_ to DebugNone, except the stale-sender return, where the current
// reply is still awaited.
void qUpdater::onReplayFinish()
{
    QByteArray body;
    if (reply != nullptr) {
        if (!isCurrentReply(sender()))
            return;
        // Detached before reading, so any later signal from it counts as stale.
        QNetworkReply* finished = reply;
        reply = nullptr;
        if (web::replySucceeded(finished, "Debug firmware check"))
            body = web::percentDecoded(finished->readAll());
        finished->disconnect(this);
        finished->deleteLater();
    }
    // Covers a failed reply, an empty success body and a call with no reply left.
    if (body.isEmpty()) {
        std::printf("Nothing received!\n");
        std::fflush(stdout);
        debugState_ = DebugNone;
        return;
    }
    QDomDocument document;
    outsidexml::Error refused;
    if (!outsidexml::parse(body, document, &refused)) {
        debugPrint(3, "Test Reply", "XML parse error! %s", qPrintable(outsidexml::describe(refused)));
        debugState_ = DebugNone;
        return;
    }
    const QDomElement root = document.documentElement();
    // Only a root code of exactly "0" reaches the check result; any other code, or none, is
    // reported as a user name or password error.
    if (root.firstChildElement(QStringLiteral("code")).text() != QLatin1String("0")) {
        debugState_ = DebugNone;
        refreshStatusInfo(tr("Test: Username or Password Error!"), 1);
        return;
    }
    FirmwareDataInfo info = web::readFirmwareReply(root, moduleId_);
    emit debugFirmwareCheckResult(info);
    debugState_ = DebugNone;
}
