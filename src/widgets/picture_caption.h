#pragma once

#include <QSize>

class QAbstractButton;
class QLabel;

// A picture button whose picture fills it (a radio drawn by its indicator) leaves no room for its text: the button is
// fixed to the picture's size plus a caption band under it, the picture is drawn at the top in that size (scaled down
// when larger), and the button's translated text is shown in the band as a caption, which lets the mouse through to
// the button. The caption never covers the picture: the frame and mounting pictures carry the motor numbers a pilot
// wires by. The caption is named after the button ("<name>_caption").
QLabel* addPictureCaption(QAbstractButton* button, QSize picture);
