/*
 * Assembles the frameless main window and connects its parts to the link, the web client and the
 * parameters. The constructor sets up the form and builds the error list, login, updaters and
 * newsletter. It then applies the skin and builds the language menu, lock row, navigator, page
 * area, status bar and heartbeat before it wires the connector. Each added page gets a navigator
 * button and a place in the page area in the same order, and focusPage moves both by index. The
 * window is dragged by its title and status bars.
 */
#include "app/main_frame.h"

#include "app/channel_map_seam.h"
#include "app/message_win.h"
#include "app/port_open_notice.h"
#include "app/shutdown.h"
#include "app/udev_rule.h"
#include "core/app_model.h"
#include "core/prompt.h"
#include "dialogs/config_mgr.h"
#include "link/connector.h"
#include "link/console_log.h"
#include "pages/framework/tab_page.h"
#include "params/param_access.h"
#include "ui/main_window_ref.h"
#include "ui/resources_table.h"
#include "ui/widget_background.h"
#include "upgrade/updater.h"
#include "web/login.h"
#include "web/newsletter.h"
#include "web/software_updater.h"
#include "web/web_client/data_uploader.h"
#include "widgets/image_button.h"
#include "widgets/page_button.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QIcon>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

qMainFrame::qMainFrame(QWidget* parent)
    : qMainFrameBase(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint |
                                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    setupUi(this);
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    verticalLayout->setSpacing(0);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    setMainWindowWidget(this);

    // Takes the language the loader put in the model, which is en_US when no pack was installed.
    errors = std::make_unique<ErrorList>(qAppModel::instance()->value("language"));

    DataUploader* web = DataUploader::instance();
    login = new qLogin(this);
    // The web client may be absent; then no login is posted again, and no newsletter or disable
    // notice arrives.
    if (web) {
        // The client posts the login again through it when the service says the login expired.
        web->setLoginDialog(login);
        connect(web, &DataUploader::serverAddressStatus, this, &qMainFrame::doAutoLogin);
    }

    updater = new qUpdater(this);
    // The firmware updater hears the link's traffic only when a connector and its io exist at
    // construction.
    if (qConnector* connector = qConnector::instance(); connector && connector->io())
        connector->io()->addListener(updater);

    softwareUpdater = new qSoftwareUpdater(this);
    newsWindow = new newsletter(this);
    if (web) {
        connect(web, &DataUploader::showNewsLetter, this, qOverload<QString, int>(&qMainFrame::onShowNewsLetter));
        connect(web, &DataUploader::currentVersionDisabled, this, &qMainFrame::onSoftwareDisabled);
    }
    // Each parameter value that arrives refreshes the window through onUpdateUI with its index.
    params::onValueArrived(this, [this](int index) { onUpdateUI(index); });

    // The skin and the parts come before adjustSize, which sizes the window to them.
    applySkin();
    buildParts();
    adjustSize();

    if (qConnector* connector = qConnector::instance()) {
        connect(connector, &qConnector::connectionChanged, this, &qMainFrame::_changeConnection);
        // Direct: from the listener thread the flash joins the frame's other work for the GUI thread (see below).
        connect(connector, &qConnector::dataTransfer, this, &qMainFrame::_dataTransfer, Qt::DirectConnection);
        connect(connector, &qConnector::deviceAbnormal, this, &qMainFrame::enterForceUpgrade);
        (new PortOpenNotice(this, udevrule::installedPaths()))->watch(connector);
    }
    // fwVersionCheck is both emitted and handled by this window.
    connect(this, &qMainFrame::fwVersionCheck, this, &qMainFrame::onFwVersionCheck);

    setWindowIcon(QIcon(resourceText(res::AppIcon)));
    setWindowTitle(resourceText(res::AppTitle));

    messageWin = new qMessageWin(this);
    connect(this, &qMainFrame::showErrorMessage, this, &qMainFrame::onShowErrorMessage);

    // The hooks are always allocated, so later calls test only their members. When the factory is
    // empty or gives no dialog, the dialog stays null and showChannelMapDialog logs instead.
    channelMapDlg = new ChannelMapDialogHooks;
    if (const ChannelMapDialogFactory& factory = channelMapDialogFactory())
        *channelMapDlg = factory(this);
    configMgr = new qConfigMgr(this);
}

