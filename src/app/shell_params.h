#pragma once

#include <set>
#include <string>

// The table indexes of the parameters the main window itself reads and writes. A controller's own table may lack
// one: its name is then logged once and answers the table's invalid index, which the callers never send.
class ShellParams
{
public:
    static constexpr const char* kMode = "g_real.status.control_real_mode_0";
    static constexpr const char* kMotor = "g_real.status.motor_status_0";
    static constexpr const char* kWatchdog = "config_parameter.veltro_timeout_0";
    static constexpr const char* kMotorLock = "config_parameter.motor_stop_lock_0";
    static constexpr const char* kLocked = "g_config.device.is_locked_0";

    static constexpr unsigned short kMissing = 0xFFFF; // the table's invalid index

    unsigned short indexOf(const char* name);
    bool has(const char* name) { return indexOf(name) != kMissing; }

private:
    std::set<std::string> reported;
};
