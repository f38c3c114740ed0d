#include "app/main_frame.h"

#include "core/app_model.h"
#include "app/channel_map_seam.h"
#include "params/command_manager.h"
#include "params/command_table.h"
#include "dialogs/config_mgr.h"
#include "link/connector.h"
#include "link/console_log.h"
#include "web/data_uploader.h"
#include "widgets/image_button.h"
#include "web/login.h"
#include "ui/main_window_ref.h"
#include "app/message_win.h"
#include "web/newsletter.h"
#include "widgets/page_button.h"
#include "core/prompt.h"
#include "ui/resources_table.h"
#include "app/shutdown.h"
#include "web/software_updater.h"
#include "pages/framework/tab_page.h"
#include "upgrade/updater.h"
#include "ui/widget_background.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QGridLayout>
#include <QIcon>
#include <QMouseEvent>
#include <QPropertyAnimation>

namespace {

constexpr int kAnimationMs = 200;

QString resourceText(int slot)
{
    const qResources* resources = qResources::instance();
    return resources ? resources->text(slot) : QString();
}

} // namespace

qMainFrame::qMainFrame(QWidget* parent)
    : qMainFrameBase(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint |
                                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    setupUi(this);
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    verticalLayout->setSpacing(0);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    setMainWindowWidget(this);

    language = qAppModel::instance()->value("language");

    DataUploader* web = DataUploader::instance();
    login = new qLogin(this);
    if (web)
        connect(web, &DataUploader::serverAddressStatus, this, &qMainFrame::doAutoLogin);

    updater = new qUpdater(this);
    if (qConnector* connector = qConnector::instance(); connector && connector->io())
        connector->io()->addListener(updater);

    softwareUpdater = new qSoftwareUpdater(this);
    newsWindow = new newsletter(this);
    if (web) {
        connect(web, &DataUploader::showNewsLetter, this,
                qOverload<QString, int>(&qMainFrame::onShowNewsLetter));
        connect(web, &DataUploader::currentVersionDisabled, this, &qMainFrame::onSoftwareDisabled);
    }
    if (qCmdManager* manager = qCmdManager::instance())
        connect(manager, &qCmdManager::updateUI, this, &qMainFrame::onUpdateUI);

    applySkin();
    buildLockRow();
    buildNavigator();
    buildPageArea();
    buildStatusBar();
    adjustSize();

    connect(&scrollGroup, &QParallelAnimationGroup::finished, this, &qMainFrame::scrollFinished);
    if (qConnector* connector = qConnector::instance()) {
        connect(connector, &qConnector::connectionChanged, this, &qMainFrame::_changeConnection);
        connect(connector, &qConnector::dataTransfer, this, &qMainFrame::_dataTransfer);
        connect(connector, &qConnector::deviceAbnormal, this, &qMainFrame::enterForceUpgrade);
    }
    connect(this, &qMainFrame::fwVersionCheck, this, &qMainFrame::onFwVersionCheck);
    if (opu::QCommandTable* table = opu::QCommandTable::instance())
        connect(table, &opu::QCommandTable::CmdTableError, this, &qMainFrame::onCmdTableError);

    setWindowIcon(QIcon(resourceText(57)));
    setWindowTitle(resourceText(58));

    messageWin = new qMessageWin(this);
    connect(this, &qMainFrame::showErrorMessage, this, &qMainFrame::onShowErrorMessage);

    channelMapDlg = new ChannelMapDialogHooks;
    if (const ChannelMapDialogFactory& factory = channelMapDialogFactory())
        *channelMapDlg = factory(this);
    configMgr = new qConfigMgr(this);
    errorHtml.clear();
}

qMainFrame::~qMainFrame()
{
    if (mainFrame == this)
        mainFrame = nullptr;
    scrollGroup.stop();
    scrollGroup.clear();
    delete channelMapDlg;
}

