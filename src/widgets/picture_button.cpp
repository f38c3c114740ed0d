/*
 * Draws a push button entirely from its background picture and text, without the style's button
 * drawing. When a mask picture is set, it also shapes the widget from that picture.
 */
#include "widgets/picture_button.h"

#include <QBitmap>
#include <QPainter>

PictureButton::PictureButton(QWidget* parent)
    : QPushButton(parent)
{
}

PictureButton::~PictureButton() = default;

void PictureButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!m_background.isNull()) {
        painter.drawPixmap(0, 0, m_background);
        if (!text().isEmpty()) {
            QRect box = m_background.rect();
            int flags = Qt::AlignCenter;
            // Left insets the text box by the indent, Right shifts the box left by it, and Center
            // ignores the indent.
            if (m_alignment == Left) {
                box.setLeft(box.left() + m_indent);
                flags = Qt::AlignLeft | Qt::AlignVCenter;
            } else if (m_alignment == Right) {
                box.translate(-m_indent, 0);
                flags = Qt::AlignRight | Qt::AlignVCenter;
            }
            painter.drawText(box, flags, text());
        }
    }
    if (!m_mask.isNull())
        setMask(QBitmap::fromPixmap(m_mask));
}

void PictureButton::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
}
