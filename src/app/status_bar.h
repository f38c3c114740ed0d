#pragma once

#include <QCoreApplication>

#include <cstdint>

class IndicatorLight;
class QLabel;
class QPushButton;
class QTimer;
class QWidget;

// The main window's status bar, in the three parts of its form: on the left the link icon and the traffic icon, which
// flashes for 40 ms per frame; in the middle the flight mode, the motor output and the firmware version warning; on
// the right the blinking error button. It only shows; the window decides what.
class StatusBar
{
    Q_DECLARE_TR_FUNCTIONS(qMainFrame)

public:
    static constexpr int kTrafficFlashMs = 40;

    StatusBar(QWidget* left, QWidget* middle, QWidget* right);

    void showLink(bool up);
    // Flashes the traffic icon unless a flash runs; trafficTimer() then ends it.
    void flashTraffic();
    void endTrafficFlash();

    void showMode(std::int64_t mode); // 0 to 4, anything else is an error
    void showMotors(bool on);
    void clearMode();
    void clearMotors();
    void showVersionWarning(bool on);
    // Shows the error button with the next of its two images.
    void blinkError();
    void hideError();

    QLabel* linkIcon() const { return link; }
    IndicatorLight* trafficIcon() const { return traffic; }
    QTimer* trafficTimer() const { return trafficFlash; }
    QLabel* modeLabel() const { return modeValue; }
    QLabel* outputLabel() const { return outputValue; }
    QLabel* versionWarningLabel() const { return versionWarning; }
    QPushButton* errorButton() const { return error; }

private:
    QLabel* link = nullptr;
    IndicatorLight* traffic = nullptr;
    QTimer* trafficFlash = nullptr;
    QLabel* modeCaption = nullptr;
    QLabel* modeValue = nullptr;
    QLabel* outputCaption = nullptr;
    QLabel* outputValue = nullptr;
    QLabel* versionWarning = nullptr;
    QPushButton* error = nullptr;
    bool warningBlink = true;
};
