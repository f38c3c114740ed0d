/*
 * Page buttons for a paged strip, plus a global navigation lock and the arithmetic that splits a
 * strip into screens. A qPageButton gets its layout in the constructor; setup then gives it the
 * text and three looks and fixes its size to the normal background image. Until setup succeeds,
 * the look methods do nothing. Hover and focus choose which look applyLook shows. A press either
 * emits click(index) or, while navigation is off, calls the notifier set through
 * setNavigatorDisabledNotifier.
 */
#include "widgets/page_button.h"

#include "ui/resources_table.h"
#include "ui/widget_background.h"

#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QSpacerItem>

#include <algorithm>

bool navigationEnabled = true;

namespace {

// The notifier is a function-local static, so it exists before anyone sets it and starts empty;
// callers test it before calling it.
std::function<void()>& navigatorDisabledNotifier()
{
    static std::function<void()> notifier;
    return notifier;
}

// A container holding one row: spacer, widget, spacer, which centres the widget horizontally.
QWidget* centredRow(QWidget* parent, QWidget* content)
{
    auto* row = new QWidget(parent);
    auto* grid = new QGridLayout(row);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 0);
    content->setParent(row);
    grid->addWidget(content, 0, 1);
    grid->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 2);
    return row;
}

} // namespace

void setNavigatorDisabledNotifier(std::function<void()> notifier)
{
    navigatorDisabledNotifier() = std::move(notifier);
}

qPageButton::qPageButton(QWidget* parent, int buttonIndex, bool withIcon)
    : QWidget(parent)
    , index(buttonIndex)
{
    layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    textLabel = new QLabel(this);
    iconWidget = new QWidget(this);

    int textRow = 0;
    // With an icon the rows are: expanding spacer, centred icon, centred text, spacer, with a
    // 5-pixel bottom margin. Without one, the text takes row 0, and the icon widget stays hidden
    // but still exists.
    if (withIcon) {
        layout->setContentsMargins(0, 0, 0, 5);
        layout->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), 0, 0);
        layout->addWidget(centredRow(this, iconWidget), 1, 0);
        textRow = 2;
    } else {
        iconWidget->hide();
    }
    layout->addWidget(centredRow(this, textLabel), textRow, 0);
    layout->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum), textRow + 1, 0);

    setAutoFillBackground(true);
    setFocusPolicy(Qt::NoFocus);
}

qPageButton::~qPageButton() = default;

bool qPageButton::setup(const QString& text, const QString* styles_, const QString* pixmaps_, const QString* icons_)
{
    // The normal background's size becomes both size hints and pins the button's size. On failure
    // the look pointers stay null, which keeps applyLook and setFocused inert.
    if (!styles_ || !pixmaps_ || !background.load(pixmaps_[0]))
        return false;
    styles = styles_;
    pixmaps = pixmaps_;
    icons = icons_;
    if (icons)
        setBackgroundFromPixmap(iconWidget, icons[0], true);
    setBackgroundFromPixmap(this, pixmaps[0], true);
    textLabel->setText(text);
    textLabel->setStyleSheet(styles[0]);
    setMinimumSize(sizeHint());
    setMaximumSize(sizeHint());
    setWhatsThis(text);
    return true;
}

QString qPageButton::text() const
{
    return textLabel->text();
}

QSize qPageButton::sizeHint() const
{
    return background.size();
}

QSize qPageButton::minimumSizeHint() const
{
    return background.size();
}

void qPageButton::applyLook(int look)
{
    // A button whose setup failed has no looks to apply.
    if (!styles || !pixmaps)
        return;
    textLabel->setStyleSheet(styles[look]);
    setBackgroundFromPixmap(this, pixmaps[look], true);
    if (icons)
        setBackgroundFromPixmap(iconWidget, icons[look], true);
}

void qPageButton::setFocused(bool on)
{
    // Look 2 is the focused look and 0 the normal one. Hover (look 1) in enterEvent and leaveEvent
    // never overrides the focused look.
    if (on == focused || !pixmaps)
        return;
    applyLook(on ? 2 : 0);
    focused = on;
}

void qPageButton::enterEvent(QEnterEvent*)
{
    if (!focused)
        applyLook(1);
}

void qPageButton::leaveEvent(QEvent*)
{
    if (!focused)
        applyLook(0);
}

void qPageButton::mousePressEvent(QMouseEvent*)
{
    const qResources* resources = qResources::instance();
    const QString label = textLabel->text();
    // Buttons whose text equals the Info or Tools title stay usable while navigation is off; the
    // isEmpty test stops an empty label from matching an empty title.
    const bool alwaysOpen = resources &&
                            (label == resources->text(res::InfoTitle) || label == resources->text(res::ToolsTitle)) &&
                            !label.isEmpty();
    if (navigationEnabled || alwaysOpen) {
        emit click(index);
        return;
    }
    if (navigatorDisabledNotifier())
        navigatorDisabledNotifier()();
}

// The click is already emitted on press; the release does nothing.
void qPageButton::mouseReleaseEvent(QMouseEvent*) {}

int buttonsPerScreen(int stripWidth, int buttonWidth)
{
    if (buttonWidth <= 0)
        return 1;
    // Example: a 500-pixel strip with 120-pixel buttons gives 4 per screen; a strip narrower than
    // one button still gives 1.
    return std::max(1, stripWidth / buttonWidth);
}

int lastScreenIndex(int buttonCount, int perScreen)
{
    perScreen = std::max(1, perScreen);
    if (buttonCount <= 0)
        return 0;
    const int screens = buttonCount / perScreen;
    // Screens count from 0. Ten buttons at 4 per screen fill screens 0 to 2, so 2 is returned; 8
    // buttons fill exactly two screens, so 1.
    return buttonCount % perScreen == 0 ? screens - 1 : screens;
}
