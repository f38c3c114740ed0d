#pragma once

#include "pages/framework/main_frame_base.h"
#include "app/main_frame_form.h"

#include <QParallelAnimationGroup>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <set>
#include <string>
#include <vector>

class QAction;
class QActionGroup;
class QGridLayout;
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

// The program's only top-level window: frameless, dragged by its title or status bar; the navigator with one button
// per page container and the page area that shows one of them; the status bar that watches the controller link
// (link and traffic icons, flight mode, motor state, firmware version warning, error button), the heartbeat that
// feeds the controller's watchdog, the lock row and the language menu in the title bar. It owns the dialogs pages
// open and offers the services they call.
//
// Everything runs on the GUI thread; the connector's and the command manager's signals arrive queued.
class qMainFrame : public qMainFrameBase, public Ui_qMainFrame
{
    Q_OBJECT
public:
    static constexpr int kHeartbeatMs = 500;
    static constexpr int kTrafficFlashMs = 40;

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
    void showTipText(const QString& text, int, int) override;
    void checkFirmwareVersion() override;
    void _loadAllParameters() override;

    // The error list.
    bool buildErrorList();
    int errorHelpFile(const QString& name, QString& title, QString& body) const;
    void blinkIndicators();

    // What tests and the screenshot tool look at.
    int currentPageIndex() const { return currentPage; }
    int pageCount() const { return int(pages.size()); }
    qTabPage* page(int index) const;
    qPageButton* navigatorButton(int index) const;
    int buttonsOnScreen() const { return pagesPerScreen; }
    int lastScreenIndex() const { return lastScreen; }
    qImageButton* navigatorScrollUp() const { return scrollUpButton; }
    qImageButton* navigatorScrollDown() const { return scrollDownButton; }
    const QString& errorText() const { return errorHtml; }
    qMessageWin* messageWindow() const { return messageWin; }
    QPushButton* errorIndicator() const { return errorButton; }
    QLabel* linkIndicator() const { return linkIcon; }
    QLabel* trafficIndicator() const { return trafficIcon; }
    QLabel* modeLabel() const { return modeValue; }
    QLabel* outputLabel() const { return outputValue; }
    QLabel* versionWarningLabel() const { return versionWarning; }
    QLabel* lockLabelWidget() const { return lockLabel; }
    QPushButton* unlockButtonWidget() const { return unlockButton; }
    QPushButton* languageButtonWidget() const { return languageButton; }
    const std::vector<QAction*>& languageMenuActions() const { return languageActions; }
    QTimer* heartbeat() const { return heartbeatTimer; }
    int heartbeats() const { return beatCount; }
    qUpdater* updaterDialog() const { return updater; }
    newsletter* newsWindowDialog() const { return newsWindow; }
    qConfigMgr* configManager() const { return configMgr; }

signals:
    void showErrorMessage();

public slots:
    void onShowErrorMessage();
    void onFwVersionCheck(int difference);
    void onCmdTableError(int error);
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
    void buildNavigator();
    void buildPageArea();
    void buildStatusBar();
    void buildLockRow();
    void buildLanguageMenu();
    // The table index of a name the shell writes; a name the table lacks is logged once and answers 0xFFFF.
    unsigned short shellIndex(const char* name);
    QRect navigatorSlot(int n) const;
    // Slides the buttons of one screen (from `first`) between their slots and `off`, inward or outward.
    void slideScreen(int first, const QRect& off, bool inward);
    void closeChannelMapDialog();

    bool dragging = false;
    QPoint dragOffset;
    qImageButton* scrollUpButton = nullptr;
    qImageButton* scrollDownButton = nullptr;
    int pagesPerScreen = 0;
    int currentScreen = 0;
    int lastScreen = 0;
    std::vector<qPageButton*> navButtons;
    QSize buttonSize;
    QWidget* navStrip = nullptr;
    QParallelAnimationGroup scrollGroup;
    std::vector<qTabPage*> pages;
    int currentPage = -1;
    QRect pageRect;

    // Status bar and lock row.
    QGridLayout* leftGrid = nullptr;
    int leftColumn = 0;
    QLabel* linkIcon = nullptr;
    QLabel* trafficIcon = nullptr;
    QGridLayout* midGrid = nullptr;
    int midColumn = 0;
    QGridLayout* rightGrid = nullptr;
    int rightColumn = 0;
    QTimer* trafficTimer = nullptr;
    int trafficIdle = 1;
    QPixmap trafficLit;
    QPixmap trafficDark;
    QLabel* modeCaption = nullptr;
    QLabel* modeValue = nullptr;
    QLabel* outputCaption = nullptr;
    QLabel* outputValue = nullptr;
    QLabel* versionWarning = nullptr;
    QPushButton* errorButton = nullptr;
    QTimer* heartbeatTimer = nullptr;
    int beatCount = 0;
    QPushButton* languageButton = nullptr;
    QPushButton* unlockButton = nullptr;
    QLabel* lockLabel = nullptr;

    // Error list and language menu.
    std::vector<QAction*> languageActions;
    QActionGroup* languageGroup = nullptr;

    QString language;
    qUpdater* updater = nullptr;
    qSoftwareUpdater* softwareUpdater = nullptr;
    newsletter* newsWindow = nullptr;
    qLogin* login = nullptr;
    qMessageWin* messageWin = nullptr;
    ChannelMapDialogHooks* channelMapDlg = nullptr;
    qConfigMgr* configMgr = nullptr;
    QString errorHtml;

    bool lockBlink = false;
    bool warningBlink = true;
    QString shownErrorText; // the list text the pop-up was last given
    int serverConfigRetries = 0;
    std::set<std::string> missingNames; // names already reported missing from the table
    bool activatedOnce = false;
};
