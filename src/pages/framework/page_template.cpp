/*
 * Implements the page template. The constructor builds the frame layouts, then the scroll buttons
 * for some pages, the tip and tick timers, and a callback for arriving parameter values. Entering
 * starts the tick and drives the page's bindings by their entry mode before the derived hooks run.
 * Ticks do work only while the connector reports a link. Help and tip files are resolved by key
 * and language, and the last loaded help key is one file-wide string shared by all pages.
 */
#include "pages/framework/page_template.h"

#include "core/app_dirs.h"
#include "core/app_model.h"
#include "link/connector.h"
#include "link/console_log.h"
#include "pages/framework/frame_widget.h"
#include "params/param_access.h"
#include "ui/allowed_page.h"
#include "ui/doc_file.h"
#include "ui/html_helper.h"
#include "ui/main_frame_base.h"
#include "ui/page_links.h"
#include "ui/resources_table.h"
#include "ui/web_view.h"
#include "ui/widget_background.h"
#include "widgets/image_button.h"
#include "widgets/tip_label.h"
#include "widgets/zud_spin_box.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QSet>
#include <QStackedWidget>
#include <QStyleOption>
#include <QTextStream>
#include <QTimer>
#include <QVBoxLayout>

// Cleared by the destructor when it still points at the page being destroyed.
qPageTemplate* basicPageBase = nullptr;

namespace {

// One value for all pages: showHtmlHelp skips a key equal to it, whichever page loaded that key.
QString s_lastHelpKey;

// Only ids 19 and 21 get the image border.
bool hasBorder(int pageId)
{
    return pageId == PageId::BasicPageBase || pageId == PageId::AdvancedPageBase;
}

// The text of a tip file as the tip label shows it, or nothing when it is no regular file of a tip's size. The tip
// label shows plain text only: a tip written as rich text shows its words (nothing it names is read). Each refused
// or rich file is logged once, not at every hover.
QString readTip(const QString& path)
{
    // One set for the whole run, shared by both log messages, so each path is logged once whatever
    // the reason.
    static QSet<QString> logged;
    QByteArray bytes;
    QString why;
    if (!docfile::read(path, docfile::kMaxBytes, bytes, why)) {
        if (!logged.contains(path)) {
            logged.insert(path);
            debugPrint(3, "Help", "Tip not shown (%s): %s", why.toUtf8().constData(), path.toLocal8Bit().constData());
        }
        return QString();
    }
    // Text mode turns CRLF line ends into plain newlines while reading.
    QTextStream in(bytes, QIODevice::ReadOnly | QIODevice::Text);
    const QString text = in.readAll();
    if (Qt::mightBeRichText(text) && !logged.contains(path)) {
        logged.insert(path);
        debugPrint(3, "Help", "Tip shown as plain text (it is rich text): %s", path.toLocal8Bit().constData());
    }
    return allowedpage::plainText(text);
}

} // namespace

