#pragma once

#include "widgets/button_skin.h"

#include <QPushButton>

// A push button drawn from pictures: normal, mouse over, pressed, checked and disabled, with its text beside or
// below the picture. With BgEnabled off it is an ordinary push button that shows its check state as "NORM"/"REV".
class ZudPushButton : public QPushButton, public SkinPictures
{
    Q_OBJECT
    Q_PROPERTY(QPixmap BgNormal READ getBgNormal WRITE setBgNormal)
    Q_PROPERTY(QPixmap BgFocus READ getBgFocus WRITE setBgFocus)
    Q_PROPERTY(QPixmap BgPress READ getBgPress WRITE setBgPress)
    Q_PROPERTY(QPixmap BgChecked READ getBgChecked WRITE setBgChecked)
    Q_PROPERTY(QPixmap BgDisabled READ getBgDisabled WRITE setBgDisabled)
    Q_PROPERTY(bool TextPositon READ textPosition WRITE setTextPosition)
    Q_PROPERTY(bool BgEnabled READ isBgEnabled WRITE setBgEnabled RESET resetBgEnabled)
public:
    explicit ZudPushButton(QWidget* parent = nullptr);
    ~ZudPushButton() override;

    void setCheckedState(bool checked);
    void clearSkin();
    bool textPosition() const { return textBeside; }
    void setTextPosition(bool beside) { textBeside = beside; }
    bool isBgEnabled() const { return bgEnabled; }
    void setBgEnabled(bool on) { bgEnabled = on; }
    void resetBgEnabled() { bgEnabled = true; }
    // The picture shown now; null when the skin was cleared.
    const QPixmap* currentPicture() const { return current; }

public slots:
    void checkStateChanged(bool checked);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void pickForEnableState();
    void showPicture(const QPixmap* picture);

    bool textBeside = true;
    bool bgEnabled = true;
    const QPixmap* current = &skin[ButtonSkin::Normal];
};