qMainFrame::~qMainFrame()
{
    // Clears the global window pointer only while it still names this window.
    if (mainFrame == this)
        mainFrame = nullptr;
    // A slide cut short ends while the window is whole.
    navigator->slide().stop();
    // channelMapDlg is owned here, not by the widget tree.
    delete channelMapDlg;
}

void qMainFrame::applySkin()
{
    setBackgroundFromPixmap(bodyLeft, resourceText(res::BodyLeft), true);
    setBackgroundFromPixmap(bodyRight, resourceText(res::BodyRight), true);
    setBackgroundFromPixmap(pageTabTop, resourceText(res::PageTabBorderTop), true);
    setBackgroundFromPixmap(pageTabContent, resourceText(res::PageTabContent), true);
    setBackgroundFromPixmap(pageTabBottom, resourceText(res::PageTabBorderBottom), true);
    setBackgroundFromPixmap(barStatus, resourceText(res::StatusBarBackground), true);
    setBackgroundFromPixmap(barMenu, resourceText(res::TitleBarBackground), true);
    setBackgroundFromPixmap(itemLogo, resourceText(res::Logo), true);

    // Each button takes three consecutive resources, starting at its base entry.
    itemMin->setPixmaps(resourceText(res::MinimizeButton), resourceText(res::MinimizeButton + 1),
                        resourceText(res::MinimizeButton + 2));
    itemMin->setFocusPolicy(Qt::NoFocus);
    itemMin->setToolTip(tr("Minimize"));
    itemExit->setPixmaps(resourceText(res::ExitButton), resourceText(res::ExitButton + 1),
                         resourceText(res::ExitButton + 2));
    itemExit->setFocusPolicy(Qt::NoFocus);
    itemExit->setToolTip(tr("Close"));
}

void qMainFrame::buildParts()
{
    languageMenu = std::make_unique<LanguageMenu>(itemMenus);
    // Only the actions present at build time are connected; the menu fills once, in its
    // constructor.
    for (QAction* action : languageMenu->actions())
        connect(action, &QAction::triggered, this, &qMainFrame::OnLanguageItemChanged);
    lockRow = std::make_unique<LockRow>(itemLocker);
    connect(lockRow->unlockButton(), &QPushButton::clicked, this, &qMainFrame::onUnlockButtonClicked);

    // The two empty side widgets of the tab bar have no preferred size (-1): each takes one pixel off.
    const int pageWidth = barStatus->width() - bodyLeft->width() - bodyRight->width();
    navigator = std::make_unique<NavigatorStrip>(pageTabContent, pageWidth - pageTabLeft->sizeHint().width() -
                                                                     pageTabRight->sizeHint().width());
    connect(navigator->scrollUpButton(), &QAbstractButton::released, this, &qMainFrame::scrollPageUp);
    connect(navigator->scrollDownButton(), &QAbstractButton::released, this, &qMainFrame::scrollPageDown);
    connect(&navigator->slide(), &QParallelAnimationGroup::finished, this, &qMainFrame::scrollFinished);

    // The page area is as wide as the body between the sides and as tall as the left body less the
    // tab button's height.
    pageArea = std::make_unique<PageArea>(pageCur,
                                          QSize(pageWidth, bodyLeft->height() - pageTabButton->sizeHint().height()));

    statusBar = std::make_unique<StatusBar>(itemStatusLeft, itemStatusMid, itemStatusRight);
    connect(statusBar->trafficTimer(), &QTimer::timeout, this, &qMainFrame::_shutCommunitcation);
    connect(statusBar->errorButton(), &QPushButton::clicked, this, &qMainFrame::onErrorButtonClicked);
    heart = std::make_unique<Heartbeat>(this);
    connect(heart->timer(), &QTimer::timeout, this, &qMainFrame::_porcessheardbeat);
}

void qMainFrame::addPage(qTabPage* page)
{
    // Returns before either add, so button and page indices stay aligned.
    if (page == nullptr)
        return;
    qPageButton* button = navigator->addButton(page->pageTitle(), page->pageIcons());
    connect(button, &qPageButton::click, this, &qMainFrame::focusPage);
    pageArea->add(page);
}

void qMainFrame::layoutNavigator()
{
    navigator->layout();
}

void qMainFrame::scrollPageDown()
{
    navigator->scrollDown();
}

void qMainFrame::scrollPageUp()
{
    navigator->scrollUp();
}

void qMainFrame::scrollFinished()
{
    navigator->slideFinished();
}