void qMainFrame::applySkin()
{
    setBackgroundFromPixmap(bodyLeft, resourceText(93), true);
    setBackgroundFromPixmap(bodyRight, resourceText(94), true);
    setBackgroundFromPixmap(pageTabTop, resourceText(60), true);
    setBackgroundFromPixmap(pageTabContent, resourceText(63), true);
    setBackgroundFromPixmap(pageTabBottom, resourceText(62), true);
    setBackgroundFromPixmap(barStatus, resourceText(95), true);
    setBackgroundFromPixmap(barMenu, resourceText(96), true);
    setBackgroundFromPixmap(itemLogo, resourceText(106), true);

    itemMin->setPixmaps(resourceText(83), resourceText(84), resourceText(85));
    itemMin->setFocusPolicy(Qt::NoFocus);
    itemMin->setToolTip(tr("Minimize"));
    itemExit->setPixmaps(resourceText(86), resourceText(87), resourceText(88));
    itemExit->setFocusPolicy(Qt::NoFocus);
    itemExit->setToolTip(tr("Close"));
}

void qMainFrame::buildNavigator()
{
    scrollUpButton = new qImageButton(pageTabContent);
    scrollUpButton->setPixmaps(resourceText(65), resourceText(66), resourceText(67));
    scrollDownButton = new qImageButton(pageTabContent);
    scrollDownButton->setPixmaps(resourceText(68), resourceText(69), resourceText(70));
    navStrip = new QWidget(pageTabContent);
    navStrip->setObjectName(QStringLiteral("navStrip"));

    auto* grid = new QGridLayout(pageTabContent);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->addWidget(scrollUpButton, 0, 0);
    grid->addWidget(navStrip, 0, 1);
    grid->addWidget(scrollDownButton, 0, 2);

    // The two empty side widgets have no preferred size (-1): each takes one pixel off.
    const int width = barStatus->width() - bodyLeft->width() - bodyRight->width() - scrollUpButton->width() -
                      scrollDownButton->width() - pageTabLeft->sizeHint().width() - pageTabRight->sizeHint().width();
    const QSize strip(width, scrollDownButton->sizeHint().height());
    navStrip->setMinimumSize(strip);
    navStrip->setMaximumSize(strip);

    connect(scrollUpButton, &QAbstractButton::released, this, &qMainFrame::scrollPageUp);
    connect(scrollDownButton, &QAbstractButton::released, this, &qMainFrame::scrollPageDown);
    scrollUpButton->setEnabled(false);
    scrollDownButton->setEnabled(false);
    scrollUpButton->setHoverEnabled(false);
    scrollDownButton->setHoverEnabled(false);
}

void qMainFrame::buildPageArea()
{
    const int width = barStatus->width() - bodyLeft->width() - bodyRight->width();
    const int height = bodyLeft->height() - pageTabButton->sizeHint().height();
    pageCur->setFixedSize(width, height);
    pageRect = QRect(0, 0, width, height);
}

qTabPage* qMainFrame::page(int index) const
{
    return index >= 0 && index < int(pages.size()) ? pages[static_cast<std::size_t>(index)] : nullptr;
}

qPageButton* qMainFrame::navigatorButton(int index) const
{
    return index >= 0 && index < int(navButtons.size()) ? navButtons[static_cast<std::size_t>(index)] : nullptr;
}

void qMainFrame::addPage(qTabPage* page)
{
    if (page == nullptr)
        return;
    const qResources* resources = qResources::instance();
    auto* button = new qPageButton(navStrip, int(navButtons.size()), true);
    connect(button, &qPageButton::click, this, &qMainFrame::focusPage);
    if (resources)
        button->setup(page->pageTitle(), resources->triple(51), resources->triple(77), page->pageIcons());
    const QSize hint = button->sizeHint();
    button->setGeometry(-hint.width(), -hint.height(), hint.width(), hint.height());

    page->setParent(pageCur);
    page->setGeometry(pageRect);
    page->hide();
    navButtons.push_back(button);
    pages.push_back(page);

    if (pagesPerScreen == 0) {
        // The strip holds at least one button, also when a button's image failed to load.
        pagesPerScreen = buttonsPerScreen(navStrip->width(), hint.width());
        buttonSize = hint;
    }
    lastScreen = ::lastScreenIndex(int(navButtons.size()), pagesPerScreen);
}

