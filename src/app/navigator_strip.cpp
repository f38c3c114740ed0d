/*
 * Lays out the navigator's scroll buttons and button strip in the tab bar and tracks which screen
 * of buttons is shown. Buttons are added off the strip; the first one fixes the button size and
 * how many fit on a screen, and each addition recomputes the last screen index. layout() places
 * the current screen's buttons, and scrollDown() and scrollUp() start a slide and step the screen.
 * slideFinished(), called by layout() and at a slide's end, re-enables the scroll buttons.
 */
#include "app/navigator_strip.h"

#include "ui/resources_table.h"
#include "widgets/image_button.h"
#include "widgets/page_button.h"
#include "widgets/page_strip_slide.h"

#include <QGridLayout>

#include <algorithm>

NavigatorStrip::NavigatorStrip(QWidget* tabBar, int room)
    : bar(tabBar)
{
    up = new qImageButton(bar);
    // Three consecutive resource slots give the button its three pixmaps.
    up->setPixmaps(resourceText(res::ScrollUpButton), resourceText(res::ScrollUpButton + 1),
                   resourceText(res::ScrollUpButton + 2));
    down = new qImageButton(bar);
    down->setPixmaps(resourceText(res::ScrollDownButton), resourceText(res::ScrollDownButton + 1),
                     resourceText(res::ScrollDownButton + 2));
    strip = new QWidget(bar);
    strip->setObjectName(QStringLiteral("navStrip"));

    auto* grid = new QGridLayout(bar);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->addWidget(up, 0, 0);
    grid->addWidget(strip, 0, 1);
    grid->addWidget(down, 0, 2);

    // The strip gets what the scroll buttons leave of room: with room 800 and two 30-pixel buttons
    // it is fixed at 740 wide, as high as the down button's size hint.
    const QSize size(room - up->width() - down->width(), down->sizeHint().height());
    strip->setMinimumSize(size);
    strip->setMaximumSize(size);

    // Both start disabled; slideFinished() enables those with a screen to reach.
    up->setEnabled(false);
    down->setEnabled(false);
    up->setHoverEnabled(false);
    down->setHoverEnabled(false);
}

NavigatorStrip::~NavigatorStrip()
{
    slideGroup.stop();
    slideGroup.clear();
}

qPageButton* NavigatorStrip::button(int index) const
{
    return index >= 0 && index < count() ? buttons[std::size_t(index)] : nullptr;
}

qPageButton* NavigatorStrip::addButton(const QString& title, const QString* icons)
{
    // Its index is the count before it is stored, so indexes follow the order of adding.
    auto* added = new qPageButton(strip, count(), true);
    if (const qResources* resources = qResources::instance())
        added->setup(title, resources->triple(res::NavigatorLabelStyles), resources->triple(res::NavigatorItemPictures),
                     icons);
    const QSize hint = added->sizeHint();
    added->setGeometry(-hint.width(), -hint.height(), hint.width(), hint.height());
    buttons.push_back(added);

    // Only the first button sets the per-screen count and the slot size; later buttons are laid
    // out at the first one's size.
    if (perScreenCount == 0) {
        // The strip holds at least one button, also when a button's image failed to load.
        perScreenCount = buttonsPerScreen(strip->width(), hint.width());
        buttonSize = hint;
    }
    finalScreen = lastScreenIndex(count(), perScreenCount);
    return added;
}

void NavigatorStrip::layout()
{
    // With five per screen, eight buttons and screen 1, indices 5 to 7 take slots 0 to 2.
    const int first = currentScreen * perScreenCount;
    const int end = std::min(first + perScreenCount, count());
    for (int i = first; i < end; ++i) {
        buttons[std::size_t(i)]->setGeometry(pagestrip::slotRect(buttonSize, i - first));
        buttons[std::size_t(i)]->show();
    }
    slideFinished();
}

void NavigatorStrip::setFocused(int index)
{
    for (int i = 0; i < count(); ++i)
        buttons[std::size_t(i)]->setFocused(i == index);
}

void NavigatorStrip::scrollDown()
{
    // The slide starts from the screen before the step; the down button stays disabled until
    // slideFinished() runs, so no second scroll can begin mid-slide.
    pagestrip::slideScreens(slideGroup, buttons, perScreenCount, buttonSize, bar->size(), currentScreen,
                            pagestrip::Toward::Next);
    down->setEnabled(false);
    ++currentScreen;
}

void NavigatorStrip::scrollUp()
{
    pagestrip::slideScreens(slideGroup, buttons, perScreenCount, buttonSize, bar->size(), currentScreen,
                            pagestrip::Toward::Previous);
    up->setEnabled(false);
    --currentScreen;
}

void NavigatorStrip::slideFinished()
{
    if (currentScreen > 0) {
        up->setEnabled(true);
        up->setHoverEnabled(true);
    }
    if (currentScreen < finalScreen) {
        down->setEnabled(true);
        down->setHoverEnabled(true);
    }
    // Clearing the group deletes the finished slide's animations, so each slide starts with an
    // empty group.
    slideGroup.clear();
}
