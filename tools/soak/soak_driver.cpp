/*
 * Drives the running application through a soak run on four timers. They change pages by simulated
 * clicks, write a gain over and over and confirm each write through the demo session, and sample
 * resident and live-heap memory after a warm-up, while a background push stream runs. After
 * construction, start() must be called. When the planned time is up, sample() stops the page,
 * write and sample timers; confirmWrite() then calls finish() once no write is pending. finish()
 * judges the growth and exits the event loop with 0 or 1. fail() prints at once and collects the
 * reason without stopping the run.
 */
#include "soak_driver.h"

#include "app/app_shell.h"
#include "app/demo/demo_session.h"
#include "app/main_frame.h"
#include "growth_check.h"
#include "link/connector.h"
#include "pages/framework/page_template.h"
#include "process_usage.h"
#include "widgets/page_bindings.h"
#include "widgets/page_button.h"

#include <QApplication>
#include <QDialog>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace soak {

namespace {

// Written over and over: a gain no page shows or streams, with a wide range.
const char* const kWrittenName = "g_config.pantilt.yaw_gain_0";

// The background stream: push channel 1 on slots 20.., clear of the slots the pages stream from (0..) and of the
// status stream (40..42), at the pages' highest frequency.
constexpr int kStreamChannel = 1;
// The twenty names fill slots 20 to 39, just below the status stream.
constexpr int kFirstStreamSlot = 20;
const char* const kStreamed[] = {
    "g_real.imu.ax_0",
    "g_real.imu.ay_0",
    "g_real.imu.az_0",
    "g_real.imu.mx_0",
    "g_real.imu.my_0",
    "g_real.imu.mz_0",
    "g_real.imu.wx_0",
    "g_real.imu.wy_0",
    "g_real.imu.wz_0",
    "g_real.input.channel[COMMAND_AILERON]_0",
    "g_real.input.channel[COMMAND_ELEVATOR]_0",
    "g_real.input.channel[COMMAND_GEAR]_0",
    "g_real.input.channel[COMMAND_GO_HOME]_0",
    "g_real.input.channel[COMMAND_IOC]_0",
    "g_real.input.channel[COMMAND_KNOB_X1]_0",
    "g_real.input.channel[COMMAND_KNOB_X2]_0",
    "g_real.input.channel[COMMAND_KNOB_X3]_0",
    "g_real.input.channel[COMMAND_D1]_0",
    "g_real.input.channel[COMMAND_D2]_0",
    "g_real.input.channel[COMMAND_D3]_0",
};

// For example, "send_frequency" becomes "fix_send[1].send_frequency_0".
std::string channelField(const char* field)
{
    return "fix_send[" + std::to_string(kStreamChannel) + "]." + field + "_0";
}

// Points each slot at a streamed value's index, then sets the channel's frequency, first slot and
// size, all in one params::write. A missing name returns false before anything is written.
bool startBackgroundStream()
{
    std::vector<std::pair<params::Param, double>> values;
    int slot = kFirstStreamSlot;
    for (const char* name : kStreamed) {
        const params::Param streamed(name);
        if (!streamed.exists())
            return false;
        values.emplace_back(params::Param("fix_send_index[" + std::to_string(slot++) + "]_0"), streamed.index());
    }
    values.emplace_back(params::Param(channelField("send_frequency")), PageBindings::kDefaultFrequency);
    values.emplace_back(params::Param(channelField("send_start_index")), kFirstStreamSlot);
    values.emplace_back(params::Param(channelField("send_size")), int(std::size(kStreamed)));
    return params::write(values);
}

} // namespace

// At most 8 windows are closed per call, so a dialog that keeps reopening cannot hold the timer.
// Processing events lets each close take effect before the next active modal is asked for.
int closeModalWindows()
{
    int closed = 0;
    for (; closed < 8; ++closed) {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr)
            break;
        std::printf("soak: closing %s '%s'\n", modal->metaObject()->className(), qPrintable(modal->windowTitle()));
        std::fflush(stdout);
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        QCoreApplication::processEvents();
    }
    return closed;
}

SoakDriver::SoakDriver(AppShell& shell, DemoSession& session, SoakPlan plan)
    : m_shell(shell)
    , m_session(session)
    , m_plan(plan)
    , m_written(kWrittenName)
{
    connect(&m_pageTimer, &QTimer::timeout, this, &SoakDriver::changePage);
    connect(&m_writeTimer, &QTimer::timeout, this, &SoakDriver::writeNext);
    connect(&m_pollTimer, &QTimer::timeout, this, &SoakDriver::confirmWrite);
    connect(&m_sampleTimer, &QTimer::timeout, this, &SoakDriver::sample);
    // A drop after m_done is expected, because shutdown closes the link.
    connect(qConnector::instance(), &qConnector::connectionChanged, this, [this](bool up) {
        if (!up && !m_done)
            fail(QStringLiteral("the link went down at %1 s").arg(elapsedSeconds(), 0, 'f', 1));
    });
}

