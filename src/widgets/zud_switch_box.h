#pragma once

#include <QIcon>
#include <QPixmap>
#include <QWidget>

class QButtonGroup;
class QPushButton;

// A two-sided switch: an "on" and an "off" button side by side, one of them selected. A click on either side emits
// statusChanged, also when that side was already selected; setStatus emits nothing.
class ZudSwitchBox : public QWidget
{
    Q_OBJECT
public:
    explicit ZudSwitchBox(QWidget* parent = nullptr);
    ~ZudSwitchBox() override;

    void setStatus(bool on);
    bool isOn() const { return on; }
    bool setIcons(const QString& inactivePath, const QString& activePath);
    void setTexts(const QString& onText, const QString& offText);
    void setSize(int width, int height);

    QPushButton* onSide() const { return onButton; }
    QPushButton* offSide() const { return offButton; }

signals:
    void statusChanged(bool on);

private slots:
    void _switchON();
    void _switchOFF();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPushButton* onButton = nullptr;
    QPushButton* offButton = nullptr;
    QButtonGroup* group = nullptr;
    QPixmap activeIcon;
    QPixmap inactiveIcon;
    bool on = false;
};
