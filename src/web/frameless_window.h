#pragma once

#include <QSize>
#include <QString>

class QDialog;
class QLabel;
class QWidget;

// The frame the web windows (login, announcements) share: a frameless, translucent dialog of a fixed size, filled
// by one background widget named "widget" that the dialog's style sheet paints, with a bold title on it.
namespace frameless {

// Names and sizes the dialog and gives it the background widget, which fills it; returns that widget.
QWidget* addBackground(QDialog* dialog, const QString& objectName, const QString& windowTitle, QSize size);
// The window's title: bold, 12 points, centred, named "label".
QLabel* addTitle(const QString& text, QWidget* parent);
// Takes the frame away and lets the style sheet draw the window.
void setUp(QDialog* dialog, const QString& styleSheet);

} // namespace frameless
