#pragma once

#include <QObject>

#include <string>

class DemoSession;
class QSocketNotifier;

// Standard input of veltro-demo: each line is a simulator command, or one of the program's own ("link", "stream"),
// whose answer is printed; "quit" closes every window, which ends the program as closing the main window by hand
// does; during the start-up it also ends the start-up's waits (the splash, a login window).
class DemoConsole : public QObject
{
    Q_OBJECT
public:
    static constexpr int kInsistMs = 100;

    explicit DemoConsole(DemoSession& session, QObject* parent = nullptr);

    // Whether "quit" came: a start-up that returns afterwards does not go on to run the window.
    bool quitRequested() const { return m_quit; }

private slots:
    void onReadable();

private:
    void handleLine(const std::string& line);

    DemoSession& m_session;
    QSocketNotifier* m_notifier;
    std::string m_pending;
    bool m_quit = false;
};
