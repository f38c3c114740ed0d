#include "app/demo/demo_console.h"

#include "app/demo/demo_session.h"
#include "pages/framework/main_frame_base.h"

#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

DemoConsole::DemoConsole(DemoSession& session, QObject* parent)
    : QObject(parent)
    , m_session(session)
    , m_notifier(new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this))
{
    connect(m_notifier, &QSocketNotifier::activated, this, &DemoConsole::onReadable);
}

void DemoConsole::onReadable()
{
    char buffer[512];
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n <= 0) {
        m_notifier->setEnabled(false); // the end of the input leaves the program running
        return;
    }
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
        std::printf("ok closing\n");
        std::fflush(stdout);
        if (mainFrame)
            mainFrame->close();
        return;
    }
    const std::string answer = m_session.command(line);
    if (!answer.empty()) {
        std::printf("%s\n", answer.c_str());
        std::fflush(stdout);
    }
}
