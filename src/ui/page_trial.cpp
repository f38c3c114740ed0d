#include "ui/page_trial.h"

#include "core/app_dirs.h"
#include "ui/sanitized_build.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>

#include <csignal>

namespace pagetrial {

namespace {

#ifdef VELTRO_SANITIZED_BUILD
// A sanitizer's build runs our code several times slower and holds its shadow and quarantine: the page of 5,000 lines
// at the bounds took 0.7 s of processor time here alone and 2 s on a loaded machine (0.16 s and 0.45 s optimised), and
// held 143 MB (26 MB).
constexpr int kTimeScale = 4;
constexpr int kMemoryScale = 2;
#else
constexpr int kTimeScale = 1;
constexpr int kMemoryScale = 1;
#endif

constexpr qint64 kMaxAnswerBytes = 4096;

// Verdicts kept, by the request's digest; a few hundred pages is more than a run of the program shows.
constexpr qsizetype kMaxKnown = 512;

QHash<QByteArray, Verdict>& knownVerdicts()
{
    static QHash<QByteArray, Verdict> verdicts;
    return verdicts;
}

std::optional<Settings>& chosenSettings()
{
    static std::optional<Settings> chosen;
    return chosen;
}

// A verdict that says what the page costs is kept; one of the moment (a deadline on a loaded machine, a program that
// could not start) is not.
bool isKept(Outcome outcome)
{
    return outcome != Outcome::OverDeadline && outcome != Outcome::NotStarted;
}

Verdict notShown(Outcome outcome, const QString& why)
{
    return {outcome, why, {}};
}

} // namespace

QString defaultProgram()
{
    if (appdirs::current().installed)
        return QDir::cleanPath(QCoreApplication::applicationDirPath() +
                               QStringLiteral("/../" VELTRO_PAGE_TRIAL_INSTALLED));
    return QStringLiteral(VELTRO_PAGE_TRIAL_BUILT);
}

// A trial does at least twice what showing the page costs the program (it starts with no font met, lays the page out
// at two widths and paints all of it), so 2 s of its processor time is about a second of the window's. The largest
// pages the page bounds keep took an optimised trial 0.16 s (5,000 lines) to 0.72 s (16 megapixels of pictures) alone
// and up to 2.5 times that on a loaded machine, and needed up to 128 MB of data; real pages take 0.05 s and 20 MB.
Settings defaultSettings()
{
    Settings settings;
    settings.program = defaultProgram();
    settings.limits = {2 * kTimeScale, 512 * kMemoryScale};
    settings.deadlineMs = 10000 * kTimeScale;
    return settings;
}

Settings settings()
{
    return chosenSettings().value_or(defaultSettings());
}

void setSettings(const Settings& settings)
{
    chosenSettings() = settings;
    knownVerdicts().clear();
}

std::optional<Verdict> known(const Request& request)
{
    const auto found = knownVerdicts().constFind(digest(request));
    if (found == knownVerdicts().constEnd())
        return std::nullopt;
    return *found;
}

} // namespace pagetrial

using namespace pagetrial;

qPageTrial::qPageTrial(QObject* parent)
    : QObject(parent)
{
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, [this] {
        if (m_process == nullptr)
            return;
        m_overDeadline = true;
        m_process->kill();
    });
}

qPageTrial::~qPageTrial()
{
    cancel();
}

void qPageTrial::cancel()
{
    m_deadline.stop();
    if (qTrialProcess* process = m_process) {
        m_process = nullptr;
        disconnect(process, nullptr, this, nullptr);
        process->kill();
        process->deleteLater(); // and the application reaps it once it has ended
    }
}

void qPageTrial::start(const Request& request)
{
    cancel();
    m_settings = settings();
    m_key = digest(request);
    m_widths = request.widths.size();
    m_overDeadline = false;
    auto* process = new qTrialProcess(this);
    m_process = process;
    process->setMaxOutput(kMaxAnswerBytes);
    connect(process, &qTrialProcess::ended, this, &qPageTrial::onEnded);
    // The answer is a line: a program that says more is not the trial program.
    connect(process, &qTrialProcess::outputOverflowed, this, [this] {
        conclude(notShown(Outcome::Unanswered, QStringLiteral("its layout answered more than a line")));
    });
    QString why;
    if (!process->start(m_settings.program, m_settings.arguments + arguments(m_settings.limits), encode(request),
                        why)) {
        // Said later, as every verdict is, unless another trial came first.
        QTimer::singleShot(0, this, [this, process, why] {
            if (m_process == process)
                conclude(notShown(Outcome::NotStarted, QStringLiteral("its layout could not be started: %1").arg(why)));
        });
        return;
    }
    m_deadline.start(m_settings.deadlineMs);
}

void qPageTrial::onEnded(int exitCode, int signal)
{
    if (m_process == nullptr)
        return;
    const Limits& limits = m_settings.limits;
    const QString overTime = QStringLiteral("it took more than %1 s of processor time to lay out")
                                 .arg(limits.cpuSeconds);
    if (m_overDeadline) {
        conclude(notShown(Outcome::OverDeadline,
                          QStringLiteral("it took longer than %1 s to lay out").arg(m_settings.deadlineMs / 1000.0)));
    } else if (signal != 0) {
        // Past the soft limit the program ends itself; past the hard one the kernel kills it.
        if (signal == SIGXCPU || signal == SIGKILL)
            conclude(notShown(Outcome::OverTime, overTime));
        else
            conclude(notShown(Outcome::Crashed, QStringLiteral("its layout ended by signal %1").arg(signal)));
    } else if (exitCode == kExitOverTime) {
        conclude(notShown(Outcome::OverTime, overTime));
    } else if (exitCode == kExitOverMemory) {
        conclude(
            notShown(Outcome::OverMemory, QStringLiteral("it needed more than %1 MB to lay out").arg(limits.memoryMb)));
    } else if (exitCode != 0) {
        conclude(notShown(Outcome::Crashed, QStringLiteral("its layout ended with code %1").arg(exitCode)));
    } else if (const std::optional<QList<int>> heights = heightsOf(m_process->output(), m_widths)) {
        conclude({Outcome::Passed, QString(), *heights});
    } else {
        conclude(notShown(Outcome::Unanswered, QStringLiteral("its layout answered no heights")));
    }
}

void qPageTrial::conclude(const Verdict& verdict)
{
    cancel();
    if (isKept(verdict.outcome)) {
        QHash<QByteArray, Verdict>& kept = knownVerdicts();
        if (kept.size() >= kMaxKnown)
            kept.clear();
        kept.insert(m_key, verdict);
    }
    emit finished(verdict);
}
