#include "sim/live_values.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace sim {

namespace {

// The receiver functions in the order of their index (the bit of each in the reverse word).
const char* const kFunctions[] = {
    "AILERON",     "ELEVATOR", "THROTTLE", "RUDDER",  "MODE",    "IOC",     "GO_HOME",       "AUTO_TAKE_OFF",
    "KNOB_X1",     "KNOB_X2",  "KNOB_X3",  "KNOB_X4", "KNOB_X5", "KNOB_X6", "PANTILT_PITCH", "PANTILT_ROLL",
    "PANTILT_YAW", "D1",       "D2",       "D3",      "D4",      "GEAR"};
constexpr int kFunctionCount = sizeof(kFunctions) / sizeof(kFunctions[0]);
// The channel of a function when the table has no mapper for it (16: none).
constexpr int kDefaultMapping[kFunctionCount] = {0,  1,  2,  3,  6,  16, 16, 16, 16, 16, 16,
                                                 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16};
constexpr int kUnmapped = 16;

// The transmitter: channels 0..3 sticks (aileron, elevator, throttle, rudder), 4 a two-position switch, 5 a
// three-position switch, 6 the mode switch, 7 and 8 knobs.
constexpr double kStickTravel = 9000;
constexpr double kThrottleTravel = 10000;
constexpr double kStandardRange = 10000;
constexpr double kCentreBand = 500; // a stick this close to zero counts as centred
constexpr double kMoveSeconds = 18; // the pilot moves the sticks, then rests them centred
constexpr double kCycleSeconds = 30;
constexpr double kModeSwitchSeconds = 10; // one mode switch position this long
constexpr double kModeSwitchPositions[3] = {8250, 0, -8250};
constexpr double kModeBands[3][2] = {{7500, 9000}, {-500, 500}, {-9000, -7500}};
// Knob tuning: six knobs, scaling a gain from 50 % to 200 %.
constexpr int kKnobs = 6;
constexpr double kNeutralScale = 100, kLowestScale = 50, kHighestScale = 200;

// Status bits the controller sets itself.
constexpr int kStickCentreBit[4] = {14, 15, 16, 17};
constexpr int kAllSticksCentredBit = 18;
// The power module on the bus: its regulator feeds the controller and it talks on the CAN bus.
constexpr int kPmuBecConnectBit = 4;
constexpr int kPmuCanConnectBit = 5;
constexpr int kVoltageWarningL1Bit = 37;
constexpr int kVoltageWarningL2Bit = 38;
constexpr int kVeltroConnectBit = 43;
constexpr int kDeviceLockedBit = 53;

// Stick calibration progress as the controller reports it: started (1), the pilot moves the sticks (2), a short
// check (3), the sticks again (4), done (5) until the program finishes it (6), then idle.
enum CalibrationState {
    CalibrationIdle = 0,
    CalibrationStart = 1,
    CalibrationMoving = 2,
    CalibrationChecking = 3,
    CalibrationMovingAgain = 4,
    CalibrationDone = 5,
    CalibrationFinish = 6
};
constexpr std::int64_t kCalibrationAnswerMs = 500;
constexpr std::int64_t kCalibrationMoveMs = 1500;
constexpr std::int64_t kCalibrationCheckMs = 300;
constexpr std::int64_t kCalibrationMoveAgainMs = 1200;

std::string rawName(int n)
{
    char name[40];
    std::snprintf(name, sizeof name, "g_raw.input.channel[%2d]_0", n);
    return name;
}

std::string functionName(const char* prefix, int f, const char* suffix)
{
    return std::string(prefix) + "[COMMAND_" + kFunctions[f] + "]" + suffix;
}

double triangle(double t, double period)
{
    const double phase = std::fmod(t, period) / period; // 0..1
    return phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase; // -1..1..-1
}

} // namespace

