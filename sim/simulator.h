#pragma once

#include "sim/boot_loader.h"
#include "sim/clock.h"
#include "sim/controller.h"
#include "sim/fake_tree.h"
#include "sim/pty_port.h"

#include <atomic>
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sim {

struct SimulatorOptions
{
    std::vector<TableRow> table;
    ControllerOptions controller;
    std::string linkPath; // a symlink kept pointing at the pty while plugged in
    FakeTreeOptions tree; // an empty root: no device tree
    std::string logPath;  // one JSON line per frame, both ways
    bool plugged = true;  // plug in at start
    std::string imageDir; // where each upload's record and image go; empty: kept in process only
};

// The simulated controller on a pseudo-terminal: the Controller, the pty it answers on, the optional symlink and
// fake device tree, the frame log and a loop that joins them. The loop runs on the caller's thread (run) or on a
// thread of its own (start); text commands (see command_line.h) and calls from other threads go through the loop.
class Simulator
{
public:
    explicit Simulator(SimulatorOptions options);
    ~Simulator();
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    // Opens the log and plugs in when the options ask for it.
    bool init(std::string* error);

    // The loop, until quit, stop() or the end of the command input (commandFd < 0: none). Answers to commands go
    // to `out` when given.
    void run(int commandFd, std::FILE* out);
    // The loop on a thread of its own, without command input.
    void start();
    // Ends the loop (and joins its thread). Safe in a signal handler as requestStop().
    void stop();
    void requestStop();

    // Runs fn on the loop thread, or here when no loop runs, and waits for it.
    void call(const std::function<void()>& fn);
    // Runs a text command (any thread) and returns its answer.
    std::string command(const std::string& line);

    // On the loop thread (or through call):
    bool plug(std::string* error);
    void unplug();
    // The cable goes as soon as n more write requests were applied (their replies with it); 0 cancels.
    void unplugAfterWrites(int n);
    // The cable goes as soon as n more read requests were answered (their replies with it); 0 cancels.
    void unplugAfterReads(int n);
    // The port stops taking what the program writes for ms milliseconds, while the controller goes on sending;
    // 0 ends a stall at once.
    bool stall(int ms, std::string* error);
    Controller& controller() { return m_controller; }
    BootLoader& loader() { return m_loader; }

    // From any thread.
    bool isPlugged() const;
    std::string ptyPath() const;
    bool peerPresent() const;
    // The path the program opens: the device tree's dev link, else the symlink, else the pty.
    std::string devicePath() const;

private:
    void loopOnce(int commandFd, std::string& commandLine);
    void readPort();
    void pumpOutput();
    void setPeerPresent(bool present);
    void reenumerate();
    void followLoader();
    void endStallWhenDue();
    void runTasks();
    void handleCommandLine(const std::string& line);
    void say(const std::string& line);
    void logFrame(const FrameEvent& event);

    SimulatorOptions m_options;
    SteadyClock m_clock;
    Controller m_controller;
    BootLoader m_loader;
    PtyPort m_port;
    std::unique_ptr<FakeTree> m_tree;
    std::FILE* m_log = nullptr;
    std::FILE* m_out = nullptr;
    std::vector<std::uint8_t> m_outBuffer;
    std::int64_t m_stallEndMs = -1;     // while the program's output is stalled
    std::int64_t m_replugAtMs = -1;     // pulled out by the loader, plugged in again then
    std::uint64_t m_unplugAtWrites = 0; // pulled out once the controller applied this many writes (0: never)
    std::uint64_t m_unplugAtReads = 0;  // pulled out once the controller answered this many reads (0: never)
    bool m_reenumerateDue = false;      // the program closed the port after an upload

    int m_wakeFd = -1;
    std::atomic<bool> m_stopRequested{false};
    std::atomic<std::thread::id> m_loopThread{};
    std::thread m_thread;
    std::mutex m_taskLock;
    std::deque<std::function<void()>> m_tasks;
    bool m_acceptingTasks = false;

    mutable std::mutex m_stateLock; // the copies that other threads read
    bool m_plugged = false;
    bool m_peerPresent = false;
    std::string m_ptyPath;
};

} // namespace sim
