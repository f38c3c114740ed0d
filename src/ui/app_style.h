#pragma once

class QApplication;
class QWidget;

// The look every window starts from: the built-in "Windows" style (so layouts are the same on every desktop), the
// program's dark palette that the art is drawn for, and Arial 9 points.
void applyApplicationStyle();

// The panel look of a text pane (help and web panes): the pages' panel colour behind the skin's text and link colours.
void applyPanelPalette(QWidget* widget);
