// The main window's watch over the controller link: status bar, lock row, heartbeat, read-all on connection, forced
// upgrade, firmware version check and unlock.
#include "app/main_frame.h"

#include "core/app_model.h"
#include "params/command_manager.h"
#include "params/command_table.h"
#include "link/connector.h"
#include "link/console_log.h"
#include "web/data_uploader.h"
#include "core/global_cfg.h"
#include "params/link_state.h"
#include "app/message_win.h"
#include "widgets/page_button.h"
#include "core/prompt.h"
#include "ui/resources_table.h"
#include "ui/slider_style.h"
#include "pages/framework/status_word.h"
#include "pages/framework/tab_page.h"
#include "upgrade/updater.h"
#include "params/value_cache.h"
#include "ui/widget_background.h"
#include "params/write_item.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QTimer>

#include <cstdio>

namespace {

const char* const kModeName = "g_real.status.control_real_mode_0";
const char* const kMotorName = "g_real.status.motor_status_0";
const char* const kWatchdogName = "config_parameter.veltro_timeout_0";
const char* const kMotorLockName = "config_parameter.motor_stop_lock_0";
const char* const kLockedName = "g_config.device.is_locked_0";
constexpr std::uint16_t kWatchdogValue = 100;
constexpr int kLockedBit = 53;
constexpr int kFirstStickBit = 14; // 14..17: aileron, elevator, throttle and rudder in their centre band
constexpr int kTipMs = 5000;
const char* const kLockedSheet =
    "QPushButton {border-image:url(%1);} QPushButton:hover {border-image:url(:/res/locked2.png);} "
    "QPushButton:pressed {border-image:url(:/res/locked2.png);}";

QString resourceText(int slot)
{
    const qResources* resources = qResources::instance();
    return resources ? resources->text(slot) : QString();
}

bool uploadRunning()
{
    return qAppModel::instance()->appState() != qAppModel::Idle;
}

int loaderMask()
{
    const qConnector* connector = qConnector::instance();
    return connector ? connector->loaderMask() : 0;
}

QLabel* whiteLabel(const QString& text, QWidget* parent, bool bold)
{
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("color:white"));
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    return label;
}

// Setting a style sheet re-polishes the widget even when the sheet is the same; the motor state comes ten times a
// second.
void restyle(QWidget* widget, const QString& sheet)
{
    if (widget->styleSheet() != sheet)
        widget->setStyleSheet(sheet);
}

} // namespace

unsigned short qMainFrame::shellIndex(const char* name)
{
    const opu::QCommandTable* table = opu::QCommandTable::instance();
    CommandInfo info;
    if (table != nullptr && table->find(name, info))
        return info.index;
    if (missingNames.insert(name).second)
        debugPrint(3, "UIEX", "\"%s\" is not in the parameter table; the main window leaves it alone", name);
    return opu::QCommandTable::kInvalidIndex;
}

