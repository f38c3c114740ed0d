#pragma once

#include <QObject>

#include <string>

class DemoSession;
class QSocketNotifier;

// Standard input of veltro-demo: each line is a simulator command, or one of the program's own ("link", "stream"),
// whose answer is printed; "quit" closes every window, which ends the program as closing the main window by hand
// does; during the start-up it also ends the start-up's waits (the splash, a login window). A motor held in the motor
// test is released first, as closing its dialog does, and the windows close once its stop went out (answered or given
// up by the writer), at most kStopWaitMs later: closing the main window closes the link.
class DemoConsole : public QObject
{
    Q_OBJECT
public:
    static constexpr int kInsistMs = 100;
    static constexpr int kStopWaitMs = 3000;
    static constexpr int kStopPollMs = 20;

    // input: the descriptor the lines come from (standard input unless a test gives a pipe).
    explicit DemoConsole(DemoSession& session, int input = 0, QObject* parent = nullptr);

    // Whether "quit" came: a start-up that returns afterwards does not go on to run the window.
    bool quitRequested() const { return m_quit; }

private slots:
    void onReadable();

private:
    void handleLine(const std::string& line);
    void quit();
    // Closes every window, and again every kInsistMs until the program ends.
    void closeWindows();

    DemoSession& m_session;
    int m_input;
    QSocketNotifier* m_notifier;
    std::string m_pending;
    bool m_quit = false;
};
