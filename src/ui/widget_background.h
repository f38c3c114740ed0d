#pragma once

#include <QPoint>
#include <QString>

class QPixmap;
class QWidget;

// Makes an image the background brush of a widget and fixes the widget's minimum and maximum size to the image's
// size; with resize, the widget is also resized to it. An image that fails to load gives an empty background and a
// 0 x 0 size limit.
void setBackgroundFromPixmap(QWidget* widget, const QString& imagePath, bool resize);
// The same with an image already loaded.
void setBackgroundFromPixmap(QWidget* widget, const QPixmap& image, bool resize);

// The screen position of a widget's origin, counting the top-level window's frame; (-1, -1) for no widget.
QPoint widgetScreenPos(QWidget* widget);
