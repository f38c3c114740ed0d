#pragma once

class QWidget;

// The main window as the pages and dialogs see it, without knowing its class: the parent of their message boxes and
// the window their dialogs are centred on. The main window registers itself when it is built and clears the
// reference when it is destroyed.
QWidget* mainWindowWidget();
void setMainWindowWidget(QWidget* window);

// Centres a dialog on the main window (on its parent, or the screen, while there is no main window).
void centerOnMainWindow(QWidget* dialog);