qPageTemplate::qPageTemplate(QWidget* parent, int width, int flag, int id)
    : qTabPage(parent)
    , pageId(id)
{
    docDir = QStringLiteral("doc");
    language = qAppModel::instance()->value("language");
    // Gaps the frame leaves show the window colour, not whatever lies beneath the page.
    setAutoFillBackground(true);

    // The order below matters: buildFrame fills contentRow and mainLayout and paints tabBarBorder,
    // so all of them must exist first.
    mainLayout = new QVBoxLayout(this);
    mainLayout->setSpacing(0);
    mainLayout->setContentsMargins(0, 0, 0, 0);

    tabGrid = new QGridLayout;
    tabGrid->setSpacing(0);
    tabBar = new qFrameWidget(this);
    tabBarBorder = new qFrameWidget(this);
    tabGrid->addWidget(tabBar, 0, 0);
    tabGrid->addWidget(tabBarBorder, 1, 0);
    mainLayout->addLayout(tabGrid);

    contentRow = new QHBoxLayout;
    contentRow->setSpacing(0);
    contentRow->setContentsMargins(-1, -1, -1, 0); // the style's margins but at the bottom
    mainLayout->addLayout(contentRow);

    buildFrame(width, flag);

    tipTimer = new QTimer(this);
    tipTimer->setSingleShot(true);
    connect(tipTimer, &QTimer::timeout, this, &qPageTemplate::onTipsNeedHide);
    connect(&scrollGroup, &QParallelAnimationGroup::finished, this, &qPageTemplate::scrollFinished);

    // Scroll buttons need pageCur and helpWidth from buildFrame. For example, id 0 with width 0
    // gets none, while id 18 gets them.
    if (pageId > 13 || width != 0)
        buildScrollButtons();

    // Created idle; enterPage starts it at 100 ms.
    tick = new QTimer(this);
    connect(tick, &QTimer::timeout, this, &qPageTemplate::doPageTick);

    // Every arriving parameter index reaches showArrived, which runs whether or not the page is
    // entered.
    params::onValueArrived(this, [this](int index) { showArrived(index); });
}

qPageTemplate::~qPageTemplate()
{
    if (basicPageBase == this)
        basicPageBase = nullptr;
    // clear deletes the group's animations here, while the page's widgets still exist.
    scrollGroup.stop();
    scrollGroup.clear();
}

void qPageTemplate::buildFrame(int width, int flag)
{
    helpWidth = width;
    contentRow->setObjectName(QStringLiteral("content"));
    pageCur = new qFrameWidget(this);
    pageCur->setObjectName(QStringLiteral("pageCur"));
    auto* view = new qTextWebView(this);
    view->setObjectName(QStringLiteral("HelpView"));
    view->load(QUrl(QStringLiteral("about:blank")));
    helpView = view;

    // Content row order: left border, then help pane and page area in the order set by flag, then
    // right border. The bottom border goes below the whole row in mainLayout.
    const bool border = hasBorder(pageId);
    if (border) {
        auto* left = new qFrameWidget(this);
        left->setObjectName(QStringLiteral("borderLeft"));
        setBackgroundFromPixmap(left, resourceText(res::SubpageBorderLeft), true);
        contentRow->addWidget(left);
    }
    if (flag == 0) {
        contentRow->addWidget(helpView);
        contentRow->addWidget(pageCur);
    } else {
        contentRow->addWidget(pageCur);
        contentRow->addWidget(helpView);
    }
    if (border) {
        auto* right = new qFrameWidget(this);
        right->setObjectName(QStringLiteral("borderRight"));
        setBackgroundFromPixmap(right, resourceText(res::SubpageBorderRight), true);
        contentRow->addWidget(right);
        auto* bottom = new qFrameWidget(this);
        bottom->setObjectName(QStringLiteral("borderBottom"));
        setBackgroundFromPixmap(bottom, resourceText(res::SubpageBorderBottom), true);
        mainLayout->addWidget(bottom);
        setBackgroundFromPixmap(tabBarBorder, resourceText(res::SubpageBorderTop), true);
    }

    // The pane's height comes from the left border image even on pages without a border. Equal
    // minimum and maximum fix its size.
    const QSize paneSize(helpWidth, QPixmap(resourceText(res::SubpageBorderLeft)).height());
    helpView->setMinimumSize(paneSize);
    helpView->setMaximumSize(paneSize);
    helpView->resize(paneSize);
    adjustSize();
    // The help view never takes keyboard focus, so the focus stays in the page.
    helpView->setFocusPolicy(Qt::NoFocus);
    connect(helpView, &qWebView::linkClicked, this, &qPageTemplate::onOpenUrl);
}

