#pragma once

#include "ui/page_trial_request.h"

#include "ui/trial_process.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <optional>

// An outside page is shown only after a trial: the trial program (page_trial_main.cpp) builds it as the view would,
// lays it out at the view's widths and paints it, in a process of its own under hard limits of processor time and
// memory, and the program kills it at a deadline on the clock. How long Qt takes over a page depends on more than the
// page (for every font and script it has not met, Qt searches the machine's fonts for one that shapes the script), so
// the cost is measured, not modelled. A page whose trial ran out of time or memory, crashed, could not start or
// answered anything else is not shown.
//
// One process a page: each trial starts with no font met, so it pays what the program may pay for that page alone,
// and its limits are the page's own. A verdict is kept for the request's bytes while the program runs (known()), so
// a page shown again is shown at once. GUI thread only: nothing here waits for the trial program.
namespace pagetrial {

enum class Outcome {
    Passed,
    OverTime,     // past its processor time
    OverDeadline, // past the deadline on the clock
    OverMemory,
    Crashed,
    NotStarted,
    Unanswered, // ended without the answer asked for
};

struct Verdict
{
    Outcome outcome = Outcome::Unanswered;
    QString why;        // for a page not shown: "it took more than 1 s of processor time to lay out", ...
    QList<int> heights; // for a page shown: its height at each width tried
    bool passed() const { return outcome == Outcome::Passed; }
};

struct Settings
{
    QString program;       // the trial program
    QStringList arguments; // before the limits' own
    Limits limits;
    int deadlineMs = 0;
};

// The trial program of this build: installed, beside the program in ../libexec/veltro; else the one built with it.
QString defaultProgram();
// What trials run with: defaultProgram(), at most 2 s of processor time and 512 MB of data, killed after 10 s on the
// clock (a sanitizer build's, which runs several times slower and holds more, gets more of each).
Settings defaultSettings();
Settings settings();
// For tests: another program or limits from now on (verdicts known are forgotten).
void setSettings(const Settings& settings);

// The verdict kept for request, if one is.
std::optional<Verdict> known(const Request& request);

} // namespace pagetrial

// Runs one trial at a time for its owner; a new one, or the owner's end, ends the one before.
class qPageTrial : public QObject
{
    Q_OBJECT
public:
    explicit qPageTrial(QObject* parent = nullptr);
    ~qPageTrial() override;

    // Tries request; finished() brings the verdict (later, never from within start()).
    void start(const pagetrial::Request& request);
    // Ends the trial running, if one is: no verdict comes for it.
    void cancel();
    bool running() const { return m_process != nullptr; }

signals:
    void finished(const pagetrial::Verdict& verdict);

private:
    void onEnded(int exitCode, int signal);
    void conclude(const pagetrial::Verdict& verdict);

    QPointer<qTrialProcess> m_process;
    QTimer m_deadline;
    QByteArray m_key;
    pagetrial::Settings m_settings;
    qsizetype m_widths = 0;
    bool m_overDeadline = false;
};
