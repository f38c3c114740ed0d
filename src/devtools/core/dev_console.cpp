/*
 * Runs the developer console. A thread reads lines from the set descriptor and hands each one to
 * execute, which dispatches it to a registered command, to the built-in help or to the shell. A
 * non-blocking self-pipe lets stop() break the thread out of its poll, and readLine keeps partial
 * reads in m_pending between calls. Commands and the upgrade dialog must be set before the thread
 * starts, because execute reads them without a lock.
 */
#include "devtools/core/dev_console.h"

#include "core/thread_inbox.h"
#include "devtools/core/dev_text.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <utility>

DevConsole::DevConsole()
{
    // If the pipe cannot be made, both ends become -1. readLine then polls only the input and
    // stop() writes nothing, so a stop waits until input arrives or ends.
    if (::pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0)
        m_wake[0] = m_wake[1] = -1;
}

DevConsole::~DevConsole()
{
    stop();
    for (int fd : m_wake) {
        if (fd >= 0)
            ::close(fd);
    }
}

void DevConsole::stop()
{
    // The flag is set before the wake byte, so once poll returns the thread sees the quit through
    // the flag or through the pipe.
    m_quit.store(true);
    if (m_wake[1] >= 0) {
        const char byte = 1;
        // The pipe is non-blocking, so a full pipe cannot stall stop(); a byte that is already
        // pending is enough to wake the thread.
        [[maybe_unused]] const ssize_t n = ::write(m_wake[1], &byte, 1);
    }
    waitForEnd();
}

bool DevConsole::addCommand(const std::wstring& name, int argumentCount, Callback callback, void* context,
                            const std::wstring& usage, const std::wstring& help)
{
    if (isRunning()) {
        std::printf("Command %s not added: the console already runs\n", devtext::toUtf8(name).c_str());
        return false;
    }
    m_commands[name] = ConsoleCommand{argumentCount, callback, context, usage, help};
    return true;
}

void DevConsole::setUpgradeDialog(std::function<void()> dialog)
{
    if (isRunning()) {
        std::printf("Upgrade dialog not set: the console already runs\n");
        return;
    }
    m_upgradeDialog = std::move(dialog);
}

bool DevConsole::openUpgradeDialog()
{
    if (!m_upgradeDialog) {
        std::printf("dlgup: the firmware upload is not available in this build\n");
        return false;
    }
    auto* app = QCoreApplication::instance();
    if (app == nullptr) {
        std::printf("dlgup: no application to show the dialog\n");
        return false;
    }
    // Widgets live on the GUI thread only; the console thread hands the dialog over and does not wait for it.
    if (QThread::currentThread() == app->thread())
        m_upgradeDialog();
    else
        inbox::post(app, m_upgradeDialog);
    return true;
}

bool DevConsole::execute(const std::wstring& line)
{
    if (line.empty())
        return false;
    Arguments arguments = devtext::splitWords(devtext::prepareLine(line));
    const std::wstring name = arguments.front();
    arguments.pop_front();
    // help is handled before the table check, so it works with no commands registered. With two or
    // more arguments it prints nothing but still reports success.
    if (name == L"help") {
        if (arguments.empty())
            printCommands();
        else if (arguments.size() == 1)
            printCommandHelp(arguments.front());
        return true;
    }
    // With an empty table every line fails, shell lines included, so the shell is reachable only
    // once commands are registered.
    if (m_commands.empty())
        return false;
    const auto it = m_commands.find(name);
    if (it == m_commands.end()) {
        std::fflush(stdout); // the shell's output comes after ours
        // The shell's exit status is ignored: a line passed to the shell always counts as success.
        [[maybe_unused]] const int outcome = std::system(devtext::toUtf8(line).c_str());
        return true;
    }
    const ConsoleCommand& command = it->second;
    // A wrong argument count fails without calling the callback, so a callback can index arguments
    // 0 to argumentCount - 1 without checking.
    if (static_cast<int>(arguments.size()) != command.argumentCount)
        return false;
    return command.callback(arguments, command.context);
}

void DevConsole::printCommands() const
{
    for (const auto& [name, command] : m_commands)
        std::printf("%-12s [%2d] : %s\n", devtext::toUtf8(name).c_str(), command.argumentCount,
                    devtext::toUtf8(command.usage).c_str());
}

void DevConsole::printCommandHelp(const std::wstring& name) const
{
    const auto it = m_commands.find(name);
    if (it == m_commands.end()) {
        std::printf("Unknown command [%s]\n", devtext::toUtf8(name).c_str());
        return;
    }
    std::printf("%-12s [%2d] : %s\n", devtext::toUtf8(name).c_str(), it->second.argumentCount,
                devtext::toUtf8(it->second.usage).c_str());
    std::printf("%s\n", devtext::toUtf8(it->second.help).c_str());
}

void DevConsole::work()
{
    std::string line;
    while (!m_quit.load() && readLine(line)) {
        const std::wstring text = devtext::fromUtf8(line);
        if (!execute(text))
            std::printf("Error command : %s\n", line.c_str());
        std::fflush(stdout);
    }
}

bool DevConsole::readLine(std::string& line)
{
    for (;;) {
        // Lines already buffered are returned before polling again, so one read that holds several
        // lines yields them over several calls.
        const std::size_t end = m_pending.find('\n');
        if (end != std::string::npos) {
            line = m_pending.substr(0, end);
            m_pending.erase(0, end + 1);
            // A CRLF line end loses its carriage return as well.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            return true;
        }
        pollfd fds[2] = {{m_input, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        // There is no timeout: only input, the wake pipe or a signal ends the wait, and EINTR
        // simply polls again.
        const int ready = ::poll(fds, m_wake[0] >= 0 ? 2 : 1, -1);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // A stop wins over input: the thread ends even when input is ready at the same moment.
        if (m_quit.load() || (fds[1].revents & POLLIN))
            return false;
        char chunk[512];
        const ssize_t n = ::read(m_input, chunk, sizeof chunk);
        // EAGAIN covers a non-blocking input descriptor that polled ready but had no data.
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0) {
            // End of input: a last line without its line end still counts.
            if (m_pending.empty())
                return false;
            line = std::exchange(m_pending, {});
            return true;
        }
        m_pending.append(chunk, static_cast<std::size_t>(n));
    }
}
