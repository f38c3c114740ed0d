#pragma once

#include <QPixmap>
#include <QToolButton>

// A tool button drawn as a picture (normal, mouse over, pressed, disabled) with its text centred on top. It does
// not repaint by itself: a change of picture shows at the next repaint.
class ZudToolButton : public QToolButton
{
    Q_OBJECT
    Q_PROPERTY(QPixmap BgNormal READ getBgNormal WRITE setBgNormal)
    Q_PROPERTY(QPixmap BgFocus READ getBgFocus WRITE setBgFocus)
    Q_PROPERTY(QPixmap BgPress READ getBgPress WRITE setBgPress)
    Q_PROPERTY(QPixmap BgDisabled READ getBgDisabled WRITE setBgDisabled)
public:
    QPixmap getBgNormal() const { return bgNormal; }
    void setBgNormal(const QPixmap& pixmap) { bgNormal = pixmap; }
    QPixmap getBgFocus() const { return bgFocus; }
    void setBgFocus(const QPixmap& pixmap) { bgFocus = pixmap; }
    QPixmap getBgPress() const { return bgPress; }
    void setBgPress(const QPixmap& pixmap) { bgPress = pixmap; }
    QPixmap getBgDisabled() const { return bgDisabled; }
    void setBgDisabled(const QPixmap& pixmap) { bgDisabled = pixmap; }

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
    QPixmap bgNormal, bgFocus, bgPress, bgDisabled;
    const QPixmap* current = &bgNormal;
};
