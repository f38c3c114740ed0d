#pragma once

#include "params/param_access.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <optional>
#include <utility>
#include <vector>

class AppShell;
class DemoSession;

namespace soak {

struct SoakPlan
{
    int seconds = 120;
    int warmUpSeconds = 40;
    int pageChangeMs = 2000;
    int writeMs = 3000;
    int sampleMs = 1000;
    int writeTimeoutMs = 10000;
};

// A dialog the program opened on its own (the login, the newsletter) waits for the user in a loop of its own: the
// user closes it. Returns how many were closed.
int closeModalWindows();

// Drives the running program the way a user at the desk would, through its own widgets and parameter handles: a
// click on the next navigator button or tab every few seconds (cycling every container and page), a parameter write
// every few seconds that must reach the simulated controller, and a background push stream at the pages' highest
// rate. Samples resident memory and CPU time; quits the event loop at the end with the verdict in failures().
class SoakDriver : public QObject
{
    Q_OBJECT
public:
    SoakDriver(AppShell& shell, DemoSession& session, SoakPlan plan);

    void start();
    const QStringList& failures() const { return m_failures; }

private:
    void changePage();
    void writeNext();
    void confirmWrite();
    void sample();
    void finish();
    void fail(const QString& why);
    std::optional<double> simulatorValue(const std::string& name);
    void report(const char* label);
    double elapsedSeconds() const { return double(m_clock.elapsed()) / 1000.0; }

    AppShell& m_shell;
    DemoSession& m_session;
    SoakPlan m_plan;
    QTimer m_pageTimer;
    QTimer m_writeTimer;
    QTimer m_pollTimer;
    QTimer m_sampleTimer;
    QElapsedTimer m_clock;
    QElapsedTimer m_writeAge;
    params::Param m_written;
    std::optional<double> m_pendingValue;
    int m_writeCount = 0;
    int m_writesApplied = 0;
    // The (navigator button, tab) last clicked.
    std::pair<int, int> m_page{0, 0};
    int m_pageChanges = 0;
    int m_modalsClosed = 0;
    bool m_finishing = false;
    bool m_done = false;
    // After the warm-up.
    std::vector<long> m_residentSamples;
    std::vector<long> m_heapSamples;
    int m_reportEvery = 0;
    int m_sampleCount = 0;
    long m_startRss = 0;
    double m_startCpu = 0;
    QStringList m_failures;
};

} // namespace soak
