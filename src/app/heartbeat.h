#pragma once

class QObject;
class QTimer;
class ShellParams;

// The main window's heartbeat while the link is up: every 500 ms it feeds the controller's watchdog, and its first
// six beats ask for the module records (main controller, then modules 2 and 1, twice each). The timer only ticks;
// the window runs each beat, since a beat also refreshes the window's indicators.
class Heartbeat
{
public:
    static constexpr int kIntervalMs = 500;

    Heartbeat(QObject* owner, ShellParams& params);

    void start(); // from the first beat again
    void stop();
    // Counts a beat and sends its module query, if it has one.
    void beat();
    // Writes the watchdog and the motor lock time-outs, unless the table is loading.
    void feedWatchdog();

    QTimer* timer() const { return ticker; }
    int count() const { return beats; }

private:
    QTimer* ticker;
    ShellParams& params;
    int beats = 0;
};
