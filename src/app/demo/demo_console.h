#pragma once

#include <QObject>

#include <string>

class DemoSession;
class QSocketNotifier;

// Standard input of veltro-demo: each line is a simulator command, or one of the program's own ("link", "stream"),
// whose answer is printed; "quit" closes the main window, which ends the program as closing it by hand does.
class DemoConsole : public QObject
{
    Q_OBJECT
public:
    explicit DemoConsole(DemoSession& session, QObject* parent = nullptr);

private slots:
    void onReadable();

private:
    void handleLine(const std::string& line);

    DemoSession& m_session;
    QSocketNotifier* m_notifier;
    std::string m_pending;
};
