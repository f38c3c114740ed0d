#pragma once

#include <QString>

#include <vector>

namespace sim {
class Simulator;
} // namespace sim
namespace websim {
class WebService;
} // namespace websim

struct DemoFirmware
{
    int moduleId = 0;
    QString series;  // as the program asks for it ("t6_imu")
    QString version; // "a.b.c.d"
    int size = 0;
};

// The firmware the demo's local web service offers for the simulated modules, so the whole update runs offline: for
// each module on the simulator's bus a generated image one minor version above the one it runs, which the simulator's
// boot loader takes; after a completed upload the module runs the offered version. Prints one line per offer.
std::vector<DemoFirmware> offerSimulatedFirmware(sim::Simulator& simulator, websim::WebService& service);