void qMainFrame::buildLockRow()
{
    auto* menus = new QGridLayout(itemMenus);
    menus->setContentsMargins(0, 4, 10, 0);
    menus->setSpacing(0);
    languageButton = new QPushButton(itemMenus);
    languageButton->setFlat(true);
    languageButton->setFocusPolicy(Qt::NoFocus);
    languageButton->setStyleSheet(QStringLiteral("background:rgb(29,29,29);color:white;border:0px;"));
    menus->addWidget(languageButton, 0, 0);

    auto* locker = new QGridLayout(itemLocker);
    locker->setContentsMargins(0, 7, 30, 0);
    locker->setSpacing(5);
    locker->addItem(new QSpacerItem(5, 5, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 0);
    lockLabel = new QLabel(tr("Controller was locked"), itemLocker);
    lockLabel->setStyleSheet(QStringLiteral("color:yellow"));
    lockLabel->setFixedWidth(230);
    QFont font = lockLabel->font();
    font.setBold(true);
    font.setPixelSize(16);
    lockLabel->setFont(font);
    lockLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lockLabel->hide();
    locker->addWidget(lockLabel, 0, 1);
    unlockButton = new QPushButton(itemLocker);
    unlockButton->setFixedSize(24, 24);
    unlockButton->setFocusPolicy(Qt::NoFocus);
    unlockButton->setToolTip(tr("Click to unlock"));
    unlockButton->setStyleSheet(QString::fromLatin1(kLockedSheet).arg(QStringLiteral(":/res/locked.png")));
    connect(unlockButton, &QPushButton::clicked, this, &qMainFrame::onUnlockButtonClicked);
    locker->addWidget(unlockButton, 0, 2);
    itemLocker->hide();

    buildLanguageMenu();
}

void qMainFrame::buildStatusBar()
{
    leftColumn = 0;
    leftGrid = new QGridLayout(itemStatusLeft);
    leftGrid->setContentsMargins(10, 0, 0, 0);
    leftGrid->setSpacing(6);
    linkIcon = new QLabel(itemStatusLeft);
    setBackgroundFromPixmap(linkIcon, resourceText(103), true);
    leftGrid->addWidget(linkIcon, 0, leftColumn++);
    trafficIcon = new QLabel(itemStatusLeft);
    // Loaded once: the indicator flashes with every frame received.
    trafficLit = QPixmap(resourceText(104));
    trafficDark = QPixmap(resourceText(105));
    setBackgroundFromPixmap(trafficIcon, trafficDark, true);
    leftGrid->addWidget(trafficIcon, 0, leftColumn++);
    trafficIdle = 1;
    trafficTimer = new QTimer(this);
    trafficTimer->setSingleShot(true);
    trafficTimer->setInterval(kTrafficFlashMs);
    connect(trafficTimer, &QTimer::timeout, this, &qMainFrame::_shutCommunitcation);

    midColumn = 0;
    midGrid = new QGridLayout(itemStatusMid);
    midGrid->setContentsMargins(10, 0, 0, 0);
    midGrid->setSpacing(10);
    modeCaption = whiteLabel(tr("MODE:"), itemStatusMid, true);
    midGrid->addWidget(modeCaption, 0, midColumn++);
    modeValue = whiteLabel(QStringLiteral("--"), itemStatusMid, false);
    modeValue->setFixedWidth(70);
    midGrid->addWidget(modeValue, 0, midColumn++);
    outputCaption = whiteLabel(tr("MC OUTPUT:"), itemStatusMid, true);
    midGrid->addWidget(outputCaption, 0, midColumn++);
    outputValue = whiteLabel(QStringLiteral("--"), itemStatusMid, false);
    midGrid->addWidget(outputValue, 0, midColumn++);
    versionWarning = new QLabel(tr("Version mismatch"), itemStatusMid);
    versionWarning->setStyleSheet(QStringLiteral("padding-left:35px;color:yellow;"));
    QFont warningFont = versionWarning->font();
    warningFont.setBold(true);
    warningFont.setItalic(true);
    versionWarning->setFont(warningFont);
    versionWarning->hide();
    midGrid->addWidget(versionWarning, 0, midColumn++);

    rightColumn = 0;
    rightGrid = new QGridLayout(itemStatusRight);
    rightGrid->setContentsMargins(0, 0, 10, 0);
    rightGrid->setSpacing(6);
    errorButton = new QPushButton(itemStatusRight);
    errorButton->setFlat(true);
    errorButton->setFocusPolicy(Qt::NoFocus);
    errorButton->setAttribute(Qt::WA_TranslucentBackground);
    errorButton->setToolTip(tr("Click here for details"));
    errorButton->setIconSize(QSize(24, 24));
    errorButton->hide();
    connect(errorButton, &QPushButton::clicked, this, &qMainFrame::onErrorButtonClicked);
    rightGrid->addWidget(errorButton, 0, rightColumn++);

    heartbeatTimer = new QTimer(this);
    connect(heartbeatTimer, &QTimer::timeout, this, &qMainFrame::_porcessheardbeat);
}

void qMainFrame::_changeConnection(bool up)
{
    setBackgroundFromPixmap(linkIcon, resourceText(up ? 102 : 103), true);
    if (up) {
        beatCount = 0;
        heartbeatTimer->start(kHeartbeatMs);
        _loadAllParameters();
        return;
    }
    if (!uploadRunning()) {
        navigationEnabled = true;
        outputValue->setText(QStringLiteral("--"));
    }
    modeValue->setText(QStringLiteral("--"));
    versionWarning->hide();
    errorButton->hide();
    itemLocker->hide();
    // The error pop-up never outlives the link it reports on.
    messageWin->hide();
    errorHtml.clear();
    shownErrorText.clear();
    if (DataUploader* web = DataUploader::instance())
        web->resetReplyFlags();
    closeChannelMapDialog();
    heartbeatTimer->stop();

    // The status word clears, so the error list and the lock row start empty after a reconnection.
    opu::QCommandTable* table = opu::QCommandTable::instance();
    const int size = table ? table->sizeOf(std::string(StatusWord::kName)) : -1;
    if (size > 0) {
        const std::vector<std::uint8_t> zeros(static_cast<std::size_t>(size), 0);
        opu::GlobalDataCache::instance()->setValue(StatusWord::kName, rawBytes, size, zeros.data());
    } else {
        shellIndex(StatusWord::kName); // logs the missing row once
    }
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
    qCmdManager* manager = qCmdManager::instance();
    if (manager == nullptr)
        return;
    manager->readAllCmd();
    // The status push names its three parameters; without them it would stream index 0xFFFF.
    const bool pushable = shellIndex(kModeName) != opu::QCommandTable::kInvalidIndex &&
                          shellIndex(kMotorName) != opu::QCommandTable::kInvalidIndex &&
                          shellIndex(StatusWord::kName) != opu::QCommandTable::kInvalidIndex;
    if (pushable)
        manager->setStatusPush(true);
    if (qTabPage* shown = page(currentPage))
        shown->enterPage();
}

void qMainFrame::_porcessheardbeat()
{
    ++beatCount;
    qConnector* connector = qConnector::instance();
    if (connector != nullptr && beatCount <= 6) {
        static const unsigned char kQueried[] = {11, 11, 2, 2, 1, 1};
        connector->queryDeviceInfo(kQueried[beatCount - 1], 0);
    }
    if (updater->isVisible() && qAppModel::instance()->appState() != qAppModel::Upgrading)
        updater->refreshVersionInfo();
    if ((loaderMask() & (opu::kLoaderMaskMain | opu::kLoaderMaskLed)) == 0)
        blinkIndicators();
    opu::QCommandTable* table = opu::QCommandTable::instance();
    qCmdManager* manager = qCmdManager::instance();
    if (table == nullptr || manager == nullptr || table->isLoading())
        return;
    const unsigned short watchdog = shellIndex(kWatchdogName);
    const unsigned short motorLock = shellIndex(kMotorLockName);
    // A name the table lacks is left out: index 0xFFFF never reaches the controller.
    std::vector<WriteItem> items{WriteItem::of(watchdog, kWatchdogValue), WriteItem::of(motorLock, kWatchdogValue)};
    std::erase_if(items, [](const WriteItem& item) { return item.index == opu::QCommandTable::kInvalidIndex; });
    if (!items.empty())
        manager->writeCmds(items);
}

void qMainFrame::blinkIndicators()
{
    if (!itemLocker->isHidden()) {
        lockBlink = !lockBlink;
        const QString normal = lockBlink ? QStringLiteral(":/res/locked3.png") : QStringLiteral(":/res/locked.png");
        unlockButton->setStyleSheet(QString::fromLatin1(kLockedSheet).arg(normal));
        lockLabel->setVisible(lockBlink);
    } else {
        lockLabel->hide();
    }

    if (!buildErrorList()) {
        errorButton->hide();
        messageWin->hide();
        errorHtml.clear();
        // A later error opens the pop-up again, even one with the same text.
        shownErrorText.clear();
        return;
    }
    errorButton->setIcon(QIcon(warningBlink ? QStringLiteral(":/res/warning.png")
                                            : QStringLiteral(":/res/warning_2.png")));
    errorButton->show();
    warningBlink = !warningBlink;
    // Any change of the list's text reaches the pop-up, not only a change of its length.
    if (errorHtml != shownErrorText) {
        shownErrorText = errorHtml;
        emit showErrorMessage();
    }
}

void qMainFrame::_dataTransfer(bool)
{
    if (!trafficIdle)
        return;
    setBackgroundFromPixmap(trafficIcon, trafficLit, false);
    trafficTimer->start();
    trafficIdle = 0;
}

void qMainFrame::_shutCommunitcation()
{
    setBackgroundFromPixmap(trafficIcon, trafficDark, false);
    trafficIdle = 1;
}

void qMainFrame::onUpdateUI(int index)
{
    if (index < 0 || index == opu::QCommandTable::kInvalidIndex)
        return;
    opu::GlobalDataCache* cache = opu::GlobalDataCache::instance();
    if (index == shellIndex(kModeName)) {
        static const char* const kModes[] = {QT_TR_NOOP("Manual"), QT_TR_NOOP("Atti."), QT_TR_NOOP("GPS Atti."),
                                             QT_TR_NOOP("GPS Cruise"), QT_TR_NOOP("Navigation")};
        const std::int64_t mode = cache->value(kModeName).toInt64() & 0xFF;
        modeValue->setText(mode >= 0 && mode <= 4 ? tr(kModes[mode]) : tr("Error"));
        return;
    }
    if (index == shellIndex(kMotorName)) {
        const bool on = (cache->value(kMotorName).toInt64() & 0xFF) != 0;
        outputValue->setText(on ? tr("ON") : tr("OFF"));
        restyle(outputValue, on ? QStringLiteral("color:red;") : QStringLiteral("color:rgb(0, 255, 64)"));
        restyle(outputCaption, on ? QStringLiteral("color:red") : QStringLiteral("color:rgb(0, 255, 64)"));
        return;
    }
    if (index == shellIndex(StatusWord::kName)) {
        const StatusWord word = StatusWord::fromCache();
        const qResources* resources = qResources::instance();
        for (int k = 0; k < 4; ++k) {
            if (SliderStyle* style = resources ? resources->sliderStyle(181 + k) : nullptr)
                style->setCentered(word.bit(kFirstStickBit + k));
        }
        itemLocker->setVisible(word.bit(kLockedBit));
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
    const int device = int((opu::GlobalDataCache::instance()->deviceInfo(1).firmwareVersion() >> 8) & 0xFF);
    const int application = int((GlobalCfg::instance()->version >> 8) & 0xFF);
    debugPrint(2, "UIEX", "Version Check ,APP = %d,Device = %d", application, device);
    emit fwVersionCheck(application - device);
}

void qMainFrame::onFwVersionCheck(int difference)
{
    if (difference == 0) {
        navigationEnabled = true;
        versionWarning->hide();
        return;
    }
    versionWarning->show();
    navigationEnabled = false;
    focusPage(upgradePageIndex);
    if (difference > 0)
        showTipText(tr("Main controller firmware mis-match, please update you firmware!"), 1, kTipMs);
    else
        showTipText(tr("Main controller firmware mis-match, your application need update!"), 1, kTipMs);
}

void qMainFrame::onUnlockButtonClicked()
{
    const int answer = prompt::show(prompt::Icon::Warning, this, QStringLiteral("Warnings"), resourceText(190),
                                    {QStringLiteral("Confirm"), QStringLiteral("No")}, 1, 1);
    if (answer != 0)
        return;
    qCmdManager* manager = qCmdManager::instance();
    const unsigned short index = shellIndex(kLockedName);
    if (manager == nullptr || index == opu::QCommandTable::kInvalidIndex)
        return;
    const std::uint8_t unlocked = 0;
    manager->writeCmd(index, &unlocked);
}

void qMainFrame::onCmdTableError(int) {}
