#pragma once

class QObject;
class QTimer;

// The main window's heartbeat while the link is up: every 500 ms it feeds the controller's watchdog, and its first
// six beats ask for the module records (main controller, then modules 2 and 1, twice each). The timer only ticks;
// the window runs each beat, since a beat also refreshes the window's indicators.
class Heartbeat
{
public:
    static constexpr int kIntervalMs = 500;
    // The time-outs it writes; a controller's own table may lack one (logged once, then left alone).
    static constexpr const char* kWatchdog = "config_parameter.veltro_timeout_0";
    static constexpr const char* kMotorLock = "config_parameter.motor_stop_lock_0";

    explicit Heartbeat(QObject* owner);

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
    int beats = 0;
};
