#pragma once

#include <QString>

class QApplication;
class QWidget;

// The look every window starts from: the built-in "Windows" style (so layouts are the same on every desktop), the
// program's dark palette that the art is drawn for, and Arial 9 points.
void applyApplicationStyle();

// The panel look of a text pane (help and web panes): the pages' panel colour behind the skin's text and link colours.
void applyPanelPalette(QWidget* widget);

// The sheet of Qt's own file dialog: it fills a combo box's field (the folder, the file type) with the button colour
// and writes on it in the text colour, dark on dark in this palette; the sheet gives those fields the buttons' light
// text.
QString fileDialogSheet();