// The calibration scale in percent, as the table bounds it.
constexpr double kScaleMin = 70;
constexpr double kScaleMax = 150;
constexpr double kScaleUnity = 100;

LiveValues::LiveValues(ParameterStore& store, const ModuleSet* modules)
    : m_store(store)
    , m_modules(modules)
{
    // What the controller reports from power-up on.
    if (const int i = m_store.indexOf("cfg_var_table_size_0"); i >= 0)
        m_store.setNumber(static_cast<std::uint16_t>(i), static_cast<double>(m_store.size()));
    if (const int i = m_store.indexOf("standard_range_min_0"); i >= 0)
        m_store.setNumber(static_cast<std::uint16_t>(i), -kStandardRange);
    if (const int i = m_store.indexOf("standard_range_max_0"); i >= 0)
        m_store.setNumber(static_cast<std::uint16_t>(i), kStandardRange);
}

void LiveValues::setStatusBit(int bit, bool on)
{
    if (bit < 0 || bit > 63)
        return;
    const std::uint64_t mask = std::uint64_t(1) << bit;
    m_manualBits = on ? (m_manualBits | mask) : (m_manualBits & ~mask);
}

bool LiveValues::watchdogAlive(std::int64_t nowMs) const
{
    if (m_lastWatchdogMs < 0)
        return false;
    const double timeout = m_store.number("config_parameter.veltro_timeout_0") * kWatchdogUnitMs;
    return static_cast<double>(nowMs - m_lastWatchdogMs) <= timeout;
}

void LiveValues::update(std::int64_t nowMs)
{
    const double seconds = static_cast<double>(nowMs) / 1000.0;
    if (m_pilot)
        movePilot(seconds);
    for (int n = 0; n < kRawChannels; ++n)
        setLive(m_store.indexOf(rawName(n)), m_raw[static_cast<std::size_t>(n)]);
    for (int f = 0; f < kFunctionCount; ++f)
        setLive(m_store.indexOf(functionName("g_real.input.channel", f, "_0")), functionInput(kFunctions[f]));
    updateModeAndMotors(seconds);
    updateKnobScales();
    updateCalibration(nowMs);
    updateVoltageCalibration();
    if (Parameter* status = m_store.find("global.status"); status && !status->held) {
        const std::uint64_t word = statusWord(nowMs);
        for (std::size_t i = 0; i < status->value.size(); ++i)
            status->value[i] = i < 8 ? static_cast<std::uint8_t>(word >> (8 * i)) : 0;
    }
}

void LiveValues::movePilot(double t)
{
    const double phase = std::fmod(t, kCycleSeconds);
    // The sticks swing while the pilot moves them and fade in and out of rest at the centre.
    const double envelope = phase < kMoveSeconds ? std::sin(std::numbers::pi * phase / kMoveSeconds) : 0.0;
    const double tau = 2 * std::numbers::pi;
    m_raw[0] = envelope * kStickTravel * std::sin(tau * t / 6.0);
    m_raw[1] = envelope * kStickTravel * std::sin(tau * t / 7.5 + 1.0);
    m_raw[2] = envelope * kThrottleTravel * std::sin(tau * t / 5.0);
    m_raw[3] = envelope * kStickTravel * std::sin(tau * t / 9.0 + 2.0);
    m_raw[4] = std::fmod(t, 30.0) < 15.0 ? -8000 : 8000;
    const int ioc = static_cast<int>(t / 20.0) % 3;
    m_raw[5] = (ioc - 1) * 9000.0;
    m_raw[6] = kModeSwitchPositions[static_cast<int>(t / kModeSwitchSeconds) % 3];
    m_raw[7] = kStandardRange * triangle(t, 40.0);
    m_raw[8] = kStandardRange * triangle(t + 13.0, 34.0);
}

void LiveValues::setLive(int index, double value)
{
    if (index < 0)
        return;
    const Parameter* p = m_store.at(static_cast<std::uint16_t>(index));
    if (p && !p->held)
        m_store.setNumber(static_cast<std::uint16_t>(index), value);
}

