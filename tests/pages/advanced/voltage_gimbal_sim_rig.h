#pragma once

#include "link/simple_dev_io.h"
#include "params/command_table.h"
#include "sim/simulator.h"
#include "tests/kit/named_frames.h"
#include "ui/resources_table.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

class qCmdManager;
class qConnector;
namespace opu {
class ConnectorLinkState;
} // namespace opu

namespace testkit {

// A page's world against the simulated controller on a pseudo-terminal, through the real serial link, connector and
// command manager, with the simulator's frame log: the requests that reached the controller, each once.
class VoltageGimbalSimRig
{
public:
    static constexpr int kWaitMs = 15000;

    VoltageGimbalSimRig();
    ~VoltageGimbalSimRig();

    // Whether the requests that reached the controller are the frames queued, in order, except for writes that a
    // later queued write of the same parameters took off the list before they were ever sent.
    static bool wireMatches(const std::vector<Frame>& wire, const std::vector<Frame>& queued);

    bool connected() const;
    // Waits until every request is answered, and takes the parameter requests that reached the controller since.
    std::vector<Frame> settle();
    // The value the simulated controller holds now.
    double simValue(const std::string& name);
    sim::Simulator& simulator() { return *m_simulator; }

private:
    void readLog();

    QTemporaryDir m_dir;
    opu::QCommandTable m_table;
    qResources m_resources;
    std::unique_ptr<sim::Simulator> m_simulator;
    opu::SimpleDevIo m_link;
    qConnector* m_connector = nullptr;
    std::unique_ptr<opu::ConnectorLinkState> m_linkState;
    qCmdManager* m_manager = nullptr;
    qint64 m_logOffset = 0;
    QSet<int> m_seen;
    std::vector<Frame> m_requests;
};

} // namespace testkit
