// The update dialog's upload: confirmation, the engine's start, the 100 ms progress poll and the result.
#include "core/app_model.h"
#include "core/prompt.h"
#include "link/connector.h"
#include "ui/main_window_ref.h"
#include "ui/resources_table.h"
#include "ui_updater.h"
#include "upgrade/engine/dev_upgrade.h"
#include "upgrade/updater.h"
#include "widgets/page_button.h"

// A null engine leaves the dialog without the engine's error, verification-start and
// verification-result signals.
void qUpdater::connectEngine()
{
    opu::DevUpgrade* engine = opu::DevUpgrade::instance();
    if (engine == nullptr)
        return;
    connect(engine, &opu::DevUpgrade::upgradeError, this, &qUpdater::onUpgradeError);
    connect(engine, &opu::DevUpgrade::upgradeStartCheck, this, &qUpdater::onUpgradeStartCheck);
    connect(engine, &opu::DevUpgrade::upgradeCheckResult, this, &qUpdater::onUpgradeCheckResult);
}

void qUpdater::resetEngine()
{
    if (opu::DevUpgrade* engine = opu::DevUpgrade::instance())
        engine->reset();
}

// Checks run in order: link, held image for this module, engine, then the warning box. Only choice
// 0 (Yes) starts the upload.
void qUpdater::cmdUpgrade()
{
    const qConnector* connector = qConnector::instance();
    if (connector == nullptr || !connector->isConnected()) {
        refreshStatusInfo(resourceText(res::NotConnectedText), 1);
        return;
    }
    // Only an image accepted for this module may go out: never one held from another module or an earlier port.
    if (downloadStatus_ != Downloaded || acceptedModule != moduleId_ || image_.isEmpty()) {
        ui->buttonUpgrade->setEnabled(false);
        return;
    }
    opu::DevUpgrade* engine = opu::DevUpgrade::instance();
    if (engine == nullptr)
        return;
    const QString yes = tr("Yes");
    const int chosen = prompt::show(prompt::Icon::Warning, mainWindowWidget(), tr("Warning"),
                                    resourceText(res::UpgradeWarning), {yes, tr("No")}, 1, 1);
    if (chosen != 0)
        return;

    // A 0..0 range shows the bar busy until the engine first acknowledges; refreshProgress then
    // switches it to 0..100. Exit is disabled so the dialog cannot be left mid-upload.
    ui->progressBar->setRange(0, 0);
    progressTimer.start();
    pollCount = 0;
    lastProgress = 0;
    ui->label_Result->hide();
    ui->buttonExit->setEnabled(false);
    ui->buttonUpgrade->setEnabled(false);
    ui->buttonRefresh->hide();
    refreshStatusInfo(tr("Upgrading ,please wait..."));

    // Only module 1 passes the connector's pending device info as the third target argument; every
    // other module passes 0.
    if (moduleId_ == 1)
        engine->setTarget(1, 0, connector->deviceInfoPending());
    else
        engine->setTarget(static_cast<unsigned char>(moduleId_), 0, 0);
    engine->startFromBuffer(image_.constData(), int(image_.size()), 1);
}

// Each tick either ends the upload, once the engine is idle, or tracks stalls. pollCount counts
// ticks whose progress is unchanged and within 0..100. Example: progress stuck at 40 for 301 ticks
// (about 30.1 s at 100 ms) gives 301 > kMaxStalledPolls, so the upload times out through
// engine->finish(0).
void qUpdater::refreshProgress()
{
    opu::DevUpgrade* engine = opu::DevUpgrade::instance();
    if (engine == nullptr) {
        progressTimer.stop();
        return;
    }
    if (engine->isIdle()) {
        finishUploadPoll();
        return;
    }
    const int progress = engine->progress();
    if (engine->hasAck()) {
        if (ui->progressBar->maximum() == 0)
            ui->progressBar->setRange(0, 100);
        ui->progressBar->show();
        ui->progressBar->setValue(progress);
    }
    if (progress != lastProgress) {
        lastProgress = progress;
        pollCount = 0;
    } else if (lastProgress > 100 || lastProgress < 0) {
        pollCount = 0;
    } else {
        ++pollCount;
    }
    if (pollCount > kMaxStalledPolls) {
        refreshStatusInfo(tr("Upgrade timeout! Please power cycle device and try again!"), 1);
        ui->progressBar->hide();
        engine->finish(0);
        showResultIcon(false);
        pollCount = 0;
    }
}

void qUpdater::finishUploadPoll()
{
    ui->progressBar->setValue(100);
    progressTimer.stop();
    ui->progressBar->hide();
    navigationEnabled = true;
    // A result of exactly 1 is success and selects status kind 2; anything else gives kind 1.
    const bool ok = opu::DevUpgrade::instance()->result() == 1;
    const QString text = ok ? tr("Upgrade success! Please power cycle device!")
                            : tr("Upgrade failure! Please power cycle device and try again!");
    refreshStatusInfo(text, ok ? 2 : 1);
    showResultIcon(ok);
    prompt::show(ok ? prompt::Icon::Information : prompt::Icon::Critical, mainWindowWidget(),
                 ok ? tr("Success") : tr("Failure"), text, {tr("OK")});
    // Runs after the message box is dismissed.
    cmdExit();
}

void qUpdater::onUpgradeStartCheck()
{
    // Verification restarts the stall count, so time spent verifying is measured afresh.
    pollCount = 0;
    refreshStatusInfo(tr("Verifying the data, Please wait..."));
}

void qUpdater::onUpgradeCheckResult(int result)
{
    // 0 means the verification passed.
    if (result == 0)
        refreshStatusInfo(tr("Verify Success!"), 2);
    else
        refreshStatusInfo(tr("Verify Failed!"), 1);
}

void qUpdater::onUpgradeError(int)
{
    refreshStatusInfo(tr("Upgrade Error!"), 1);
    ui->progressBar->hide();
}
