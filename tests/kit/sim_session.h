#pragma once

// The program's link, connector and command manager on the simulated controller on a pseudo-terminal, for the runs
// against it: the requests that reached the controller (its frame log), the values it pushed, and the simulator's
// console commands.

#include "link/simple_dev_io.h"
#include "params/command_table.h"
#include "sim/simulator.h"
#include "tests/kit/named_frames.h"
#include "ui/resources_table.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class DeviceFinder;
class qCmdManager;
class qConnector;
namespace opu {
class ConnectorLinkState;
} // namespace opu

namespace testkit {

// Whether the requests that reached the controller are the frames queued, in order, except for writes that a later
// queued write of the same parameters (and maybe more) took off the list before they were ever sent, and writes that
// only repeat values an earlier write sent with no newer write of those parameters between (they change nothing).
bool wireMatches(const std::vector<Frame>& wire, const std::vector<Frame>& queued);

class SimSession;

// Holds the simulated battery voltage still: its slow swing may pass a value, leave it and come back within a run,
// which no snapshot tells from a value the controller kept.
bool holdBatteryStill(SimSession& session);
// The names with blanks between, for a failure message.
QString joinedNames(const std::vector<std::string>& names);

// Every index announced by updateUI, received on this thread as a window receives it.
struct Announcements
{
    explicit Announcements(qCmdManager* manager);
    QObject receiver;
    std::set<int> seen;
    int count = 0;
    int last = -1;
};

class SimSession
{
public:
    static constexpr int kWaitMs = 15000;

    struct Options
    {
        // Resets (0xA206) count among the requests only when asked, as reads and writes always do.
        bool withResets = false;
        // The device finder finds the controller in a device tree of its own, as the program does, so the link
        // follows it when it is unplugged and plugged in again under another pty; else the link opens the pty.
        bool deviceFinder = false;
        bool pilot = true; // the simulated pilot moves the sticks
        // The simulator logs every frame to a file, which takeRequests(), pushed(), resentRequests() and
        // takeConfirmedWrites() read; a benchmark leaves it off, as it costs the controller a file write per frame.
        bool frameLog = true;
        // start() opens the port (or starts the device finder) and waits until the controller answers and every
        // request is answered, so each run begins on a settled link; else the caller opens link() when it likes.
        bool openAtStart = true;
        // The connector, its link state, the parameter table and the command manager hear the link, as at start-up;
        // without them the link carries only what its caller sends and hears (a firmware upload).
        bool programSide = true;
        // The controller sits in a device tree of its own (simulator().devicePath()), as with deviceFinder, but no
        // finder watches it: the caller opens the device itself.
        bool deviceTree = false;
    };

    // The shipped parameter table, as the program and the simulated controller load it.
    static QString shippedTable() { return QStringLiteral(":/Config/cmdTable.txt"); }

    explicit SimSession(bool withResets = false);
    explicit SimSession(Options options);
    ~SimSession();
    SimSession(const SimSession&) = delete;
    SimSession& operator=(const SimSession&) = delete;

    // Empty when the controller answers (and every request since is answered); else what went wrong. Without
    // openAtStart: empty when the simulator runs.
    QString start();

    // Whether every request was answered in time; the values answered have reached this thread by then.
    bool waitIdle();
    // The requests that reached the controller since the last call, each once however often it was sent, in the
    // order they first reached it.
    std::vector<Frame> takeRequests();
    // Both: waits (warning when something is still pending), then takes.
    std::vector<Frame> settle();
    // Every value the controller pushed for a parameter so far.
    QSet<long long> pushed(const std::string& name);
    // Requests (as takeRequests counts them) that reached the controller again, so far.
    int resentRequests();
    // The parameters whose writes the controller confirmed since the last call: the records of every write reply it
    // sent (the replies a pulled cable takes with it never were).
    std::set<std::string> takeConfirmedWrites();
    // The parameters of every write reply the program's link received since the last call (with programSide). A
    // reply sent just before the cable goes is among the confirmed ones but lost when the program had not read it:
    // the port drops what is unread when it hangs up.
    std::set<std::string> takeAnsweredWrites();

    // The controller's value bytes of every parameter, by table index.
    std::map<std::uint16_t, std::vector<std::uint8_t>> storeValues();
    // The parameters whose cached value differs from the controller's now, among those whose value at the controller
    // did not move since `before` (a snapshot of storeValues()); compared counts those compared.
    std::vector<std::string> staleValues(const std::map<std::uint16_t, std::vector<std::uint8_t>>& before,
                                         int* compared);

    std::string command(const std::string& line) { return m_simulator->command(line); }
    // The value the simulated controller holds now.
    double value(const std::string& name);

    int tableSize() const { return m_tableSize; }
    opu::QCommandTable& table() { return m_table; }
    sim::Simulator& simulator() { return *m_simulator; }
    // Null without programSide.
    qConnector* connector() const { return m_connector.get(); }
    qCmdManager* manager() const { return m_manager.get(); }
    opu::SimpleDevIo& link() { return m_link; }
    // The program's texts and pictures, loaded when first asked for (pictures need a GUI application).
    qResources& resources();
    // The root of the controller's device tree (with deviceFinder or deviceTree).
    QString treePath() const { return m_dir.filePath("tree"); }
    // How often the link opened the port so far.
    int opened() const;

private:
    class LinkWatch;

    QString logPath() const;
    void readLog();

    Options m_options;
    int m_tableSize = 0;
    QTemporaryDir m_dir;
    opu::QCommandTable m_table;
    std::unique_ptr<sim::Simulator> m_simulator;
    opu::SimpleDevIo m_link;
    std::unique_ptr<qConnector> m_connector;
    std::unique_ptr<opu::ConnectorLinkState> m_linkState;
    std::unique_ptr<DeviceFinder> m_finder;
    std::unique_ptr<LinkWatch> m_watch;
    std::unique_ptr<qCmdManager> m_manager;
    qResources m_resources;
    bool m_resourcesLoaded = false;
    qint64 m_offset = 0;
    QSet<int> m_seen;
    int m_resent = 0;
    std::vector<Frame> m_requests;
    QHash<QString, QSet<long long>> m_pushed;
    std::set<std::string> m_confirmed;
};

} // namespace testkit
