/*
 * Manages a page's tab buttons and the sub-pages they select: each button sits at the same index
 * in tabs as its page in subPages. layoutTabs shows one screen of buttons, and the scroll calls
 * slide between screens. All of these share currentScreen, tabsPerScreen and lastScreen. A button
 * click reaches focusPage, which marks that button and lets showPage hide the old sub-page and
 * show the new one.
 */
#include "pages/framework/page_template.h"

#include "ui/resources_table.h"
#include "widgets/image_button.h"
#include "widgets/page_button.h"
#include "widgets/page_strip_slide.h"

#include <QPixmap>

#include <algorithm>

namespace {

// Shared by every qPageTemplate in the program, so coloured tabs cycle across all containers
// rather than per container.
int s_tabColorCounter = 0;

bool takesFullPageLook(int id)
{
    return id == 16 || id == 18 || id == 20 || id == 24 || id == 26 || id == 28;
}

} // namespace

// Returns the counter as it stands without advancing it; the wrap back to 0 happens only when a
// tab actually takes a colour.
int qPageTemplate::nextTabColor()
{
    return s_tabColorCounter;
}

void qPageTemplate::addTabPage(qPageTemplate* page)
{
    addTabPage(page, -1);
}

void qPageTemplate::addTabPage(qPageTemplate* page, int position)
{
    const qResources* resources = qResources::instance();
    if (page == nullptr || resources == nullptr)
        return;
    // A plain page has no tab area; its buttons stay in the (empty) tab bar.
    auto* button = new qPageButton(tabArea ? tabArea : tabBar, int(tabs.size()), false);
    // The button's index is its list position at creation; layoutTabs renumbers it if later
    // inserts or removals shift it.
    connect(button, &qPageButton::click, this, &qPageTemplate::focusPage);

    const QString* images = nullptr;
    if (page->pageId < 14) {
        // Colours run 0 to 12, thirteen in all; each takes three resource texts, so colour 2 reads
        // from ColouredTabPictures + 6.
        if (s_tabColorCounter > 12)
            s_tabColorCounter = 0;
        images = resources->triple(res::ColouredTabPictures + 3 * s_tabColorCounter);
        ++s_tabColorCounter;
    } else {
        images = resources->triple(res::SubpageTabPictures);
    }
    button->setup(page->pageTitle(), resources->triple(res::PageTabLabelStyles), images, page->pageIcons());
    const QSize hint = button->sizeHint();
    // Parked above and to the left of the bar until layoutTabs gives it a slot.
    button->setGeometry(-hint.width(), -hint.height(), hint.width(), hint.height());

    page->setParent(pageCur);
    page->setGeometry(pageRect);
    if (page->pageId < 14) {
        page->setStyleSheet(subPageStyleSheet());
        page->setFixedSize(QPixmap(QStringLiteral(":/Utility/res/subpage_body_content.png")).width(),
                           page->sizeHint().height());
        page->adjustSize();
    } else if (takesFullPageLook(page->pageId)) {
        page->setStyleSheet(fullPageStyleSheet());
        page->setFixedSize(QPixmap(QStringLiteral(":/Utility/res/parameter_background.png")).size());
        page->adjustSize();
    }
    page->hide();

    // A position equal to the size appends, and any out-of-range position, including the -1 of the
    // one-argument overload, appends too.
    if (position >= 0 && position <= tabs.size()) {
        tabs.insert(position, button);
        subPages.insert(position, page);
    } else {
        tabs.append(button);
        subPages.append(page);
    }
    // A container with a single tab shows no bar.
    tabBar->setVisible(tabs.size() > 1);

    // Measured only from the first tab added; later buttons are placed as if they had its size.
    if (tabsPerScreen == 0) {
        tabSize = hint;
        // A button whose image failed to load has width 0: still one per screen, never a division by zero.
        tabsPerScreen = buttonsPerScreen(tabArea ? tabArea->width() : 0, tabSize.width());
    }
    lastScreen = ::lastScreenIndex(int(tabs.size()), tabsPerScreen);
}

void qPageTemplate::removePage(int index)
{
    // The last remaining tab is never removed. The button is deleted later; the sub-page only
    // leaves the list.
    if (tabs.size() < 2 || index < 0 || index >= tabs.size())
        return;
    qPageButton* button = tabs.takeAt(index);
    button->setParent(nullptr);
    button->deleteLater();
    subPages.removeAt(index);
    // Only a current index now past the end moves, to the new last page.
    if (current >= subPages.size())
        current = int(subPages.size()) - 1;
    lastScreen = ::lastScreenIndex(int(tabs.size()), tabsPerScreen);
    layoutTabs();
}

void qPageTemplate::layoutTabs()
{
    // With four tabs per screen, screen 1 puts buttons 4 to 7 into slots 0 to 3.
    const int first = currentScreen * tabsPerScreen;
    for (int k = 0; k < tabsPerScreen && first + k < tabs.size(); ++k) {
        qPageButton* button = tabs[first + k];
        button->setButtonIndex(first + k);
        button->setGeometry(pagestrip::slotRect(tabSize, k));
        button->show();
    }
    scrollFinished();
}

void qPageTemplate::focusPage(int index)
{
    if (index < 0 || index >= subPages.size())
        return;
    // Exactly one button, the chosen one, ends up marked as focused.
    for (int i = 0; i < tabs.size(); ++i)
        tabs[i]->setFocused(i == index);
    showPage(index);
    showHtmlHelp(subPages[index]->whatsThis());
}

void qPageTemplate::showPage(int index)
{
    if (index == current || subPages.isEmpty())
        return;
    // An index past either end goes to the nearest page: 9 with five pages becomes 4, and if 4 is
    // already current nothing changes.
    index = std::clamp(index, 0, int(subPages.size()) - 1);
    if (index == current)
        return;
    // value() gives null for a current that names no page, so the first show hides nothing.
    if (qPageTemplate* old = subPages.value(current)) {
        old->leavePage();
        old->hide();
    }
    qPageTemplate* page = subPages[index];
    page->show();
    page->setFocus();
    page->enterPage();
    page->keepFocusOffValueBoxes();
    current = index;
}

void qPageTemplate::scrollPageDown()
{
    pagestrip::slideScreens(scrollGroup, tabs, tabsPerScreen, tabSize, tabBar->size(), currentScreen,
                            pagestrip::Toward::Next);
    // The arrow stays disabled until scrollFinished. currentScreen moves only after slideScreens
    // has been given the screen being left.
    scrollDownButton->setEnabled(false);
    ++currentScreen;
}

void qPageTemplate::scrollPageUp()
{
    pagestrip::slideScreens(scrollGroup, tabs, tabsPerScreen, tabSize, tabBar->size(), currentScreen,
                            pagestrip::Toward::Previous);
    scrollUpButton->setEnabled(false);
    --currentScreen;
}

void qPageTemplate::scrollFinished()
{
    // Arrows are only ever re-enabled here; at the first or last screen, one disabled by a scroll
    // stays disabled.
    if (scrollUpButton != nullptr && currentScreen != 0) {
        scrollUpButton->setHoverEnabled(true);
        scrollUpButton->setEnabled(true);
    }
    if (scrollDownButton != nullptr && currentScreen < lastScreen) {
        scrollDownButton->setHoverEnabled(true);
        scrollDownButton->setEnabled(true);
    }
    scrollGroup.clear();
}
