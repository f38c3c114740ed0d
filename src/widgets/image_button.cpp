/*
 * Draws a flat button as one of three skin pictures. Press shows the pressed picture; release
 * shows the hover or normal one, chosen by the hovered flag that the enter and leave handlers
 * keep. Those handlers change nothing while the button has focus or hovering is off. Painting
 * draws the current icon alone, at the normal image's size.
 */
#include "widgets/image_button.h"

#include <QStyleOptionButton>
#include <QStylePainter>

qImageButton::qImageButton(QWidget* parent)
    : QPushButton(parent)
{
    setFlat(true);
}

qImageButton::~qImageButton() = default;

bool qImageButton::setPixmaps(const QString& normalPath, const QString& hoverPath, const QString& pressedPath)
{
    const bool all = skin.load(
        {{ButtonSkin::Normal, normalPath}, {ButtonSkin::Hover, hoverPath}, {ButtonSkin::Pressed, pressedPath}});
    if (all)
        setIcon(QIcon(skin[ButtonSkin::Normal]));
    // Runs even when a load failed.
    resize(sizeHint());
    return all;
}

QSize qImageButton::sizeHint() const
{
    return skin[ButtonSkin::Normal].size();
}

QSize qImageButton::minimumSizeHint() const
{
    // Matches sizeHint so a layout never squeezes the picture below its image size.
    return skin[ButtonSkin::Normal].size();
}

void qImageButton::showPicture(const QPixmap& picture)
{
    setIcon(QIcon(picture));
}

void qImageButton::mousePressEvent(QMouseEvent* event)
{
    showPicture(skin[ButtonSkin::Pressed]);
    QPushButton::mousePressEvent(event);
}

void qImageButton::mouseReleaseEvent(QMouseEvent* event)
{
    // hovered changes only on enter or leave while unfocused with hovering on, so with focus it
    // keeps its last value.
    showPicture(hovered ? skin[ButtonSkin::Hover] : skin[ButtonSkin::Normal]);
    QPushButton::mouseReleaseEvent(event);
}

void qImageButton::enterEvent(QEnterEvent* event)
{
    if (!hasFocus() && hoverEnabled) {
        showPicture(skin[ButtonSkin::Hover]);
        hovered = true;
    }
    QPushButton::enterEvent(event);
}

void qImageButton::leaveEvent(QEvent* event)
{
    if (!hasFocus() && hoverEnabled) {
        showPicture(skin[ButtonSkin::Normal]);
        hovered = false;
    }
    QPushButton::leaveEvent(event);
}

void qImageButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.features |= QStyleOptionButton::Flat;
    option.icon = icon();
    option.text.clear();
    // Without this the icon would be drawn at the style's default icon size, not the image's.
    option.iconSize = sizeHint();
    // No focus frame, and a disabled button keeps its colours.
    option.state &= ~(QStyle::State_HasFocus | QStyle::State_Off);
    // Forced on, so a disabled button is drawn like an enabled one.
    option.state |= QStyle::State_Enabled;
    painter.drawControl(QStyle::CE_PushButton, option);
}
