/*
 * Sets an image as a widget's background brush and pins the widget's size to that image. It also
 * finds a widget's screen position by summing positions up the parent chain and adding the
 * top-level window's frame.
 */
#include "ui/widget_background.h"

#include <QPalette>
#include <QPixmap>
#include <QWidget>

void setBackgroundFromPixmap(QWidget* widget, const QString& imagePath, bool resize)
{
    if (!widget)
        return;
    setBackgroundFromPixmap(widget, QPixmap(imagePath), resize);
}

void setBackgroundFromPixmap(QWidget* widget, const QPixmap& image, bool resize)
{
    if (!widget)
        return;
    // A default palette is used rather than the widget's own, so any other palette colours the
    // widget had are replaced.
    QPalette palette;
    palette.setBrush(widget->backgroundRole(), QBrush(image));
    widget->setAutoFillBackground(true);
    widget->setMinimumSize(image.size());
    widget->setMaximumSize(image.size());
    widget->setPalette(palette);
    if (resize) {
        widget->resize(image.size());
        widget->adjustSize();
    }
}

QPoint widgetScreenPos(QWidget* widget)
{
    if (!widget)
        return QPoint(-1, -1);
    QPoint pos;
    QWidget* top = widget;
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        pos += w->pos();
        top = w;
    }
    // Half the frame's extra width is taken as each side border, and the rest of the extra height
    // as the title bar; e.g. frame 810 x 640 around a 800 x 600 client gives side 5 and top 35.
    const int sideFrame = (top->frameGeometry().width() - top->width()) / 2;
    pos.rx() += sideFrame;
    pos.ry() += top->frameGeometry().height() - top->height() - sideFrame;
    return pos;
}