void qPageTemplate::buildScrollButtons()
{
    scrollUpButton = new qImageButton(tabBar);
    scrollDownButton = new qImageButton(tabBar);
    auto* grid = new QGridLayout(tabBar);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    tabArea = new qFrameWidget(tabBar);

    // Each button takes three consecutive resource slots starting at its base slot.
    scrollUpButton->setPixmaps(resourceText(res::SubpageScrollUpButton), resourceText(res::SubpageScrollUpButton + 1),
                               resourceText(res::SubpageScrollUpButton + 2));
    scrollDownButton->setPixmaps(resourceText(res::SubpageScrollDownButton),
                                 resourceText(res::SubpageScrollDownButton + 1),
                                 resourceText(res::SubpageScrollDownButton + 2));
    scrollUpButton->setFocusPolicy(Qt::NoFocus);
    scrollDownButton->setFocusPolicy(Qt::NoFocus);
    connect(scrollUpButton, &QAbstractButton::released, this, &qPageTemplate::scrollPageUp);
    connect(scrollDownButton, &QAbstractButton::released, this, &qPageTemplate::scrollPageDown);

    setBackgroundFromPixmap(tabBar, resourceText(res::SubpageTabBarBackground), true);
    // The tab strip gets whatever width the tab bar has at this point, minus both buttons.
    tabArea->setFixedSize(tabBar->width() - scrollUpButton->width() - scrollDownButton->width(),
                          scrollDownButton->sizeHint().height());
    grid->addWidget(scrollUpButton, 0, 0);
    grid->addWidget(tabArea, 0, 1);
    grid->addWidget(scrollDownButton, 0, 2);

    scrollUpButton->setEnabled(false);
    scrollDownButton->setEnabled(false);
    scrollUpButton->setHoverEnabled(false);
    scrollDownButton->setHoverEnabled(false);

    // For example, with a 30-pixel button and a 5-pixel border, the tab row is 30 + 2 × 5 = 40.
    // Ids above 14 keep 448 pixels, and the others get 448 − 40 = 408.
    const int width = tabBar->width() - helpWidth;
    const int tabRow = scrollDownButton->sizeHint().height() + 2 * tabBarBorder->sizeHint().height();
    const int height = pageId > 14 ? 448 : 448 - tabRow;
    pageCur->setFixedSize(width, height);
    pageRect = QRect(0, 0, width, height);
    // Pages that build scroll buttons start with their tab bar hidden.
    tabBar->hide();
}

