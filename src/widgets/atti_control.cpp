#include "atti_control.h"

#include "picture_button.h"

AttiControl::AttiControl(QWidget* parent) : QWidget(parent) {}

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

void AttiControl::receiveLeftEvent()
{
    if (!ready())
        return;
    if (choice >= None && choice <= Right) {
        choice = Left;
        paintButtons(leftHighlight, rightGray);
    } else {
        choice = None;
        paintButtons(leftGray, rightGray);
    }
}

void AttiControl::receiveRightEvent()
{
    if (!ready())
        return;
    if (choice >= None && choice <= Right) {
        choice = Right;
        paintButtons(leftGray, rightHighlight);
    } else {
        choice = None;
        paintButtons(leftGray, rightGray);
    }
}

void AttiControl::showChoice()
{
    if (!ready())
        return;
    if (choice == Left)
        paintButtons(leftHighlight, rightGray);
    else if (choice == Right)
        paintButtons(leftGray, rightHighlight);
    else
        paintButtons(leftGray, rightGray);
}

void AttiControl::showChoiceLocked()
{
    if (!ready())
        return;
    if (choice == Left) {
        leftButton->setBackground(leftActive);
        rightButton->setBackground(rightGray);
    } else if (choice == Right) {
        leftButton->setBackground(leftGray);
        rightButton->setBackground(rightActive);
    } else {
        leftButton->setBackground(leftGray);
        rightButton->setBackground(rightGray);
    }
    leftButton->setEnabled(false);
    rightButton->setEnabled(false);
    leftButton->update();
    rightButton->update();
}
