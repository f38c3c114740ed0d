#pragma once

#include <QSize>

class QAbstractButton;
class QLabel;

// A picture button whose picture fills it (a radio drawn by its indicator) leaves no room for its text: the button is
// fixed to the picture's size and its translated text is laid over the lower edge of the picture as a caption, which
// lets the mouse through to the button. The caption is named after the button ("<name>_caption").
QLabel* addPictureCaption(QAbstractButton* button, QSize picture);
