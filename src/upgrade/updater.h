#pragma once

#include "link/dev_io.h"
#include "web/web_client/web_results.h"

#include <QByteArray>
#include <QDialog>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QString>
#include <QTimer>
#include <QUrl>

namespace Ui {
class qUpdater;
} // namespace Ui

// The firmware update dialog for one module: asks the web service for the module's newest firmware, shows its
// release notes, downloads the image into memory, accepts it only on the announced size and MD5, and after the
// pilot's confirmation hands it to the upload engine, whose progress it polls every 100 ms. A hidden key sequence
// asks the web service for a debug firmware instead (user name and password prompt); its result takes the same road.
//
// GUI thread only, except onEvent, which the link calls on the delivering thread and which posts its work here. The
// main window owns the dialog, adds it as a listener of the device link and runs it modally.
class qUpdater : public QDialog, public opu::DevListener
{
    Q_OBJECT
public:
    static constexpr int kPollMs = 100;
    // Polls in a row without progress after which the upload is given up (30.1 s).
    static constexpr int kMaxStalledPolls = 300;

    enum DownloadStatus {
        Idle = 0,
        Downloading = 1,
        Downloaded = 2
    };
    enum DebugRequestState {
        DebugNone = 0,
        DebugPromptOpen = 1,
        DebugCheckPosted = 2
    };

    explicit qUpdater(QWidget* parent = nullptr);
    ~qUpdater() override;

    void onEvent(DevEvent* event) override;

    // The module whose firmware the dialog checks, downloads and uploads.
    void setUpgradeDeviceId(int moduleId) { moduleId_ = moduleId; }
    int upgradeDeviceId() const { return moduleId_; }
    // Opens the dialog's work for the selected module (signal_EnterPage runs refreshAppState).
    void enterPage();
    // Runs the dialog modally for the module, centred on the main window, and returns when it has closed. While it
    // runs, visible or hidden under its own result box, a further call selects nothing and asks the web service
    // nothing: a module asked for while it is hidden gets the dialog next, once the box is closed.
    void runModal(int moduleId);
    bool isRunning() const { return running_; }

    int downloadStatus() const { return downloadStatus_; }
    int debugState() const { return debugState_; }
    const QByteArray& image() const { return image_; }
    bool uploadRunning() const { return progressTimer.isActive(); }
    QNetworkReply* pendingReply() const { return reply; }

    // Posts the debug-firmware check with the prompt's user name and password.
    void postDebugCheck(const QString& user, const QString& password);

signals:
    void signal_EnterPage();
    void enterDebugMode();
    void debugFirmwareCheckResult(FirmwareDataInfo& info);

public slots:
    void refreshAppState();
    void refreshVersionInfo();
    void cmdRefresh();
    void cmdUpgrade();
    void cmdExit();
    void refreshProgress();
    void onFirmwareCheckResult(FirmwareDataInfo& info);
    QNetworkReply* requestFile(const QString& fileId);
    void downFileProgress(qint64 received, qint64 total);
    void downloadFinished();
    void networkError(QNetworkReply::NetworkError code);
    void onUpgradeError(int code);
    void onUpgradeStartCheck();
    void onUpgradeCheckResult(int result);
    void onConnectionChanged(bool up);
    void refreshStatusInfo(const QString& text, int kind = 0);
    void onOpenUrl(const QUrl& url);
    void doEnterDebugMode();
    void onReplayFinish();
    // Every way of closing but the dialog's own ends here; refused while an upload runs.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void showWebStatus(const QString& text);
    void showResultIcon(bool ok, bool show = true);
    // Forgets the reply in progress: deleted later, its connections cut.
    void discardReply();
    // Whether the signal's sender is the reply the dialog waits for; a stale one is deleted and ignored.
    bool isCurrentReply(QObject* sender);
    void onPortOpened();
    // The upload engine: its signals to the dialog, and back to idle before a check.
    void connectEngine();
    void resetEngine();
    void finishUploadPoll();
    void closeDialog();

    Ui::qUpdater* ui;
    QNetworkAccessManager networkManager;
    QNetworkReply* reply = nullptr;
    int announcedSize = 0;
    QByteArray image_;
    QTimer progressTimer;
    int pollCount = 0;
    int lastProgress = 0;
    int debugState_ = DebugNone;
    int downloadStatus_ = Idle;
    QString announcedChecksum;
    int moduleId_ = 0;
    // The module the held image was accepted for; 0 while none is.
    int acceptedModule = 0;
    // runModal has not returned; the module it runs next (0: none).
    bool running_ = false;
    int nextModule = 0;
};
