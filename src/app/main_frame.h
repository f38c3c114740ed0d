#pragma once

#include "app/error_list.h"
#include "app/heartbeat.h"
#include "app/language_menu.h"
#include "app/lock_row.h"
#include "app/navigator_strip.h"
#include "app/page_area.h"
#include "app/status_bar.h"
#include "params/param_access.h"
#include "ui/main_frame_base.h"
#include "ui_main_frame.h"

#include <QPoint>
#include <QString>

#include <memory>
#include <vector>

class QAction;
class QLabel;
class QPushButton;
class QTimer;
class newsletter;
class qConfigMgr;
class qLogin;
class qMessageWin;
class qPageButton;
class qSoftwareUpdater;
class qTabPage;
class qUpdater;
struct ChannelMapDialogHooks;

// The program's only top-level window: frameless, dragged by its title or status bar. It composes the form with its
// parts: the navigator strip and the page area that shows one page container, the status bar that watches the
// controller link, the heartbeat that feeds the controller's watchdog, the lock row and the language menu in the title
// bar, and the error list with its pop-up. It owns the dialogs pages open and offers the services they call; its
// slots are where the link, the command manager and the web client reach it.
//
// Everything runs on the GUI thread; the connector's and the command manager's signals arrive queued.
class qMainFrame : public qMainFrameBase, public Ui_qMainFrame
{
    Q_OBJECT
public:
    static constexpr int kHeartbeatMs = Heartbeat::kIntervalMs;
    static constexpr int kTrafficFlashMs = StatusBar::kTrafficFlashMs;

    explicit qMainFrame(QWidget* parent = nullptr);
    ~qMainFrame() override;

    // Navigation.
    void addPage(qTabPage* page);
    void layoutNavigator();
    void showPage(int index);

    // Services of pages and dialogs.
    void centerWidget(QWidget* w) override;
    void showChannelMapDialog() override;
    void showConfigManager(bool exportMode) override;
    void notifyNavigatorDisabled() override;
    void quitApplication(int) override;
    void logSizes();
    void showLogin() override;
    void showSoftwareUpdater() override;
    bool firmwareUpdaterVisible() const override;
    void runFirmwareUpdater(int moduleId) override;
    void showTipText(const QString& text, int, int) override;
    void checkFirmwareVersion() override;
    void _loadAllParameters() override;
    void restoreDefaultSettings() override;
    qLogin* loginDialog() const override { return login; }
    qSoftwareUpdater* softwareUpdaterDialog() const override { return softwareUpdater; }

    // The error list.
    bool buildErrorList();
    int errorHelpFile(const QString& name, QString& title, QString& text) const;
    void blinkIndicators();

    // What tests and the screenshot tool look at.
    int currentPageIndex() const { return pageArea->currentIndex(); }
    int pageCount() const { return pageArea->count(); }
    qTabPage* page(int index) const { return pageArea->page(index); }
    qPageButton* navigatorButton(int index) const { return navigator->button(index); }
    int buttonsOnScreen() const { return navigator->perScreen(); }
    int lastScreenIndex() const { return navigator->lastScreen(); }
    qImageButton* navigatorScrollUp() const { return navigator->scrollUpButton(); }
    qImageButton* navigatorScrollDown() const { return navigator->scrollDownButton(); }
    const QString& errorText() const { return errors->html(); }
    qMessageWin* messageWindow() const { return messageWin; }
    QPushButton* errorIndicator() const { return statusBar->errorButton(); }
    QLabel* linkIndicator() const { return statusBar->linkIcon(); }
    IndicatorLight* trafficIndicator() const { return statusBar->trafficIcon(); }
    QTimer* trafficFlashTimer() const { return statusBar->trafficTimer(); }
    QLabel* modeLabel() const { return statusBar->modeLabel(); }
    QLabel* outputLabel() const { return statusBar->outputLabel(); }
    QLabel* versionWarningLabel() const { return statusBar->versionWarningLabel(); }
    QLabel* lockLabelWidget() const { return lockRow->notice(); }
    QPushButton* unlockButtonWidget() const { return lockRow->unlockButton(); }
    QPushButton* languageButtonWidget() const { return languageMenu->button(); }
    const std::vector<QAction*>& languageMenuActions() const { return languageMenu->actions(); }
    QTimer* heartbeat() const { return heart->timer(); }
    int heartbeats() const { return heart->count(); }
    qUpdater* updaterDialog() const { return updater; }
    newsletter* newsWindowDialog() const { return newsWindow; }
    qConfigMgr* configManager() const { return configMgr; }

signals:
    void showErrorMessage();

public slots:
    void onShowErrorMessage();
    void onFwVersionCheck(int difference);
    void onUnlockButtonClicked();
    void onUpdateUI(int index);
    void scrollPageUp();
    void scrollPageDown();
    void scrollFinished();
    void focusPage(int index) override;
    void _changeConnection(bool up);
    void _dataTransfer(bool sending);
    void _shutCommunitcation();
    void _porcessheardbeat();
    void enterForceUpgrade(int loaderMask);
    void QMainFramePosChange(int);
    void QMainFrameQueueFinished(bool);
    void onErrorButtonClicked();
    void onShowNewsLetter(QString url, int version);
    void onShowNewsLetter() override;
    void onSoftwareDisabled();
    void OnLanguageItemChanged();
    void doAutoLogin(int status);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applySkin();
    void buildParts();
    // After a read-all: the status push and the shown page's streams.
    void armPushes();
    void closeChannelMapDialog();
    // The parameters onUpdateUI shows: the flight mode, the motor state and the status word, in this order.
    static params::ArrivalWatch shownArrivals();

    bool dragging = false;
    QPoint dragOffset;

    std::unique_ptr<NavigatorStrip> navigator;
    std::unique_ptr<PageArea> pageArea;
    std::unique_ptr<StatusBar> statusBar;
    std::unique_ptr<Heartbeat> heart;
    std::unique_ptr<LockRow> lockRow;
    std::unique_ptr<LanguageMenu> languageMenu;
    std::unique_ptr<ErrorList> errors;
    params::ArrivalWatch statusArrivals = shownArrivals();

    qUpdater* updater = nullptr;
    qSoftwareUpdater* softwareUpdater = nullptr;
    newsletter* newsWindow = nullptr;
    qLogin* login = nullptr;
    qMessageWin* messageWin = nullptr;
    ChannelMapDialogHooks* channelMapDlg = nullptr;
    qConfigMgr* configMgr = nullptr;

    int serverConfigRetries = 0;
    bool activatedOnce = false;
};