double LiveValues::functionInput(const std::string& function) const
{
    int f = 0;
    while (f < kFunctionCount && function != kFunctions[f])
        ++f;
    if (f == kFunctionCount)
        return 0;
    const double mapped = m_store.number(functionName("g_config.system_command.mapper", f, "_0"), kDefaultMapping[f]);
    const int channel = static_cast<int>(mapped);
    if (channel < 0 || channel >= kRawChannels || channel == kUnmapped)
        return 0;
    return m_raw[static_cast<std::size_t>(channel)];
}

void LiveValues::updateModeAndMotors(double t)
{
    // The mode switch selects one of three flight modes when it stands inside a position's band.
    const double modeInput = m_store.number("g_real.input.channel[COMMAND_MODE]_0", functionInput("MODE"));
    for (int k = 0; k < 3; ++k) {
        double lo = kModeBands[k][0];
        double hi = kModeBands[k][1];
        char band[48];
        std::snprintf(band, sizeof band, "range.control.control_mode[%d]", k);
        if (const Parameter* p = m_store.find(band); p && hasRange(p->row.info)) {
            lo = rangeValue(p->row.info.type, p->row.info.min);
            hi = rangeValue(p->row.info.type, p->row.info.max);
        }
        if (modeInput >= lo && modeInput <= hi)
            m_modePosition = k;
    }
    char modeName[48];
    std::snprintf(modeName, sizeof modeName, "g_config.control.control_mode[%d]_0", m_modePosition);
    setLive(m_store.indexOf("g_real.status.control_real_mode_0"), m_store.number(modeName, m_modePosition));

    // Motors run in the second half of the pilot's stick work, and whenever the motor test drives a motor. A
    // pilot who stopped has disarmed.
    const double phase = std::fmod(t, kCycleSeconds);
    const bool flying = m_pilot && phase >= kMoveSeconds / 2 && phase < kMoveSeconds;
    const bool testing = m_store.number("g_real.config_status.motor_test_output_bit_0") != 0;
    setLive(m_store.indexOf("g_real.status.motor_status_0"), flying || testing ? 1 : 0);

    // A 3S pack resting around 12.4 V that sags while the motors run, read through the calibration scale.
    const double sag = m_store.number("g_real.status.motor_status_0") != 0 ? 350 : 0;
    m_rawVoltage = 12400 + 150 * std::sin(2 * std::numbers::pi * t / 120.0) - sag;
    const double scale = m_store.number("g_config.voltage.calibrate_scale_0", kScaleUnity);
    setLive(m_store.indexOf("g_real.status.main_battery_voltage_0"), std::round(m_rawVoltage * scale / kScaleUnity));
}

void LiveValues::updateVoltageCalibration()
{
    // The program wrote the voltage it measured, then asked for the calibration: the scale makes the raw reading
    // show that voltage, and the request is done.
    const int state = m_store.indexOf("g_real.config_status.voltage_calibrate_state_0");
    const int scale = m_store.indexOf("g_config.voltage.calibrate_scale_0");
    if (state < 0 || scale < 0 || m_store.number(static_cast<std::uint16_t>(state)) != 1 || m_rawVoltage <= 0)
        return;
    const double measured = m_store.number("g_real.config_status.voltage_temp_for_calibrate_0");
    const double percent = std::clamp(std::round(measured / m_rawVoltage * kScaleUnity), kScaleMin, kScaleMax);
    m_store.setNumber(static_cast<std::uint16_t>(scale), percent);
    m_store.setNumber(static_cast<std::uint16_t>(state), 0);
    setLive(m_store.indexOf("g_real.status.main_battery_voltage_0"), std::round(m_rawVoltage * percent / kScaleUnity));
}

bool LiveValues::powerModulePresent() const
{
    return m_modules != nullptr && m_modules->find(ModulePmu) != nullptr;
}

