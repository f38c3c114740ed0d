/*
 * Reads lines from a descriptor as they arrive, answers the program's own commands itself and
 * passes every other line to the demo session, printing each non-empty answer on standard output.
 * quit() first closes any motor test dialog that still holds a motor. It then polls until that
 * dialog's output is no longer pending or the wait runs out, and only then closes every window.
 * closeWindows() keeps closing them on a timer until the program ends, and m_quit makes any later
 * quit do nothing.
 */
#include "app/demo/demo_console.h"

#include "app/demo/demo_session.h"
#include "dialogs/motor_test_dlg.h"
#include "dialogs/system_command.h"
#include "link/connector.h"
#include "params/command_manager.h"
#include "params/param_access.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <unistd.h>
#include <vector>

namespace {

const char* const kDemoHelp = "The program's own commands:\n"
                              "  link                ok link up | ok link down\n"
                              "  stream on|off       push channel 0 streams receiver channels 1 to 12 at 12 Hz\n"
                              "                      as the receiver dialogs drive it, or stops\n";

// Push channel 0 driven as the receiver dialogs drive it, without opening one.
std::string streamCommand(bool on)
{
    // Without a command manager nothing can be sent, so the error becomes the answer and the line
    // never reaches the simulator.
    qCmdManager* manager = qCmdManager::instance();
    if (!manager)
        return "error: no command manager";
    std::vector<std::string> names;
    // Twelve names, raw inputs 0 to 11, which the help text calls receiver channels 1 to 12.
    for (int channel = 0; channel < 12; ++channel)
        names.push_back(syscmd::rawInputName(channel));
    params::setFixSend(names, on, 12, 0);
    return on ? "ok channel 0 streams 12 values at 12 Hz" : "ok channel 0 stopped";
}

// Commands the program answers; empty when the line is the simulator's.
std::string programCommand(const std::string& line)
{
    if (line == "link") {
        const qConnector* connector = qConnector::instance();
        return connector && connector->isConnected() ? "ok link up" : "ok link down";
    }
    if (line == "stream on" || line == "stream off")
        return streamCommand(line == "stream on");
    // An empty answer sends the line on to the simulator session.
    return {};
}

} // namespace

DemoConsole::DemoConsole(DemoSession& session, int input, QObject* parent)
    : QObject(parent)
    , m_session(session)
    , m_input(input)
    , m_notifier(new QSocketNotifier(input, QSocketNotifier::Read, this))
{
    connect(m_notifier, &QSocketNotifier::activated, this, &DemoConsole::onReadable);
}

void DemoConsole::onReadable()
{
    char buffer[512];
    const ssize_t n = ::read(m_input, buffer, sizeof buffer);
    if (n <= 0) {
        // Zero is the end of input and a negative count an error; either way the notifier is
        // disabled so it does not fire again on a descriptor that stays readable.
        m_notifier->setEnabled(false); // the end of the input leaves the program running
        return;
    }
    // Bytes wait here until a newline arrives, so a line split across reads is handled once it is
    // whole; for example "lin" and then "k\n" give the single line "link".
    m_pending.append(buffer, static_cast<std::size_t>(n));
    std::size_t end;
    while ((end = m_pending.find('\n')) != std::string::npos) {
        const std::string line = m_pending.substr(0, end);
        m_pending.erase(0, end + 1);
        handleLine(line);
    }
}

void DemoConsole::handleLine(const std::string& line)
{
    if (line == "quit" || line == "exit") {
        quit();
        return;
    }
    // Help prints the program's commands and then falls through: programCommand answers nothing
    // for "help", so the simulator's own help follows.
    if (line == "help") {
        std::fputs(kDemoHelp, stdout);
        std::fflush(stdout);
    }
    std::string answer = programCommand(line);
    if (answer.empty())
        answer = m_session.command(line);
    if (!answer.empty()) {
        std::printf("%s\n", answer.c_str());
        std::fflush(stdout);
    }
}

void DemoConsole::quit()
{
    // A second quit (for example "quit" and then "exit") prints nothing more and starts no second
    // wait.
    if (m_quit)
        return;
    std::printf("ok closing\n");
    std::fflush(stdout);
    m_quit = true;
    // Only the last dialog found holding a motor is tracked; QPointer turns null if that dialog is
    // deleted meanwhile, which ends the wait.
    QPointer<qMotorTestDlg> released;
    for (QWidget* widget : QApplication::allWidgets()) {
        auto* motorTest = qobject_cast<qMotorTestDlg*>(widget);
        if (motorTest != nullptr && motorTest->heldMotor() != 0) {
            motorTest->close(); // its stop goes to the writer's queue
            released = motorTest;
        }
    }
    if (released.isNull()) {
        closeWindows();
        return;
    }
    QElapsedTimer waited;
    waited.start();
    auto* wait = new QTimer(this);
    connect(wait, &QTimer::timeout, this, [this, wait, released, waited] {
        // Keeps waiting while the dialog exists, its output is pending and fewer than kStopWaitMs
        // have passed; with 20 ms polls and 3000 ms that is at most about 150 polls.
        if (released && released->outputPending() && waited.elapsed() < kStopWaitMs)
            return;
        wait->deleteLater();
        closeWindows();
    });
    wait->start(kStopPollMs);
}

void DemoConsole::closeWindows()
{
    // The main window, and whatever the start-up still shows (the splash, a login window run modally); again until
    // the program ends, since a reply arriving meanwhile may still open a window.
    QApplication::closeAllWindows();
    // This timer is never stopped; it fires until the program exits.
    auto* insist = new QTimer(this);
    connect(insist, &QTimer::timeout, insist, [] { QApplication::closeAllWindows(); });
    insist->start(kInsistMs);
}
