#pragma once

#include "sim/modules.h"
#include "sim/parameter_store.h"

#include <array>
#include <cstdint>

namespace sim {

// The values a controller on the bench measures, moved by a slow pilot: the transmitter's sticks, switches and
// knobs on the 16 raw receiver channels, the functions' inputs through the channel mapping, the flight mode picked by
// the mode switch, the gain scales of the knobs that tune gains, the motor state, the battery voltage and the status word "global.status". Values set by hand
// (held) are left alone. Parameters the table lacks are skipped.
class LiveValues
{
public:
    static constexpr int kRawChannels = 16;
    static constexpr int kWatchdogUnitMs = 10; // the watchdog parameter counts in these

    // modules: the bus whose power module feeds the battery flags; none: no power module.
    explicit LiveValues(ParameterStore& store, const ModuleSet* modules = nullptr);

    // The pilot moves the transmitter (on) or leaves it where it is (off).
    void setPilot(bool on) { m_pilot = on; }
    bool pilot() const { return m_pilot; }

    // Status bits switched by hand; they add to the bits the controller sets itself.
    void setStatusBit(int bit, bool on);
    std::uint64_t manualStatusBits() const { return m_manualBits; }

    // The program wrote its watchdog.
    void noteWatchdog(std::int64_t nowMs) { m_lastWatchdogMs = nowMs; }
    bool watchdogAlive(std::int64_t nowMs) const;

    // Moves every live value to where it is at this time.
    void update(std::int64_t nowMs);

    // The transmitter's raw channel n (0..15) as the pilot last set it.
    double rawChannel(int n) const { return m_raw[static_cast<std::size_t>(n)]; }

private:
    void movePilot(double seconds);
    void setLive(int index, double value);
    double functionInput(const std::string& function) const;
    void updateModeAndMotors(double seconds);
    void updateKnobScales();
    void updateCalibration(std::int64_t nowMs);
    void updateVoltageCalibration();
    bool powerModulePresent() const;
    std::uint64_t statusWord(std::int64_t nowMs) const;

    ParameterStore& m_store;
    const ModuleSet* m_modules;
    double m_rawVoltage = 0; // the battery as measured before the calibration scale
    bool m_pilot = true;
    std::uint64_t m_manualBits = 0;
    std::int64_t m_lastWatchdogMs = -1;
    std::array<double, kRawChannels> m_raw{};
    int m_modePosition = 1;
    int m_calibrationState = 0;
    std::int64_t m_calibrationSinceMs = 0;
};

} // namespace sim
