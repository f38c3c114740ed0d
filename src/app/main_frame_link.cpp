// The main window's watch over the controller link: status bar, lock row, heartbeat, read-all on connection, forced
// upgrade, firmware version check, unlock, and the error list with its pop-up.
#include "app/main_frame.h"

#include "app/message_win.h"
#include "core/app_model.h"
#include "core/global_cfg.h"
#include "core/prompt.h"
#include "core/thread_inbox.h"
#include "link/connector.h"
#include "link/console_log.h"
#include "pages/framework/status_word.h"
#include "pages/framework/tab_page.h"
#include "params/link_state.h"
#include "params/module_records.h"
#include "params/param_access.h"
#include "ui/resources_table.h"
#include "ui/slider_style.h"
#include "upgrade/updater.h"
#include "web/web_client/data_uploader.h"
#include "widgets/page_button.h"

#include <QThread>

#include <cstdio>

namespace {

constexpr int kLockedBit = 53;
constexpr int kFirstStickBit = 14; // 14..17: aileron, elevator, throttle and rudder in their centre band
constexpr int kTipMs = 5000;

// The parameters the window itself shows and writes besides the status word. A controller's own table may lack one:
// its name is logged once and the window leaves it alone.
constexpr const char* kMode = "g_real.status.control_real_mode_0";
constexpr const char* kMotor = "g_real.status.motor_status_0";
constexpr const char* kLocked = "g_config.device.is_locked_0";

bool uploadRunning()
{
    return qAppModel::instance()->appState() != qAppModel::Idle;
}

int loaderMask()
{
    const qConnector* connector = qConnector::instance();
    return connector ? connector->loaderMask() : 0;
}

// The main controller or the LED runs its boot loader: read-all is skipped, the writer drops every write, and only an
// upload helps.
bool upgradeForced()
{
    return (loaderMask() & (opu::kLoaderMaskMain | opu::kLoaderMaskLed)) != 0;
}

} // namespace

void qMainFrame::_changeConnection(bool up)
{
    statusBar->showLink(up);
    if (up) {
        heart->start();
        _loadAllParameters();
        return;
    }
    if (!uploadRunning()) {
        navigationEnabled = true;
        statusBar->clearMotors();
    }
    statusBar->clearMode();
    statusBar->showVersionWarning(false);
    statusBar->hideError();
    lockRow->setLocked(false);
    // The error pop-up never outlives the link it reports on.
    messageWin->hide();
    errors->clear();
    if (DataUploader* web = DataUploader::instance())
        web->resetReplyFlags();
    closeChannelMapDialog();
    heart->stop();

    // The status word clears, so the error list and the lock row start empty after a reconnection.
    params::Param(StatusWord::kName).clearStoredValue(); // a missing row is logged once
}

void qMainFrame::_loadAllParameters()
{
    const int mask = loaderMask();
    if (mask & opu::kLoaderMaskLed)
        return;
    const int state = qAppModel::instance()->appState();
    if ((mask & opu::kLoaderMaskMain) || state != qAppModel::Idle) {
        std::printf("_loadAllParameters not invoked,APP_STATUS = %d,isLoaderMode = %d\n", state, mask);
        std::fflush(stdout);
        return;
    }
    if (!params::readAll())
        return;
    armPushes();
}

void qMainFrame::restoreDefaultSettings()
{
    params::resetAllAndReadAll();
    // The reset stops every push channel of the controller: the window's own and the shown page's go out again,
    // after the read-all, as at link-up.
    armPushes();
}

void qMainFrame::armPushes()
{
    // The status push names its three parameters; without them it would stream an invalid index.
    if (params::Param(kMode).exists() && params::Param(kMotor).exists() && params::Param(StatusWord::kName).exists())
        params::setStatusPush(true);
    if (qTabPage* shown = pageArea->currentPage())
        shown->enterPage();
}

void qMainFrame::_porcessheardbeat()
{
    heart->beat();
    if (updater->isVisible() && qAppModel::instance()->appState() != qAppModel::Upgrading)
        updater->refreshVersionInfo();
    if (!upgradeForced())
        blinkIndicators();
    heart->feedWatchdog();
}

