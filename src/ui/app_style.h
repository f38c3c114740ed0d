#pragma once

#include <QString>

class QApplication;
class QWidget;

// The look every window starts from: the built-in "Windows" style (so layouts are the same on every desktop), the
// program's dark palette that the art is drawn for, and Arial 9 points.
void applyApplicationStyle();

// The panel look of a text pane (help and web panes): the pages' panel colour behind the skin's text and link colours.
void applyPanelPalette(QWidget* widget);

// The rules that draw a combo box's drop-down arrow from a picture of the embedded art (Utility/res), and from another
// one while the box is disabled. A sheet that sets a combo box's background, or colours that differ by state, hands
// the base style a new palette at every paint, and Qt 6.4's arrow is cached in the pixmap cache under a key made from
// that palette: about 1 kB more at every paint, kept even after QPixmapCache::clear(). With a picture of its own the
// sheet draws the arrow itself; no sheet may style a combo box without these rules. The picture is the element's
// background, not its "image": a sheet set again (a switch item lit and put out) makes its icons anew, and each new
// icon caches its picture under a key of its own, which stays too; a background is cached by its name.
QString comboArrowSheet(const QString& picture, const QString& disabledPicture = QString());

// The sheet of Qt's own file dialog: it fills a combo box's field (the folder, the file type) with the button colour
// and writes on it in the text colour, dark on dark in this palette; the sheet gives those fields the buttons' light
// text, and their arrows a light picture of their own (see comboArrowSheet).
QString fileDialogSheet();