void qPageTemplate::paintEvent(QPaintEvent*)
{
    // Lets the page's own style sheet paint its background, as it would for a plain widget.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

void qPageTemplate::setPageInfo(const PageInfo& info)
{
    title = info.title;
    icons = info.icons;
    // The help key becomes whatsThis, and tipText later uses a sub-page's whatsThis as its tip
    // folder.
    setWhatsThis(info.key.isEmpty() ? info.title : info.key);
}

bool qPageTemplate::isTicking() const
{
    return tick->isActive();
}

void qPageTemplate::enterPage()
{
    // Started only when idle, so entering again does not restart the 100 ms interval.
    if (!tick->isActive())
        tick->start(100);
    // The form is built by now; a page entering may switch its own tabs.
    watchTabSwitches();
    enterBound();
    onPageEnter();
}

void qPageTemplate::watchTabSwitches()
{
    // A tab widget switches through its stack; the stack's signal comes after it has moved the focus.
    for (QStackedWidget* stack : findChildren<QStackedWidget*>())
        connect(stack, &QStackedWidget::currentChanged, this, &qPageTemplate::keepFocusOffValueBoxes,
                Qt::UniqueConnection);
}

void qPageTemplate::keepFocusOffValueBoxes()
{
    QWidget* focused = QApplication::focusWidget();
    if (focused == nullptr || !isAncestorOf(focused))
        return;
    // The focus often sits in a spin box's inner editor, so the walk climbs parents up to the page
    // to find the box.
    for (QWidget* w = focused; w != nullptr && w != this; w = w->parentWidget()) {
        if (qobject_cast<QAbstractSpinBox*>(w) != nullptr) {
            setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

void qPageTemplate::leavePage()
{
    if (tick->isActive())
        tick->stop();
    leaveBound();
    onPageLeave();
}

void qPageTemplate::doPageTick()
{
    const qConnector* connector = qConnector::instance();
    // While the link is down, a tick does nothing, bindings included.
    if (connector != nullptr && connector->isConnected())
        tickPage();
}

void qPageTemplate::tickPage()
{
    for (const Bound& bound : m_bindings)
        bound.bindings->tick();
    onPageTick();
}

PageBindings& qPageTemplate::addBindings(BindingEntry entry, int frequency)
{
    auto* bindings = new PageBindings(this, frequency);
    // Bindings run in the order added, for entering, ticking, showing and leaving.
    m_bindings.push_back({bindings, entry});
    return *bindings;
}

std::vector<PageBindings*> qPageTemplate::allBindings() const
{
    std::vector<PageBindings*> all;
    for (const Bound& bound : m_bindings)
        all.push_back(bound.bindings);
    return all;
}

void qPageTemplate::enterBound()
{
    for (const Bound& bound : m_bindings) {
        // ByPage bindings are not entered here; the page enters them itself.
        if (bound.entry == BindingEntry::ReadAndStream)
            bound.bindings->enter();
        else if (bound.entry == BindingEntry::StreamOnly)
            bound.bindings->startStream();
    }
}

void qPageTemplate::leaveBound()
{
    for (const Bound& bound : m_bindings) {
        // ByPage bindings are only made to end their edits, because the template never entered
        // them.
        if (bound.entry != BindingEntry::ByPage)
            bound.bindings->leave();
        else
            bound.bindings->endEdits();
    }
}

void qPageTemplate::pauseBound()
{
    for (const Bound& bound : m_bindings) {
        // Only streams stop; typed numbers stay, unlike leaveBound.
        if (bound.entry != BindingEntry::ByPage)
            bound.bindings->stopStream();
    }
}

void qPageTemplate::endEdits()
{
    for (const Bound& bound : m_bindings)
        bound.bindings->endEdits();
}

void qPageTemplate::resetToDefaults(const std::vector<params::Param>& params)
{
    // Edits end first, so no typed value waits to be written over the restored defaults.
    endEdits();
    params::reset(params);
}

void qPageTemplate::showArrived(int index)
{
    // The bindings may be skipped for a hidden page, but onUpdateUI always runs.
    if (m_followWhileHidden || isVisible()) {
        for (const Bound& bound : m_bindings)
            bound.bindings->onUpdateUI(index);
    }
    onUpdateUI(index);
}

void qPageTemplate::onPageTick() {}
void qPageTemplate::onPageEnter() {}
void qPageTemplate::onPageLeave() {}
void qPageTemplate::onZudSpinBoxValueChanged(int) {}
void qPageTemplate::onZudDoubleSpinBoxValueChanged(double) {}
void qPageTemplate::onUpdateUI(int) {}

void qPageTemplate::markValueDiffers(bool same, QAbstractSpinBox* widget)
{
    // The style index is 1 when the value matches the device and 0 when it differs.
    setValueStyleSheet(widget, same ? 1 : 0);
}

void qPageTemplate::bindSpinBoxes()
{
    // Only boxes that exist at the call are connected.
    for (ZudSpinBox* box : findChildren<ZudSpinBox*>())
        connect(box, &QSpinBox::valueChanged, this, &qPageTemplate::onZudSpinBoxValueChanged);
    for (ZudDoubleSpinBox* box : findChildren<ZudDoubleSpinBox*>())
        connect(box, &QDoubleSpinBox::valueChanged, this, &qPageTemplate::onZudDoubleSpinBoxValueChanged);
}

QString qPageTemplate::helpFilePath(const QString& key) const
{
    // When no document path is found, the fallback is built by hand. For example, key "gain" gives
    // <app folder>/doc/<language>/gain.html.
    const QString found = appdirs::documentPath(language, key + QStringLiteral(".html"));
    if (!found.isEmpty())
        return found;
    return appdirs::applicationFolder() + QLatin1Char('/') + docDir + QLatin1Char('/') + language + QLatin1Char('/') +
           key + QStringLiteral(".html");
}

QString qPageTemplate::tipText(const QString& key) const
{
    // Tips come from the current sub-page's folder, for example tips/<its whatsThis>/<key>.tips;
    // with no current sub-page there is no tip.
    const qPageTemplate* page = subPages.value(current);
    if (page == nullptr)
        return QString();
    const QString found = appdirs::documentPath(language, QStringLiteral("tips/") + page->whatsThis() +
                                                              QLatin1Char('/') + key + QStringLiteral(".tips"));
    return found.isEmpty() ? QString() : readTip(found);
}

QString qPageTemplate::lastHelpKey()
{
    return s_lastHelpKey;
}

void qPageTemplate::showHtmlHelp(QString key)
{
    if (key == s_lastHelpKey)
        return;
    const QString path = helpFilePath(key);
    // A missing file does not record the key, so the same key is looked up again next time.
    if (!QFile::exists(path))
        return; // a later request for the same key looks again
    // Loading stops first, so a half-loaded page does not finish over the new one.
    helpView->stop();
    helpView->load(QUrl::fromLocalFile(path));
    s_lastHelpKey = key;
}

void qPageTemplate::showToolTip(QString key)
{
    const QString text = tipText(key);
    // An empty or unreadable tip shows nothing.
    if (!text.isEmpty())
        QTipLabel::showTip(QCursor::pos(), text, nullptr, QRect());
}

void qPageTemplate::checkHelpFiles()
{
    // Only pages with a context helper have keys to check.
    if (contextHelp == nullptr)
        return;
    for (const QString& key : contextHelp->keys()) {
        const QString path = helpFilePath(key);
        // Each missing help file is logged at level 2 with its full path.
        if (!QFile::exists(path))
            debugPrint(2, "Help", "%s", path.toLocal8Bit().constData());
    }
}

void qPageTemplate::onOpenUrl(QUrl url)
{
    // A help page's link: a web address opens in the desktop's browser, another help page in the pane; nothing else.
    if (pagelinks::isWebLink(url)) {
        pagelinks::openInBrowser(url);
        return;
    }
    const QString page = pagelinks::helpPage(url, docfile::folders());
    if (page.isEmpty()) {
        // The logged address is cut to 200 bytes.
        debugPrint(3, "Help", "Link not followed (neither a web address nor a help page): %s",
                   url.toEncoded().left(200).constData());
        return;
    }
    helpView->stop();
    helpView->load(QUrl::fromLocalFile(page));
}

void qPageTemplate::setTipLabel(QLabel* label)
{
    // A null label turns showTip and the hide timer into no-ops.
    tipLabel = label;
    if (tipLabel == nullptr)
        return;
    tipLabel->setStyleSheet(resourceText(res::HintStyle));
    tipLabel->clear();
}

void qPageTemplate::bindChannelMapButton(QAbstractButton* button)
{
    button->setWhatsThis(QStringLiteral("channelmap_btn"));
    button->setToolTip(resourceText(res::ChannelMapTip));
    connect(button, &QAbstractButton::clicked, this, [this] {
        // Unlike leavePage, this keeps the tick running and only stops the streams.
        pauseBound();
        onPageLeave();
        if (mainFrame != nullptr)
            mainFrame->showChannelMapDialog();
        // Entering the bindings again after the dialog resumes the streams paused above.
        enterBound();
        onPageEnter();
    });
}

void qPageTemplate::showTip(const QString& text, int milliseconds)
{
    if (tipLabel == nullptr)
        return;
    tipLabel->setText(text);
    tipLabel->show();
    // Restarting the single-shot timer gives each new tip its full time.
    tipTimer->start(milliseconds);
}

void qPageTemplate::onTipsNeedHide()
{
    if (tipLabel == nullptr)
        return;
    tipLabel->hide();
    tipLabel->clear();
}
