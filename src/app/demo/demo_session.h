#pragma once

#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

class DeviceFinder;

namespace sim {
class Simulator;
} // namespace sim

struct DemoOptions
{
    QString port;                           // an existing port to use instead of the simulator
    std::string logPath;                    // the simulator's frame log
    bool pilot = true;                      // the simulator's pilot moves the sticks
    std::vector<std::string> startCommands; // simulator commands run before it is plugged in
    bool recordWrites = true;               // the simulator keeps its record of applied writes (tests read it)
};

// Where the application finds its controller when it runs as a demo, a test or a benchmark: the simulated controller
// on a pseudo-terminal, plugged into a fake sysfs/dev tree that the real device finder watches; or an existing port,
// reported by a finder of its own while the path exists. prepare() makes that finder the current one; the session
// restores the production finder and stops the simulator when it ends (after the application's shutdown).
class DemoSession
{
public:
    explicit DemoSession(DemoOptions options);
    ~DemoSession();
    DemoSession(const DemoSession&) = delete;
    DemoSession& operator=(const DemoSession&) = delete;

    bool prepare(QString* error);

    // Null with an existing port.
    sim::Simulator* simulator() const { return m_simulator.get(); }
    // A simulator command (see veltro-sim's command list); its answer.
    std::string command(const std::string& line);
    QString treeRoot() const;

private:
    DemoOptions m_options;
    QTemporaryDir m_dir;
    std::unique_ptr<sim::Simulator> m_simulator;
    std::unique_ptr<DeviceFinder> m_finder;
};
