#pragma once

#include "widgets/button_skin.h"

#include <QToolButton>

// A tool button drawn as a picture (normal, mouse over, pressed, disabled) with its text centred on top. It does
// not repaint by itself: a change of picture shows at the next repaint.
class ZudToolButton : public QToolButton, public SkinPictures
{
    Q_OBJECT
    Q_PROPERTY(QPixmap BgNormal READ getBgNormal WRITE setBgNormal)
    Q_PROPERTY(QPixmap BgFocus READ getBgFocus WRITE setBgFocus)
    Q_PROPERTY(QPixmap BgPress READ getBgPress WRITE setBgPress)
    Q_PROPERTY(QPixmap BgDisabled READ getBgDisabled WRITE setBgDisabled)
public:
    explicit ZudToolButton(QWidget* parent = nullptr);
    ~ZudToolButton() override;

    const QPixmap* currentPicture() const { return current; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    const QPixmap* current = &skin[ButtonSkin::Normal];
};