void SoakDriver::start()
{
    m_clock.start();
    m_startRss = residentKilobytes();
    m_startCpu = cpuSeconds();
    report("start");
    if (!m_written.exists())
        fail(QStringLiteral("the table has no %1").arg(QString::fromLatin1(kWrittenName)));
    if (!startBackgroundStream())
        fail(QStringLiteral("the background push stream was refused"));
    // Aims at eight reports per run: 600 s at 1000 ms gives 75. max(1) keeps the modulo in
    // sample() away from zero on short runs.
    m_reportEvery = std::max(1, m_plan.seconds * 1000 / m_plan.sampleMs / 8);
    // Room for every sample up front: a vector doubling in the last half would count as growth of its own.
    const auto samples = std::size_t(m_plan.seconds * 1000 / m_plan.sampleMs + 1);
    m_residentSamples.reserve(samples);
    m_heapSamples.reserve(samples);
    m_pageTimer.start(m_plan.pageChangeMs);
    m_writeTimer.start(m_plan.writeMs);
    m_pollTimer.start(200);
    m_sampleTimer.start(m_plan.sampleMs);
}

void SoakDriver::fail(const QString& why)
{
    std::printf("soak: FAULT %s\n", qPrintable(why));
    std::fflush(stdout);
    m_failures << why;
}

void SoakDriver::report(const char* label)
{
    std::printf("soak: %-6s t=%5.0f s  rss %7ld kB  heap %7ld kB  cpu %6.1f s  pages %4d  writes %4d/%d\n", label,
                elapsedSeconds(), residentKilobytes(), liveHeapKilobytes(), cpuSeconds(), m_pageChanges,
                m_writesApplied, m_writeCount);
    std::fflush(stdout);
}

void SoakDriver::changePage()
{
    m_modalsClosed += closeModalWindows();
    qMainFrame* window = m_shell.mainWindow();
    auto [nav, tab] = m_page;
    // The last click took effect (the page areas switch at once; a refused click leaves the old page).
    qPageTemplate* shown = m_shell.container(nav);
    const bool tabbed = shown != nullptr && shown->pageCount() > 1;
    // The first call checks nothing because nothing has been clicked yet.
    if (m_pageChanges > 0 &&
        (window->currentPageIndex() != nav || (tabbed && shown->currentIndex() != tab) || !navigationEnabled)) {
        fail(QStringLiteral("page %1/%2 was not shown (shows %3/%4)")
                 .arg(nav)
                 .arg(tab)
                 .arg(window->currentPageIndex())
                 .arg(shown != nullptr ? shown->currentIndex() : -1));
    }
    // Steps through the tabs of a tabbed page first, then wraps to the next navigator page at tab
    // 0.
    if (tabbed && tab + 1 < shown->pageCount()) {
        ++tab;
    } else {
        nav = (nav + 1) % window->pageCount();
        tab = 0;
        QTest::mousePress(window->navigatorButton(nav), Qt::LeftButton);
    }
    qPageTemplate* next = m_shell.container(nav);
    // Tab 0 is clicked as well, so the next call's check can expect it.
    if (next != nullptr && next->pageCount() > 1)
        QTest::mousePress(next->tabButton(tab), Qt::LeftButton);
    m_page = {nav, tab};
    ++m_pageChanges;
}

