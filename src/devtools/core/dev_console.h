#pragma once

#include "core/ordered_end_thread.h"
#include "core/singleton.h"

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <string>

namespace opu {
class DevModel;
class DevParser;
class DevScript;
} // namespace opu

// The developer console: one-line commands (a name and blank-separated arguments) against a table of registered
// commands, from standard input on its own thread, from "run" files, or from the connector on the caller's thread.
// A line that names no command goes to the shell (std::system) once the table holds any command.
//
// Threads: commands are registered before the thread starts (addCommand refuses them afterwards), so execute reads
// the table without a lock. The quit flag is atomic; stop() sets it and wakes the thread out of its wait for input.
// The thread ends at end of input or a read error too, so a closed standard input costs nothing.
class DevConsole : public OrderedEndThread, public Singleton<DevConsole>
{
public:
    using Arguments = std::deque<std::wstring>;
    using Callback = bool (*)(Arguments& arguments, void* context);

    struct ConsoleCommand
    {
        int argumentCount = 0;
        Callback callback = nullptr;
        void* context = nullptr;
        std::wstring usage;
        std::wstring help;
    };

    // How deep "run" files may run one another, and how many files one command may run in all (files that each run
    // several others multiply); a "run" past either limit fails like any refused line.
    static constexpr int kMaxRunDepth = 16;
    static constexpr int kMaxRunFiles = 256;

    DevConsole();
    ~DevConsole() override;

    // Interprets one line on the calling thread.
    bool execute(const std::wstring& line);
    // Stores a command, replacing one of the same name; false (and nothing stored) once the thread runs.
    bool addCommand(const std::wstring& name, int argumentCount, Callback callback, void* context,
                    const std::wstring& usage, const std::wstring& help);
    // The fourteen developer commands. Null contexts are allowed: their commands then say "Null Ptr has pass!".
    void registerCommands(opu::DevScript* runner, opu::DevParser* parser, opu::DevModel* model);
    void printCommands() const;
    void printCommandHelp(const std::wstring& name) const;

    // What "dlgup" runs: the windows layer's file dialog and upload start. It always runs on the GUI thread (queued
    // from any other), so the core needs no widgets; without one "dlgup" says it is not available. Set before start.
    void setUpgradeDialog(std::function<void()> dialog);
    // Runs the upgrade dialog on the GUI thread: directly when called there, else queued; false when none is set.
    bool openUpgradeDialog();

    // The descriptor the thread reads lines from (standard input by default); set before start.
    void setInput(int fd) { m_input = fd; }
    void requestQuit() { m_quit.store(true); }
    bool quitRequested() const { return m_quit.load(); }
    // Sets the quit flag, wakes the thread and waits for it to end.
    void stop();

protected:
    // Executes the lines of input until it ends or the console stops.
    void work() override;

private:
    // The next line of input without its line end; false at end of input, on a read error or on a stop.
    bool readLine(std::string& line);

    std::map<std::wstring, ConsoleCommand> m_commands;
    std::function<void()> m_upgradeDialog;
    std::atomic<bool> m_quit{false};
    int m_input = 0;
    int m_wake[2] = {-1, -1}; // a byte in the pipe ends the wait for input
    std::string m_pending;    // bytes read after the last line end
};