QRect qMainFrame::navigatorSlot(int n) const
{
    return QRect(n * buttonSize.width(), 0, buttonSize.width(), buttonSize.height());
}

void qMainFrame::layoutNavigator()
{
    const int first = currentScreen * pagesPerScreen;
    const int end = std::min(first + pagesPerScreen, int(navButtons.size()));
    for (int i = first; i < end; ++i) {
        navButtons[static_cast<std::size_t>(i)]->setGeometry(navigatorSlot(i - first));
        navButtons[static_cast<std::size_t>(i)]->show();
    }
    scrollFinished();
}

void qMainFrame::slideScreen(int first, const QRect& off, bool inward)
{
    const int count = int(navButtons.size());
    for (int n = 0; n < pagesPerScreen && first + n >= 0 && first + n < count; ++n) {
        qPageButton* button = navButtons[static_cast<std::size_t>(first + n)];
        if (!inward)
            button->clearFocus();
        auto* animation = new QPropertyAnimation(button, "geometry");
        animation->setDuration(kAnimationMs);
        animation->setStartValue(inward ? off : navigatorSlot(n));
        animation->setEndValue(inward ? navigatorSlot(n) : off);
        scrollGroup.addAnimation(animation);
    }
}

void qMainFrame::scrollPageDown()
{
    const QRect off(-buttonSize.width(), (pageTabContent->height() + buttonSize.height()) / 2, buttonSize.width(),
                    buttonSize.height());
    const int first = currentScreen * pagesPerScreen;
    slideScreen(first, off, false);
    slideScreen(first + pagesPerScreen, off, true);
    scrollGroup.start();
    scrollDownButton->setEnabled(false);
    ++currentScreen;
}

void qMainFrame::scrollPageUp()
{
    const QRect off((pageTabContent->width() + buttonSize.width()) / 2, -buttonSize.height(), buttonSize.width(),
                    buttonSize.height());
    const int first = currentScreen * pagesPerScreen;
    slideScreen(first, off, false);
    slideScreen(first - pagesPerScreen, off, true);
    scrollGroup.start();
    scrollUpButton->setEnabled(false);
    --currentScreen;
}

void qMainFrame::scrollFinished()
{
    if (currentScreen > 0) {
        scrollUpButton->setEnabled(true);
        scrollUpButton->setHoverEnabled(true);
    }
    if (currentScreen < lastScreen) {
        scrollDownButton->setEnabled(true);
        scrollDownButton->setHoverEnabled(true);
    }
    scrollGroup.clear();
}

void qMainFrame::focusPage(int index)
{
    if (index < 0 || index >= int(pages.size()) || index == currentPage)
        return;
    for (std::size_t i = 0; i < navButtons.size(); ++i)
        navButtons[i]->setFocused(int(i) == index);
    showPage(index);
}

void qMainFrame::showPage(int index)
{
    if (pages.empty())
        return;
    index = std::clamp(index, 0, int(pages.size()) - 1);
    if (qTabPage* old = page(currentPage)) {
        old->leavePage();
        old->hide();
    }
    qTabPage* shown = pages[static_cast<std::size_t>(index)];
    shown->show();
    shown->enterPage();
    shown->setFocus();
    currentPage = index;
}

void qMainFrame::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (barMenu->geometry().contains(at) || barStatus->geometry().contains(at)) {
        dragging = true;
        dragOffset = at;
    }
    QWidget::mousePressEvent(event);
}

void qMainFrame::mouseMoveEvent(QMouseEvent* event)
{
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
    if (connector == nullptr || !connector->isConnected()) {
        prompt::show(prompt::Icon::Critical, mainFrame, tr("Error"), resourceText(189), {tr("Ok")});
        return;
    }
    if (channelMapDlg->dialog == nullptr) {
        debugPrint(3, "UIEX", "No channel map dialog in this build");
        return;
    }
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

void qMainFrame::showConfigManager(bool exportMode)
{
    centerWidget(configMgr);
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
    if (qTabPage* shown = page(currentPage))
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