std::optional<double> SoakDriver::simulatorValue(const std::string& name)
{
    // "ok NAME = VALUE"
    const std::string answer = m_session.command("get " + name);
    const std::size_t at = answer.rfind(" = ");
    // rfind("ok", 0) tests the prefix, and the last " = " splits off the value. Any stod exception
    // gives nullopt.
    if (answer.rfind("ok", 0) != 0 || at == std::string::npos)
        return std::nullopt;
    try {
        return std::stod(answer.substr(at + 3));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void SoakDriver::writeNext()
{
    // Only one write is in flight at a time; write ticks are skipped while it is pending.
    if (m_pendingValue)
        return; // confirmWrite judges it when its time is up
    // Every value differs from the one before, all within the table's range (10..1000).
    const double value = 100 + (m_writeCount * 37) % 900;
    ++m_writeCount;
    if (!m_written.write(value)) {
        fail(QStringLiteral("write %1 of %2 was refused").arg(m_writeCount).arg(value));
        return;
    }
    m_pendingValue = value;
    m_writeAge.start();
}

void SoakDriver::confirmWrite()
{
    if (m_pendingValue) {
        const std::optional<double> held = simulatorValue(kWrittenName);
        // An empty optional never equals the pending value, so an unparsed answer keeps the write
        // pending until its timeout.
        if (held == m_pendingValue && !m_written.writePending()) {
            ++m_writesApplied;
            m_pendingValue.reset();
        } else if (m_writeAge.elapsed() > m_plan.writeTimeoutMs) {
            fail(QStringLiteral("write %1 (%2 = %3) not applied within %4 ms; the controller holds %5")
                     .arg(m_writeCount)
                     .arg(QString::fromLatin1(kWrittenName))
                     .arg(*m_pendingValue)
                     .arg(m_plan.writeTimeoutMs)
                     .arg(held ? QString::number(*held) : QStringLiteral("nothing")));
            m_pendingValue.reset();
        }
    }
    // finish() is only reached from here, after sampling has stopped and the last write is
    // resolved.
    if (m_finishing && !m_pendingValue)
        finish();
}

void SoakDriver::sample()
{
    if (elapsedSeconds() >= m_plan.warmUpSeconds) {
        m_residentSamples.push_back(residentKilobytes());
        m_heapSamples.push_back(liveHeapKilobytes());
    }
    // The check runs only while no failure is recorded, so one outage is not reported on every
    // sample.
    if (!qConnector::instance()->isConnected() && m_failures.isEmpty())
        fail(QStringLiteral("the link is down at %1 s").arg(elapsedSeconds(), 0, 'f', 1));
    // Setting SOAK_EVERY_SAMPLE in the environment prints a report on every tick.
    if (++m_sampleCount % m_reportEvery == 0 || std::getenv("SOAK_EVERY_SAMPLE") != nullptr)
        report("sample");
    if (elapsedSeconds() >= m_plan.seconds) {
        // The last write gets its time to arrive.
        m_pageTimer.stop();
        m_writeTimer.stop();
        m_sampleTimer.stop();
        m_finishing = true;
    }
}

void SoakDriver::finish()
{
    m_pollTimer.stop();
    m_done = true; // shutdown closes the link next
    report("end");
    const double wall = elapsedSeconds();
    const double cpu = cpuSeconds() - m_startCpu;
    std::printf("soak: rss start %ld kB, end %ld kB; cpu %.1f s over %.0f s (%.0f %% of one core)\n", m_startRss,
                residentKilobytes(), cpu, wall, 100.0 * cpu / wall);
    std::printf("soak: %d page changes, %d of %d writes applied, %d dialogs closed\n", m_pageChanges, m_writesApplied,
                m_writeCount, m_modalsClosed);
    const std::optional<double> frequency = simulatorValue(channelField("send_frequency"));
    std::printf("soak: background push channel %d at %s Hz at the end\n", kStreamChannel,
                frequency ? std::to_string(int(*frequency)).c_str() : "?");
    const double sampleSeconds = m_plan.sampleMs / 1000.0;
    const GrowthVerdict resident = judgeGrowth(m_residentSamples, sampleSeconds,
                                               underAddressSanitizer() ? kResidentToleranceAsan : kResidentTolerance);
    const GrowthVerdict heap = judgeGrowth(m_heapSamples, sampleSeconds, kHeapTolerance);
    const auto show = [this](const char* what, const GrowthVerdict& growth) {
        std::printf("soak: %s after the %d s warm-up: first-half mean %.0f kB, last-half mean %.0f kB, growth %+.0f kB "
                    "(tolerance %.0f kB, %zu samples)\n",
                    what, m_plan.warmUpSeconds, growth.firstHalfKb, growth.lastHalfKb, growth.growthKb,
                    growth.toleranceKb, m_residentSamples.size());
        std::printf("soak: %s slope over the last half %+.3f kB/s (%s)\n", what, growth.lastHalfSlopeKbPerSecond,
                    growth.slopeJudged ? qPrintable(QStringLiteral("limit %1 kB/s").arg(growth.slopeLimitKbPerSecond))
                                       : "not judged");
        // The slope is checked before grows(), so a failure caused by the slope is named as one.
        if (!growth.enoughSamples)
            fail(QStringLiteral("too few %1 samples after the warm-up").arg(QString::fromLatin1(what)));
        else if (growth.slopeGrows())
            fail(QStringLiteral("%1 keeps growing by %2 kB/s")
                     .arg(QString::fromLatin1(what))
                     .arg(growth.lastHalfSlopeKbPerSecond, 0, 'f', 3));
        else if (growth.grows())
            fail(QStringLiteral("%1 grows by %2 kB").arg(QString::fromLatin1(what)).arg(growth.growthKb, 0, 'f', 0));
    };
    show("rss", resident);
    show("live heap", heap);
    std::fflush(stdout);
    if (m_writesApplied == 0 || m_pageChanges == 0)
        fail(QStringLiteral("nothing was driven"));
    // The exit code becomes the event loop's return value: 0 with no failures, otherwise 1.
    QCoreApplication::exit(m_failures.isEmpty() ? 0 : 1);
}

} // namespace soak
