#pragma once

#include "pages/framework/tab_page.h"
#include "widgets/page_bindings.h"

#include <QList>
#include <QParallelAnimationGroup>
#include <QRect>
#include <QSize>
#include <QUrl>

class QAbstractButton;
class QAbstractSpinBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QTimer;
class QVBoxLayout;
class qHtmlHelper;
class qImageButton;
class qPageButton;

// What a page shows of itself on its tab or navigator button, and its help key.
struct PageInfo
{
    QString title;
    const QString* icons = nullptr; // three resource texts, or null
    QString key;                    // empty: the title is the key
};

// The page ids: they decide a page's frame and look.
namespace PageId {
constexpr int Aircraft = 0, Mounting = 1, TxCali = 2, Gain = 3;
constexpr int Motor = 4, FailSafe = 5, Ioc = 6, Voltage = 7, Gimbal = 8, FlyLimit = 9, IntelligenceGear = 10;
constexpr int MainPageBase = 17, MainPage = 18, BasicPageBase = 19, AdvancedPageBase = 21;
constexpr int SinglePageBase = 25; // the info, upgrade and status containers
constexpr int SinglePage = 26;     // the info, upgrade and status pages
constexpr int InternalPage = 28;
} // namespace PageId

// The base of every page and page container: a frame (tab bar with paged tab buttons and scroll buttons, help pane,
// content area, and for the two setup containers an image border), a stack of sub-pages behind the tab buttons, the
// page life cycle (enter starts the 100 ms tick and calls onPageEnter; each tick calls onPageTick while the link is
// up; leave stops the tick and calls onPageLeave; every page gets every parameter update through onUpdateUI) and help
// pages and tips, looked up by key and language with an English fallback below the application directory.
//
// A page declares its bound widgets as rows of the bindings it adds (addBindings); the template drives them with the
// page: entering enters them before onPageEnter, each tick ticks them before onPageTick, an arriving value shows
// their rows before onUpdateUI, and leaving leaves them before onPageLeave (and ends the edits of all of them).
class qPageTemplate : public qTabPage
{
    Q_OBJECT
public:
    // flag 0 puts the help pane left of the content area, any other value right of it.
    qPageTemplate(QWidget* parent, int helpPaneWidth, int flag, int id);
    ~qPageTemplate() override;

    void setPageInfo(const PageInfo& info);
    void layoutTabs();
    void setTipLabel(QLabel* label);
    // The page's channel-map button: a click leaves the page (its stream stops), runs the main window's channel-map
    // dialog, which streams on the same push channel, and enters the page again. The pilot stays on the page: the
    // numbers typed there stay.
    void bindChannelMapButton(QAbstractButton* button);
    void showTip(const QString& text, int milliseconds);
    // The value widget's look: black when it agrees with the device, red when it differs.
    void markValueDiffers(bool same, QAbstractSpinBox* widget);
    void bindSpinBoxes();
    void checkHelpFiles();
    QString helpFilePath(const QString& key) const;
    QString tipText(const QString& key) const;

    void enterPage() override;
    void leavePage() override;
    // One tick of the page, whether the link is up or not: its bindings, then onPageTick.
    void tickPage();

    // How the template enters a page's bindings: reading the rows' parameters and streaming the live ones, only
    // streaming (a page that shows what the controller reported at link-up), or not at all (the page enters them
    // itself, as a tab of it opens, or reads and streams by its own rules). Every bindings of a page are ticked and
    // shown with it; leaving leaves those the template entered.
    enum class BindingEntry {
        ReadAndStream,
        StreamOnly,
        ByPage
    };
    // The page's first bindings, null while it has none.
    PageBindings* bindings() const { return m_bindings.empty() ? nullptr : m_bindings.front().bindings; }
    std::vector<PageBindings*> allBindings() const;

    int pageIdentifier() const { return pageId; }
    int currentIndex() const { return current; }
    int pageCount() const { return int(subPages.size()); }
    qPageTemplate* subPage(int index) const { return subPages.value(index); }
    qPageButton* tabButton(int index) const { return tabs.value(index); }
    int tabsOnScreen() const { return tabsPerScreen; }
    int lastScreenIndex() const { return lastScreen; }
    int screenIndex() const { return currentScreen; }
    bool isTicking() const;
    QWidget* tabBarWidget() const { return tabBar; }
    QWidget* contentArea() const { return pageCur; }
    qImageButton* scrollUp() const { return scrollUpButton; }
    qImageButton* scrollDown() const { return scrollDownButton; }
    QLabel* tipLabelWidget() const { return tipLabel; }
    qHtmlHelper* contextHelper() const { return contextHelp; }

