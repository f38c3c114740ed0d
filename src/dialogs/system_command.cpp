/*
 * Builds the controller parameter names of the receiver functions from their enumerator spellings,
 * and the names of the raw receiver channels.
 */
#include "dialogs/system_command.h"

#include <cstdio>

namespace syscmd {

namespace {
// The array is indexed by the function's value, so its order must follow SystemCommand; an extra
// entry would not compile.
const char* const kEnumerators[COMMAND_COUNT] = {"COMMAND_AILERON",
                                                 "COMMAND_ELEVATOR",
                                                 "COMMAND_THROTTLE",
                                                 "COMMAND_RUDDER",
                                                 "COMMAND_MODE",
                                                 "COMMAND_IOC",
                                                 "COMMAND_GO_HOME",
                                                 "COMMAND_AUTO_TAKE_OFF",
                                                 "COMMAND_KNOB_X1",
                                                 "COMMAND_KNOB_X2",
                                                 "COMMAND_KNOB_X3",
                                                 "COMMAND_KNOB_X4",
                                                 "COMMAND_KNOB_X5",
                                                 "COMMAND_KNOB_X6",
                                                 "COMMAND_PANTILT_PITCH",
                                                 "COMMAND_PANTILT_ROLL",
                                                 "COMMAND_PANTILT_YAW",
                                                 "COMMAND_D1",
                                                 "COMMAND_D2",
                                                 "COMMAND_D3",
                                                 "COMMAND_D4",
                                                 "COMMAND_GEAR"};
} // namespace

const char* enumeratorName(int function)
{
    // An out-of-range function gives an empty text, so the builders then return a name with empty
    // brackets, such as g_config.system_command.mapper[]_0.
    return function >= 0 && function < COMMAND_COUNT ? kEnumerators[function] : "";
}

std::string mapperName(int function)
{
    return std::string("g_config.system_command.mapper[") + enumeratorName(function) + "]_0";
}

std::string inputName(int function)
{
    return std::string("g_real.input.channel[") + enumeratorName(function) + "]_0";
}

std::string rawInputName(int channel)
{
    char name[40];
    // %2d pads with a space: channel 3 gives g_raw.input.channel[ 3]_0 and channel 12 gives
    // g_raw.input.channel[12]_0. snprintf cuts the text at 40 bytes instead of writing past the
    // buffer.
    std::snprintf(name, sizeof name, "g_raw.input.channel[%2d]_0", channel);
    return name;
}

} // namespace syscmd
