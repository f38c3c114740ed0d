#pragma once

#include <string>

// The receiver functions. A function's index is both the element name of its controller parameters and its bit in
// the reverse word.
enum SystemCommand {
    COMMAND_AILERON = 0,
    COMMAND_ELEVATOR = 1,
    COMMAND_THROTTLE = 2,
    COMMAND_RUDDER = 3,
    COMMAND_MODE = 4,
    COMMAND_IOC = 5,
    COMMAND_GO_HOME = 6,
    COMMAND_AUTO_TAKE_OFF = 7,
    COMMAND_KNOB_X1 = 8,
    COMMAND_KNOB_X2 = 9,
    COMMAND_KNOB_X3 = 10,
    COMMAND_KNOB_X4 = 11,
    COMMAND_KNOB_X5 = 12,
    COMMAND_KNOB_X6 = 13,
    COMMAND_PANTILT_PITCH = 14,
    COMMAND_PANTILT_ROLL = 15,
    COMMAND_PANTILT_YAW = 16,
    COMMAND_D1 = 17,
    COMMAND_D2 = 18,
    COMMAND_D3 = 19,
    COMMAND_D4 = 20,
    COMMAND_GEAR = 21,
    COMMAND_COUNT = 22
};

// Receiver channels 0 to 15 are "CH 1" to "CH 16"; this value means no channel.
constexpr int kUnmappedChannel = 16;
constexpr int kReceiverChannels = 16;

namespace syscmd {

// "COMMAND_AILERON" ... for a function index; an empty text outside 0 to 21.
const char* enumeratorName(int function);
// "g_config.system_command.mapper[COMMAND_<F>]_0": the receiver channel of the function.
std::string mapperName(int function);
// "g_real.input.channel[COMMAND_<F>]_0": the function's live input.
std::string inputName(int function);
// "g_raw.input.channel[ n]_0": raw receiver channel n (0 to 15), the number right-aligned in two places.
std::string rawInputName(int channel);

inline constexpr const char* kReverseWord = "g_config.system_command.reverse_input_0";
inline constexpr const char* kStandardRangeMin = "standard_range_min_0";
inline constexpr const char* kStandardRangeMax = "standard_range_max_0";
inline constexpr const char* kStickCalibrationState = "g_real.config_status.stick_calibrate_state_0";
inline constexpr const char* kNeedCheckMapping = "g_real.config_status.need_check_stick_channel_mapping_0";

} // namespace syscmd
