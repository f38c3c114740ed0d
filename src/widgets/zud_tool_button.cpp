/*
 * Keeps current pointing at one of the four inherited skin pictures, moved by the press, release,
 * enter, leave and enabled-change events, each after the base handler has run. paintEvent draws
 * only that picture at the origin and the text centred over it, never the base button's own look.
 */
#include "widgets/zud_tool_button.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

ZudToolButton::ZudToolButton(QWidget* parent)
    : QToolButton(parent)
{
}

ZudToolButton::~ZudToolButton() = default;

void ZudToolButton::mousePressEvent(QMouseEvent* event)
{
    QToolButton::mousePressEvent(event);
    current = &skin[ButtonSkin::Pressed];
}

void ZudToolButton::mouseReleaseEvent(QMouseEvent* event)
{
    QToolButton::mouseReleaseEvent(event);
    current = &skin[ButtonSkin::Hover];
}

void ZudToolButton::enterEvent(QEnterEvent* event)
{
    QToolButton::enterEvent(event);
    current = &skin[ButtonSkin::Hover];
}

void ZudToolButton::leaveEvent(QEvent* event)
{
    QToolButton::leaveEvent(event);
    current = &skin[ButtonSkin::Normal];
}

void ZudToolButton::changeEvent(QEvent* event)
{
    QToolButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        current = isEnabled() ? &skin[ButtonSkin::Normal] : &skin[ButtonSkin::Disabled];
}

void ZudToolButton::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // With no picture for the state, only the text is drawn.
    if (current && !current->isNull())
        painter.drawPixmap(0, 0, *current);
    painter.drawText(event->rect(), Qt::AlignCenter, text());
}
