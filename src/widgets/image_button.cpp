#include "widgets/image_button.h"

#include <QStyleOptionButton>
#include <QStylePainter>

qImageButton::qImageButton(QWidget* parent) : QPushButton(parent)
{
    setFlat(true);
}

qImageButton::~qImageButton() = default;

bool qImageButton::setPixmaps(const QString& normalPath, const QString& hoverPath, const QString& pressedPath)
{
    // Every load is attempted, even after a failure.
    const bool normalOk = normalPixmap.load(normalPath);
    const bool hoverOk = hoverPixmap.load(hoverPath);
    const bool pressedOk = pressedPixmap.load(pressedPath);
    const bool all = normalOk && hoverOk && pressedOk;
    if (all)
        setIcon(QIcon(normalPixmap));
    resize(sizeHint());
    return all;
}

QSize qImageButton::sizeHint() const
{
    return normalPixmap.size();
}

QSize qImageButton::minimumSizeHint() const
{
    return normalPixmap.size();
}

void qImageButton::showPicture(const QPixmap& picture)
{
    setIcon(QIcon(picture));
}

void qImageButton::mousePressEvent(QMouseEvent* event)
{
    showPicture(pressedPixmap);
    QPushButton::mousePressEvent(event);
}

void qImageButton::mouseReleaseEvent(QMouseEvent* event)
{
    showPicture(hovered ? hoverPixmap : normalPixmap);
    QPushButton::mouseReleaseEvent(event);
}

void qImageButton::enterEvent(QEnterEvent* event)
{
    if (!hasFocus() && hoverEnabled) {
        showPicture(hoverPixmap);
        hovered = true;
    }
    QPushButton::enterEvent(event);
}

void qImageButton::leaveEvent(QEvent* event)
{
    if (!hasFocus() && hoverEnabled) {
        showPicture(normalPixmap);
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
    option.iconSize = sizeHint();
    // No focus frame, and a disabled button keeps its colours.
    option.state &= ~(QStyle::State_HasFocus | QStyle::State_Off);
    option.state |= QStyle::State_Enabled;
    painter.drawControl(QStyle::CE_PushButton, option);
}
