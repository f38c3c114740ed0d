/*
 * Declares a widget that holds a left/right choice and paints it onto two picture buttons it is
 * given. The six pictures come in through Qt properties and the buttons through setButtons.
 * setChoice only stores the value, so showChoice or showChoiceLocked must follow for it to appear,
 * while a click reaches choose through the receive slots, which stores and repaints at once.
 */
#pragma once

#include <QPixmap>
#include <QWidget>

class PictureButton;

// A choice between a left and a right picture button: the chosen side is highlighted, the other grey; a locked
// choice shows its "active" picture and disables both buttons. The owner connects the buttons' clicks to the
// receive slots.
class AttiControl : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QPixmap LeftHighlight READ getLeftHighlight WRITE setLeftHighlight)
    Q_PROPERTY(QPixmap RightHighlight READ getRightHighlight WRITE setRightHighlight)
    Q_PROPERTY(QPixmap LeftGray READ getLeftGray WRITE setLeftGray)
    Q_PROPERTY(QPixmap RightGray READ getRightGray WRITE setRightGray)
    Q_PROPERTY(QPixmap LeftActive READ getLeftActive WRITE setLeftActive)
    Q_PROPERTY(QPixmap RightActive READ getRightActive WRITE setRightActive)
public:
    QPixmap getLeftHighlight() const { return leftHighlight; }
    void setLeftHighlight(const QPixmap& pixmap) { leftHighlight = pixmap; }
    QPixmap getRightHighlight() const { return rightHighlight; }
    void setRightHighlight(const QPixmap& pixmap) { rightHighlight = pixmap; }
    QPixmap getLeftGray() const { return leftGray; }
    void setLeftGray(const QPixmap& pixmap) { leftGray = pixmap; }
    QPixmap getRightGray() const { return rightGray; }
    void setRightGray(const QPixmap& pixmap) { rightGray = pixmap; }
    QPixmap getLeftActive() const { return leftActive; }
    void setLeftActive(const QPixmap& pixmap) { leftActive = pixmap; }
    QPixmap getRightActive() const { return rightActive; }
    void setRightActive(const QPixmap& pixmap) { rightActive = pixmap; }

    enum Choice {
        None = 0,
        Left = 1,
        Right = 2
    };

    explicit AttiControl(QWidget* parent = nullptr);
    ~AttiControl() override;

    void setButtons(PictureButton* left, PictureButton* right);
    // choice is an int, so setChoice can store values outside the enum; choose then resets such a
    // value to None.
    int choiceValue() const { return choice; }
    void setChoice(int value) { choice = value; }
    void showChoice();
    void showChoiceLocked();

public slots:
    void receiveLeftEvent();
    void receiveRightEvent();

private:
    // All painting and choosing is skipped until both buttons are set.
    bool ready() const { return leftButton && rightButton; }
    void paintButtons(const QPixmap& left, const QPixmap& right);
    void paintChoice(const QPixmap& leftChosen, const QPixmap& rightChosen);
    void choose(int side);

    // Highlight pictures show an open choice, Active ones a locked choice, and Gray ones the side
    // not chosen.
    QPixmap leftHighlight, rightHighlight, leftGray, rightGray, leftActive, rightActive;
    int choice = None;
    // The buttons are held as plain pointers, and the class never deletes them.
    PictureButton* leftButton = nullptr;
    PictureButton* rightButton = nullptr;
};
