// Start-up of the application against the simulated controller (veltro-demo --startup-report): the time from
// process start to the link up and to the main window shown, and the resident memory once connected and settled,
// beside the same figures of the least Qt Widgets program (minimal_widgets) measured in the same run. The minimal
// program has no link: its "link up" is its window shown.
#include "bench/ratio_reporter.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Run
{
    double linkUpMs = -1;
    double shownMs = -1;
    double rssKb = -1;
    bool ok = false;
};

std::string scratchFolder()
{
    char pattern[] = "/tmp/veltro-bench-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    return made ? made : "/tmp";
}

// Starts the program with its standard output on a pipe and reads its report lines as they come.
Run runOnce(const std::vector<std::string>& argv)
{
    Run run;
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return run;
    const std::string scratch = scratchFolder();
    std::vector<std::string> envText{"QT_QPA_PLATFORM=offscreen", "XDG_CONFIG_HOME=" + scratch,
                                     "XDG_RUNTIME_DIR=" + scratch, "HOME=" + scratch};
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (entry.rfind("QT_QPA_PLATFORM=", 0) != 0 && entry.rfind("XDG_", 0) != 0 && entry.rfind("HOME=", 0) != 0)
            envText.push_back(entry);
    }
    std::vector<char*> env;
    for (std::string& e : envText)
        env.push_back(e.data());
    env.push_back(nullptr);
    std::vector<std::string> args = argv;
    std::vector<char*> cargs;
    for (std::string& a : args)
        cargs.push_back(a.data());
    cargs.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    const Clock::time_point start = Clock::now();
    const int spawned = ::posix_spawn(&pid, cargs[0], &actions, nullptr, cargs.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (spawned != 0) {
        ::close(pipeFds[0]);
        return run;
    }
    const auto elapsedMs = [start] { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); };
    std::string pending;
    bool ready = false;
    while (!ready && elapsedMs() < 30000) {
        pollfd p{pipeFds[0], POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0)
            continue;
        char buffer[4096];
        const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        const double at = elapsedMs();
        pending.append(buffer, std::size_t(n));
        std::size_t end;
        while ((end = pending.find('\n')) != std::string::npos) {
            const std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            if (line == "link-up")
                run.linkUpMs = at;
            else if (line == "window-shown")
                run.shownMs = at;
            else if (line.rfind("ready rss-kb ", 0) == 0) {
                run.rssKb = std::strtod(line.c_str() + 13, nullptr);
                ready = true;
            }
        }
    }
    // Drain the rest so the program never blocks on a full pipe while it shuts down; one that has not ended 15 s
    // later is killed (and the run counts as failed) rather than holding the benchmark forever.
    const double closeBy = elapsedMs() + 15000;
    int status = 0;
    for (;;) {
        if (::waitpid(pid, &status, WNOHANG) == pid)
            break;
        if (elapsedMs() > closeBy) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            ready = false;
            break;
        }
        pollfd p{pipeFds[0], POLLIN, 0};
        if (::poll(&p, 1, 100) > 0) {
            char sink[4096];
            if (::read(pipeFds[0], sink, sizeof sink) <= 0)
                ::usleep(20000);
        }
    }
    ::close(pipeFds[0]);
    std::string remove = "rm -rf '" + scratch + "'";
    if (std::system(remove.c_str()) != 0) {}
    run.ok = ready && run.shownMs >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

void report(benchmark::State& state, const std::vector<std::string>& argv, bool hasLink)
{
    double shown = 0;
    double linkUp = 0;
    double rss = 0;
    for (auto _ : state) {
        const Run run = runOnce(argv);
        if (!run.ok || (hasLink && run.linkUpMs < 0)) {
            state.SkipWithError("the program did not report its start-up");
            return;
        }
        state.SetIterationTime(run.shownMs / 1000.0);
        shown += run.shownMs;
        linkUp += hasLink ? run.linkUpMs : run.shownMs;
        rss += run.rssKb;
    }
    const double n = double(state.iterations());
    state.counters["shown_ms"] = shown / n;
    state.counters["linkup_ms"] = linkUp / n;
    state.counters["rss_kb"] = rss / n;
}

void BM_VeltroStartup(benchmark::State& state)
{
    const std::string lock = scratchFolder() + "/veltro.lock";
    report(state, {VELTRO_DEMO_PROGRAM, "--startup-report", "--no-pilot", "--lock", lock}, true);
}
BENCHMARK(BM_VeltroStartup)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_MinimalWidgets(benchmark::State& state)
{
    report(state, {MINIMAL_WIDGETS_PROGRAM}, false);
}
BENCHMARK(BM_MinimalWidgets)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return runWithRatios(
        argc, argv,
        {{"BM_VeltroStartup/iterations:5/manual_time", "BM_MinimalWidgets/iterations:5/manual_time", "shown_ms"},
         {"BM_VeltroStartup/iterations:5/manual_time", "BM_MinimalWidgets/iterations:5/manual_time", "linkup_ms"},
         {"BM_VeltroStartup/iterations:5/manual_time", "BM_MinimalWidgets/iterations:5/manual_time", "rss_kb"}});
}
