/*
 * Drives two picture buttons as a left/right choice by swapping their background pictures; every
 * painting method first checks that setButtons supplied both buttons and otherwise does nothing.
 */
#include "widgets/atti_control.h"

#include "widgets/picture_button.h"

AttiControl::AttiControl(QWidget* parent)
    : QWidget(parent)
{
}

AttiControl::~AttiControl() = default;

void AttiControl::setButtons(PictureButton* left, PictureButton* right)
{
    leftButton = left;
    rightButton = right;
}

void AttiControl::paintButtons(const QPixmap& left, const QPixmap& right)
{
    leftButton->setBackground(left);
    rightButton->setBackground(right);
    leftButton->update();
    rightButton->update();
}

void AttiControl::paintChoice(const QPixmap& leftChosen, const QPixmap& rightChosen)
{
    // The chosen side gets the given picture and the other its grey one; with choice None both are
    // grey.
    paintButtons(choice == Left ? leftChosen : leftGray, choice == Right ? rightChosen : rightGray);
}

void AttiControl::choose(int side)
{
    if (!ready())
        return;
    // Pressing a side always selects it; an unknown stored choice is cleared instead.
    choice = (choice >= None && choice <= Right) ? side : None;
    showChoice();
}

void AttiControl::receiveLeftEvent()
{
    choose(Left);
}

void AttiControl::receiveRightEvent()
{
    choose(Right);
}

void AttiControl::showChoice()
{
    if (ready())
        paintChoice(leftHighlight, rightHighlight);
}

void AttiControl::showChoiceLocked()
{
    if (!ready())
        return;
    paintChoice(leftActive, rightActive);
    // Once locked, clicks no longer arrive, and no method here enables the buttons again.
    leftButton->setEnabled(false);
    rightButton->setEnabled(false);
}