void LiveValues::updateKnobScales()
{
    // A gain whose bit is set follows the knob its channel names (8..13: the functions KNOB_X1..KNOB_X6), 1 % per
    // 100 of the knob's input around 100 %; the others stay at 100 %.
    static const char* const kTuned[] = {"BASIC_PITCH",   "BASIC_ROLL", "BASIC_TAIL",
                                         "ATTI_VERTICAL", "ATTI_PITCH", "ATTI_ROLL"};
    const auto bits = static_cast<std::uint64_t>(m_store.number("g_config.knob.enabled_bits_0"));
    for (int k = 0; k < 6; ++k) {
        const std::string gain = kTuned[k];
        double scale = kNeutralScale;
        const int knob = static_cast<int>(m_store.number("g_config.knob.control_channel[KNOB_" + gain + "]_0")) - 7;
        if (((bits >> k) & 1u) && knob >= 1 && knob <= kKnobs) {
            const double input = m_store.number("g_real.input.channel[COMMAND_KNOB_X" + std::to_string(knob) + "]_0");
            scale = std::clamp(kNeutralScale + input / 100, kLowestScale, kHighestScale);
        }
        setLive(m_store.indexOf("g_real.knob.scales[KNOB_" + gain + "]_0"), scale);
    }
}

void LiveValues::updateCalibration(std::int64_t nowMs)
{
    const int index = m_store.indexOf("g_real.config_status.stick_calibrate_state_0");
    if (index < 0)
        return;
    const int state = static_cast<int>(m_store.number(static_cast<std::uint16_t>(index)));
    if (state != m_calibrationState) {
        m_calibrationState = state;
        m_calibrationSinceMs = nowMs;
    }
    const std::int64_t since = nowMs - m_calibrationSinceMs;
    int next = state;
    if (state == CalibrationStart && since >= kCalibrationAnswerMs)
        next = CalibrationMoving;
    else if (state == CalibrationMoving && since >= kCalibrationMoveMs)
        next = CalibrationChecking;
    else if (state == CalibrationChecking && since >= kCalibrationCheckMs)
        next = CalibrationMovingAgain;
    else if (state == CalibrationMovingAgain && since >= kCalibrationMoveAgainMs)
        next = CalibrationDone;
    else if (state == CalibrationFinish && since >= kCalibrationAnswerMs)
        next = CalibrationIdle;
    if (next != state) {
        setLive(index, next);
        m_calibrationState = next;
        m_calibrationSinceMs = nowMs;
    }
}

std::uint64_t LiveValues::statusWord(std::int64_t nowMs) const
{
    std::uint64_t word = m_manualBits;
    const auto set = [&word](int bit) { word |= std::uint64_t(1) << bit; };
    if (powerModulePresent()) {
        set(kPmuBecConnectBit);
        set(kPmuCanConnectBit);
    }
    bool allCentred = true;
    for (int f = 0; f < 4; ++f) {
        const double v = m_store.number(functionName("g_real.input.channel", f, "_0"), functionInput(kFunctions[f]));
        if (std::fabs(v) < kCentreBand)
            set(kStickCentreBit[f]);
        else
            allCentred = false;
    }
    if (allCentred)
        set(kAllSticksCentredBit);
    const double voltage = m_store.number("g_real.status.main_battery_voltage_0");
    const double level1 = m_store.number("g_config.voltage.level_1_protect_0");
    const double level2 = m_store.number("g_config.voltage.level_2_protect_0");
    if (voltage > 0 && voltage < level1)
        set(kVoltageWarningL1Bit);
    if (voltage > 0 && voltage < level2)
        set(kVoltageWarningL2Bit);
    if (watchdogAlive(nowMs))
        set(kVeltroConnectBit);
    if (m_store.number("g_config.device.is_locked_0") != 0)
        set(kDeviceLockedBit);
    return word;
}

} // namespace sim