void qMainFrame::focusPage(int index)
{
    // Out-of-range indices and the page already shown are ignored, so a second click on the
    // current button does nothing.
    if (index < 0 || index >= pageArea->count() || index == pageArea->currentIndex())
        return;
    navigator->setFocused(index);
    showPage(index);
}

void qMainFrame::showPage(int index)
{
    pageArea->show(index);
}

void qMainFrame::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    // Only a press on the title or status bar starts a drag; dragOffset is the press point within
    // the window.
    if (barMenu->geometry().contains(at) || barStatus->geometry().contains(at)) {
        dragging = true;
        dragOffset = at;
    }
    QWidget::mousePressEvent(event);
}

void qMainFrame::mouseMoveEvent(QMouseEvent* event)
{
    // Moving to the cursor's global position less the offset keeps the grabbed point under the
    // cursor.
    if (dragging)
        move(event->globalPosition().toPoint() - dragOffset);
    QWidget::mouseMoveEvent(event);
}

void qMainFrame::mouseReleaseEvent(QMouseEvent* event)
{
    dragging = false;
    QWidget::mouseReleaseEvent(event);
}

void qMainFrame::centerWidget(QWidget* w)
{
    if (w != nullptr)
        centerOnMainWindow(w);
}

void qMainFrame::showChannelMapDialog()
{
    const qConnector* connector = qConnector::instance();
    // Without a connection the dialog is not opened, and the user is told why.
    if (connector == nullptr || !connector->isConnected()) {
        prompt::show(prompt::Icon::Critical, mainFrame, tr("Error"), resourceText(res::NotConnectedText), {tr("Ok")});
        return;
    }
    // A build without the dialog logs and returns before any hook runs.
    if (channelMapDlg->dialog == nullptr) {
        debugPrint(3, "UIEX", "No channel map dialog in this build");
        return;
    }
    // enter and leave are optional and run around the modal exec, whichever way the dialog closes.
    if (channelMapDlg->enter)
        channelMapDlg->enter();
    centerWidget(channelMapDlg->dialog);
    channelMapDlg->dialog->exec();
    if (channelMapDlg->leave)
        channelMapDlg->leave();
}

void qMainFrame::closeChannelMapDialog()
{
    if (channelMapDlg->dialog != nullptr)
        channelMapDlg->dialog->close();
}

bool qMainFrame::firmwareUpdaterVisible() const
{
    return updater->isVisible();
}

void qMainFrame::runFirmwareUpdater(int moduleId)
{
    updater->runModal(moduleId);
}

void qMainFrame::showConfigManager(bool exportMode)
{
    centerWidget(configMgr);
    // Both modes get an empty path.
    if (exportMode)
        configMgr->showExport(QString());
    else
        configMgr->showImport(QString());
}

void qMainFrame::notifyNavigatorDisabled()
{
    emit s_navigator_disabled();
}

void qMainFrame::quitApplication(int)
{
    // The threads stop in their order first; then every event loop, modal ones included, ends and start-up's
    // teardown returns 0.
    stopLinkThreads();
    QCoreApplication::exit(0);
}

void qMainFrame::logSizes()
{
    debugPrint(6, "UIEX", "Size Title %4d,%4d", barMenu->width(), barMenu->height());
    debugPrint(6, "UIEX", "Size body %4d,%4d", body->width(), body->height());
    debugPrint(6, "UIEX", "Size status %4d,%4d", barStatus->width(), barStatus->height());
    debugPrint(6, "UIEX", "Size menus %4d,%4d", itemMenus->width(), itemMenus->height());
}

void qMainFrame::closeEvent(QCloseEvent* event)
{
    // The page on screen is left before the link closes, and the close is always accepted.
    if (qTabPage* shown = pageArea->currentPage())
        shown->leavePage();
    qConnector* connector = qConnector::instance();
    if (connector != nullptr && connector->isConnected() && connector->io() != nullptr)
        connector->io()->close();
    event->accept();
}

void qMainFrame::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange) {
        update();
        // update runs on every activation change; the server configuration is requested only at
        // the first activation.
        if (!activatedOnce && isActiveWindow()) {
            activatedOnce = true;
            if (DataUploader* web = DataUploader::instance())
                web->requestServerConfig();
        }
    }
    QWidget::changeEvent(event);
}

void qMainFrame::QMainFramePosChange(int) {}

void qMainFrame::QMainFrameQueueFinished(bool) {}
