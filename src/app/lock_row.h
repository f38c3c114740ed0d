#pragma once

#include <QCoreApplication>

class QLabel;
class QPushButton;
class QWidget;

// The lock row of the title bar: shown while the controller reports itself locked, with a blinking notice and the
// unlock button (the window asks before it unlocks).
class LockRow
{
    Q_DECLARE_TR_FUNCTIONS(qMainFrame)

public:
    explicit LockRow(QWidget* row);

    void setLocked(bool locked);
    bool isShown() const;
    // One blink of the notice and the button while the row is shown; hidden, the notice stays off.
    void blink();

    QLabel* notice() const { return label; }
    QPushButton* unlockButton() const { return button; }

private:
    QWidget* row;
    QLabel* label = nullptr;
    QPushButton* button = nullptr;
    bool blinkOn = false;
};