void qMainFrame::blinkIndicators()
{
    lockRow->blink();
    if (!buildErrorList()) {
        statusBar->hideError();
        messageWin->hide();
        errors->clear();
        return;
    }
    statusBar->blinkError();
    // Any change of the list's text reaches the pop-up, not only a change of its length.
    if (errors->takeUnshown())
        emit showErrorMessage();
}

bool qMainFrame::buildErrorList()
{
    return errors->rebuild(errorNames, StatusWord::fromCache());
}

int qMainFrame::errorHelpFile(const QString& name, QString& title, QString& text) const
{
    return errors->helpFile(name, title, text);
}

void qMainFrame::onShowErrorMessage()
{
    messageWin->setMessage(errors->html());
    if (!messageWin->isVisible())
        messageWin->show();
}

void qMainFrame::onErrorButtonClicked()
{
    // The button opens the list as it is now, not as the pop-up last received it.
    messageWin->setMessage(errors->html());
    errors->markShown();
    messageWin->show();
}

void qMainFrame::_dataTransfer(bool)
{
    // A frame taken on the listener thread: the flash waits in the GUI thread's inbox with the rest of the frame's
    // work (its values' announcement), one event for them all.
    if (QThread::currentThread() != thread()) {
        inbox::post(this, [this] { statusBar->flashTraffic(); });
        return;
    }
    statusBar->flashTraffic();
}

void qMainFrame::_shutCommunitcation()
{
    statusBar->endTrafficFlash();
}

params::ArrivalWatch qMainFrame::shownArrivals()
{
    return params::ArrivalWatch({kMode, kMotor, StatusWord::kName});
}

void qMainFrame::onUpdateUI(int index)
{
    // Every value that arrives comes here: its index is only compared with those of the three shown.
    const int arrived = statusArrivals.which(index);
    if (arrived == 0) {
        statusBar->showMode(statusArrivals.param(0).integer().value_or(0) & 0xFF);
        return;
    }
    if (arrived == 1) {
        statusBar->showMotors((statusArrivals.param(1).integer().value_or(0) & 0xFF) != 0);
        return;
    }
    if (arrived == 2) {
        const StatusWord word = StatusWord::fromCache();
        const qResources* resources = qResources::instance();
        for (int k = 0; k < 4; ++k) {
            if (SliderStyle* style = resources ? resources->sliderStyle(res::StickSliders + k) : nullptr)
                style->setCentered(word.bit(kFirstStickBit + k));
        }
        lockRow->setLocked(word.bit(kLockedBit));
    }
}

void qMainFrame::enterForceUpgrade(int mask)
{
    debugPrint(2, "UIEX", "enter Force Upgrade...0x%.8X", unsigned(mask));
    focusPage(upgradePageIndex);
    navigationEnabled = false;
    if (qAppModel::instance()->appState() == qAppModel::Upgrading)
        return;
    if (mask & opu::kLoaderMaskMain)
        showTipText(tr("The main controller must be upgraded !"), 1, kTipMs);
    else if (mask & opu::kLoaderMaskLed)
        showTipText(tr("The LED must must be upgraded !"), 1, kTipMs);
}

void qMainFrame::checkFirmwareVersion()
{
    const int device = int((params::storedModuleRecord(1).firmwareVersion() >> 8) & 0xFF);
    const int application = int((GlobalCfg::instance()->version >> 8) & 0xFF);
    debugPrint(2, "UIEX", "Version Check ,APP = %d,Device = %d", application, device);
    emit fwVersionCheck(application - device);
}

void qMainFrame::onFwVersionCheck(int difference)
{
    if (difference == 0) {
        statusBar->showVersionWarning(false);
        // A boot loader reports the version of the firmware it replaces; the forced upgrade keeps the navigator.
        if (!upgradeForced())
            navigationEnabled = true;
        return;
    }
    statusBar->showVersionWarning(true);
    navigationEnabled = false;
    focusPage(upgradePageIndex);
    if (difference > 0)
        showTipText(tr("Main controller firmware mis-match, please update you firmware!"), 1, kTipMs);
    else
        showTipText(tr("Main controller firmware mis-match, your application need update!"), 1, kTipMs);
}

void qMainFrame::onUnlockButtonClicked()
{
    const int answer = prompt::show(prompt::Icon::Warning, this, tr("Warnings"),
                                    resourceText(res::ConfigurationResetText), {tr("Confirm"), tr("No")}, 1, 1);
    if (answer != 0)
        return;
    params::Param(kLocked).write(0);
}