    // The help key last loaded into any page's help pane, and the next tab image triple (shared by all pages).
    static QString lastHelpKey();
    static int nextTabColor();

public slots:
    void scrollPageUp();
    void scrollPageDown();
    void scrollFinished();
    void focusPage(int index);
    void showPage(int index);
    void addTabPage(qPageTemplate* page, int position);
    void addTabPage(qPageTemplate* page);
    void removePage(int index);
    void showToolTip(QString key);
    void showHtmlHelp(QString key);
    void doPageTick();
    void onOpenUrl(QUrl url);
    void onTipsNeedHide();

    // The hooks of derived pages, empty here.
    virtual void onPageTick();
    virtual void onPageEnter();
    virtual void onPageLeave();
    virtual void onZudSpinBoxValueChanged(int value);
    virtual void onZudDoubleSpinBoxValueChanged(double value);
    virtual void onUpdateUI(int index);

signals:
    void signal_AddPage(int index);
    void signal_DelPage(int index);
    void showNextPage();
    void showPreviousPage();
    void showFirstPage();

protected:
    void paintEvent(QPaintEvent* event) override;

    // Bindings of the page, driven by the template from now on (see BindingEntry).
    PageBindings& addBindings(BindingEntry entry = BindingEntry::ReadAndStream,
                              int frequency = PageBindings::kDefaultFrequency);
    // Hidden, the page's bindings show no arriving value: the read on the next enter brings them up to date.
    void followValuesOnlyWhileShown() { m_followWhileHidden = false; }
    // The page puts values of its own into its boxes (a reset, a preset, a menu choice): every box of the page gives up
    // a number the pilot typed and did not write, kept ones too, with the write waiting on it, and shows what the
    // controller takes (the next Enter of boxes written together would send the number given up). Called before the
    // page writes.
    void endEdits();
    // The page's "Default": the controller restores these parameters, the edits ended first.
    void resetToDefaults(const std::vector<params::Param>& params);

    qHtmlHelper* contextHelp = nullptr;
    qImageButton* scrollUpButton = nullptr;
    qImageButton* scrollDownButton = nullptr;
    int tabsPerScreen = 0;
    int currentScreen = 0;
    int lastScreen = 0;
    QList<qPageButton*> tabs;
    QWidget* tabArea = nullptr;
    QSize tabSize;
    QParallelAnimationGroup scrollGroup;
    QList<qPageTemplate*> subPages;
    int current = -1;
    QRect pageRect;
    int helpWidth = 0;
    int pageId = 0;
    QWidget* pageCur = nullptr;
    QTimer* tick = nullptr;
    QTimer* tipTimer = nullptr;
    QVBoxLayout* mainLayout = nullptr;
    QGridLayout* tabGrid = nullptr;
    QWidget* tabBar = nullptr;
    QWidget* tabBarBorder = nullptr;
    QHBoxLayout* contentRow = nullptr;
    QLabel* tipLabel = nullptr;

private:
    // A page or tab switch moves the keyboard focus into the new page on its own (Qt gives it to the first widget of
    // the focus chain there); a value box holding it would commit on a stray Enter. The page takes it instead.
    void keepFocusOffValueBoxes();
    void watchTabSwitches();

    void buildFrame(int width, int flag);
    void buildScrollButtons();

    // The bindings' half of the life cycle around the page's own hooks.
    void enterBound();
    void leaveBound();
    // Stops the streams of the bindings the template entered, for a dialog run from the page; the edits stay.
    void pauseBound();
    void showArrived(int index);

    struct Bound
    {
        PageBindings* bindings;
        BindingEntry entry;
    };
    std::vector<Bound> m_bindings;
    bool m_followWhileHidden = true;
};

// The basic setup container; its receiver and gain pages show help pages through it.
extern qPageTemplate* basicPageBase;

// The two style sheets of pages shown in a container: the sub-page look (ids below 14) and the full-page look.
QString subPageStyleSheet();
QString fullPageStyleSheet();
