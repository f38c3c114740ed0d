// The cost of the application sitting connected: veltro-demo on the port of a veltro-sim process (so the simulated
// controller's own work is not counted), every page constructed, push channel 0 streaming 12 values at 12 Hz (the
// demo's "stream on", as the receiver dialogs drive it), measured over 10 s once the link is up and the parameters
// are read. Beside it, over the same 10 s (so that the machine's load weighs on all alike), the least Qt Widgets
// program sitting idle with a 100 ms tick refreshing its label, as a shown page ticks (minimal_widgets --idle), and
// the floor: the same program doing the least any program must do at the link's pace (minimal_widgets --link: a
// reader thread handing each frame to the GUI thread, the traffic light's 40 ms flash, the heartbeat through a writer
// thread waking every 100 ms), fed on a pseudo-terminal with the frames veltro-sim sends meanwhile.
// Figures, all from /proc of the measured process:
//   cpu_pct        utime + stime of /proc/PID/stat over wall time, in % of one core (10 ms ticks)
//   cpu_ns_pct     the same from the threads' schedstat run times, fine enough to divide by the baseline's
//   wakeups_per_s  voluntary + involuntary context switches of all threads
//   writes_per_s   write calls (syscw of /proc/PID/io: every write, pipe and eventfd ones included)
//   rss_kb         resident memory (VmRSS of /proc/PID/status) at the end of the measuring time
#include "bench/ratio_reporter.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kMeasureSeconds = 10.0;

std::string scratchFolder()
{
    char pattern[] = "/tmp/veltro-bench-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    return made ? made : "/tmp";
}

std::vector<std::string> environment(const std::string& scratch)
{
    std::vector<std::string> env{"QT_QPA_PLATFORM=offscreen", "XDG_CONFIG_HOME=" + scratch,
                                 "XDG_RUNTIME_DIR=" + scratch, "HOME=" + scratch};
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (entry.rfind("QT_QPA_PLATFORM=", 0) != 0 && entry.rfind("XDG_", 0) != 0 && entry.rfind("HOME=", 0) != 0)
            env.push_back(entry);
    }
    return env;
}

// A child with its standard input and output on pipes; its output is read line by line and otherwise drained, so
// it never blocks on a full pipe.
class Child
{
public:
    Child() = default;
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() { finish(); }

    bool start(std::vector<std::string> argv, std::vector<std::string> env)
    {
        int in[2];
        int out[2];
        if (::pipe2(in, O_CLOEXEC) != 0)
            return false;
        if (::pipe2(out, O_CLOEXEC) != 0) {
            ::close(in[0]);
            ::close(in[1]);
            return false;
        }
        std::vector<char*> cargs;
        for (std::string& a : argv)
            cargs.push_back(a.data());
        cargs.push_back(nullptr);
        std::vector<char*> cenv;
        for (std::string& e : env)
            cenv.push_back(e.data());
        cenv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        const int spawned = ::posix_spawn(&m_pid, cargs[0], &actions, nullptr, cargs.data(), cenv.data());
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        m_in = in[1];
        m_out = out[0];
        if (spawned != 0)
            m_pid = -1;
        return spawned == 0;
    }

    pid_t pid() const { return m_pid; }

    void send(const std::string& line)
    {
        const std::string text = line + "\n";
        if (m_in >= 0) {
            [[maybe_unused]] const ssize_t n = ::write(m_in, text.data(), text.size());
        }
    }

    // The first line starting with prefix within timeoutMs; empty when none came.
    std::string waitForLine(const std::string& prefix, int timeoutMs)
    {
        const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            std::size_t at;
            while ((at = m_text.find('\n')) != std::string::npos) {
                std::string line = m_text.substr(0, at);
                m_text.erase(0, at + 1);
                if (line.rfind(prefix, 0) == 0)
                    return line;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
            if (left <= 0 || !readSome(static_cast<int>(left)))
                return {};
        }
    }

    // Reads and drops the output for a while.
    void drainFor(double seconds) { drainAllFor({this}, seconds); }

    // Reads and drops the output of each child for a while.
    static void drainAllFor(const std::vector<Child*>& children, double seconds)
    {
        const Clock::time_point end = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                         std::chrono::duration<double>(seconds));
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
            if (left <= 0)
                break;
            std::vector<pollfd> outputs;
            for (const Child* child : children) {
                if (child->m_out >= 0)
                    outputs.push_back({child->m_out, POLLIN, 0});
            }
            if (outputs.empty()) {
                ::usleep(static_cast<useconds_t>(left) * 1000);
                break;
            }
            if (::poll(outputs.data(), outputs.size(), static_cast<int>(left)) <= 0)
                continue;
            for (Child* child : children) {
                child->readSome(0);
                child->m_text.clear();
            }
        }
    }

    // Ends the input (with a last line, if given) and waits for the end, killing the child after 15 s.
    bool finish(const std::string& lastLine = {})
    {
        if (m_pid < 0)
            return false;
        if (!lastLine.empty())
            send(lastLine);
        if (m_in >= 0)
            ::close(m_in);
        m_in = -1;
        const Clock::time_point end = Clock::now() + std::chrono::seconds(15);
        int status = 0;
        while (::waitpid(m_pid, &status, WNOHANG) == 0) {
            if (Clock::now() > end) {
                ::kill(m_pid, SIGKILL);
                ::waitpid(m_pid, &status, 0);
                break;
            }
            if (!readSome(100))
                ::usleep(20000);
            m_text.clear();
        }
        m_pid = -1;
        if (m_out >= 0)
            ::close(m_out);
        m_out = -1;
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    bool readSome(int timeoutMs)
    {
        if (m_out < 0)
            return false;
        pollfd p{m_out, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) <= 0)
            return true;
        char buffer[8192];
        const ssize_t n = ::read(m_out, buffer, sizeof buffer);
        if (n <= 0) {
            ::close(m_out);
            m_out = -1;
            return false;
        }
        m_text.append(buffer, static_cast<std::size_t>(n));
        return true;
    }

    pid_t m_pid = -1;
    int m_in = -1;
    int m_out = -1;
    std::string m_text;
};

struct Sample
{
    Clock::time_point at;
    long long ticks = 0;    // utime + stime of the process
    long long runNs = 0;    // run time of its live threads
    long long switches = 0; // context switches of its live threads
    long long writes = 0;   // write calls of the process
    long long rssKb = 0;    // resident memory of the process
};

long long statusField(const std::string& path, const char* name)
{
    std::ifstream in(path);
    std::string line;
    long long sum = 0;
    const std::size_t length = std::strlen(name);
    while (std::getline(in, line)) {
        if (line.compare(0, length, name) == 0)
            sum += std::atoll(line.c_str() + length);
    }
    return sum;
}

Sample sample(pid_t pid)
{
    Sample s;
    s.at = Clock::now();
    const std::string root = "/proc/" + std::to_string(pid);
    {
        std::ifstream in(root + "/stat");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::size_t close = text.rfind(')');
        if (close != std::string::npos) {
            std::istringstream fields(text.substr(close + 2));
            std::string field;
            // From the state (field 3) on: utime and stime are fields 14 and 15.
            for (int n = 3; n <= 15 && fields >> field; ++n) {
                if (n >= 14)
                    s.ticks += std::atoll(field.c_str());
            }
        }
    }
    s.writes = statusField(root + "/io", "syscw:");
    s.rssKb = statusField(root + "/status", "VmRSS:");
    if (DIR* tasks = ::opendir((root + "/task").c_str())) {
        while (const dirent* entry = ::readdir(tasks)) {
            if (entry->d_name[0] == '.')
                continue;
            const std::string task = root + "/task/" + entry->d_name;
            s.switches += statusField(task + "/status", "voluntary_ctxt_switches:");
            s.switches += statusField(task + "/status", "nonvoluntary_ctxt_switches:");
            std::ifstream schedstat(task + "/schedstat");
            long long runNs = 0;
            schedstat >> runNs;
            s.runNs += runNs;
        }
        ::closedir(tasks);
    }
    return s;
}

// The figures of a process over the measuring time.
struct Figures
{
    double wallSeconds = 0;
    std::map<std::string, double> counters;
};

Figures figuresBetween(const Sample& a, const Sample& b)
{
    Figures f;
    const double wall = std::chrono::duration<double>(b.at - a.at).count();
    const double tick = 1.0 / static_cast<double>(::sysconf(_SC_CLK_TCK));
    f.wallSeconds = wall;
    f.counters["cpu_pct"] = 100.0 * static_cast<double>(b.ticks - a.ticks) * tick / wall;
    f.counters["cpu_ns_pct"] = 100.0 * static_cast<double>(b.runNs - a.runNs) * 1e-9 / wall;
    f.counters["wakeups_per_s"] = static_cast<double>(b.switches - a.switches) / wall;
    f.counters["writes_per_s"] = static_cast<double>(b.writes - a.writes) / wall;
    f.counters["rss_kb"] = static_cast<double>(b.rssKb);
    return f;
}

void removeFolder(const std::string& folder)
{
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

// The controller's side of the floor: the master of a pseudo-terminal sending what veltro-sim sends while the summary
// page streams (a 107-byte frame of channel 0 at 12 Hz, a 51-byte status frame at 10 Hz) and answering each heartbeat
// with a 43-byte frame.
class FrameFeeder
{
public:
    FrameFeeder()
    {
        // Never blocking: a floor program that ended must not hold the feeder up.
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
        termios raw{};
        if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0 || ::tcgetattr(m_master, &raw) != 0)
            return;
        ::cfmakeraw(&raw);
        ::tcsetattr(m_master, TCSANOW, &raw);
        if (const char* name = ::ptsname(m_master))
            m_slave = name;
    }
    FrameFeeder(const FrameFeeder&) = delete;
    FrameFeeder& operator=(const FrameFeeder&) = delete;
    ~FrameFeeder()
    {
        m_stopping = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_master >= 0)
            ::close(m_master);
    }

    // The port's name; empty when no pseudo-terminal could be had.
    const std::string& port() const { return m_slave; }

    void start()
    {
        m_thread = std::thread([this] { run(); });
    }

private:
    void run()
    {
        using std::chrono::microseconds;
        const std::string channelFrame(107, '\x55');
        const std::string statusFrame(51, '\x55');
        const std::string beatReply(43, '\x55');
        Clock::time_point nextChannel = Clock::now();
        Clock::time_point nextStatus = nextChannel + std::chrono::milliseconds(37);
        while (!m_stopping) {
            const Clock::time_point due = std::min(nextChannel, nextStatus);
            const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(due - Clock::now()).count();
            pollfd p{m_master, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(std::clamp<long long>(wait, 0, 50))) > 0) {
                char buffer[512];
                if (::read(m_master, buffer, sizeof buffer) > 0)
                    send(beatReply);
                else // hung up: nobody at the other end yet, or any more
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            const Clock::time_point now = Clock::now();
            if (now >= nextChannel) {
                send(channelFrame);
                nextChannel += microseconds(1000000 / 12);
            }
            if (now >= nextStatus) {
                send(statusFrame);
                nextStatus += microseconds(1000000 / 10);
            }
        }
    }

    void send(const std::string& frame)
    {
        [[maybe_unused]] const ssize_t n = ::write(m_master, frame.data(), frame.size());
    }

    int m_master = -1;
    std::string m_slave;
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
};

// The three programs, measured over the same seconds so that the machine's load weighs on each alike.
struct Outcome
{
    std::string error; // empty when measured
    Figures veltro;
    Figures floor;
    Figures minimal;
};

Outcome measureTogether()
{
    Outcome out;
    const std::string scratch = scratchFolder();
    const std::string port = scratch + "/port";
    Child sim;
    Child demo;
    Child floor;
    Child minimal;
    FrameFeeder feeder;
    if (!minimal.start({MINIMAL_WIDGETS_PROGRAM, "--idle"}, environment(scratch)) ||
        minimal.waitForLine("window-shown", 10000).empty()) {
        out.error = "minimal_widgets did not start";
    } else if (feeder.port().empty()) {
        out.error = "no pseudo-terminal";
    } else if (!floor.start({MINIMAL_WIDGETS_PROGRAM, "--link", feeder.port()}, environment(scratch)) ||
               floor.waitForLine("window-shown", 10000).empty()) {
        out.error = "minimal_widgets --link did not start";
    } else if (!sim.start({VELTRO_SIM_PROGRAM, "--link", port}, environment(scratch)) ||
               sim.waitForLine("ready", 10000).empty()) {
        out.error = "veltro-sim did not start";
    } else if (!demo.start({VELTRO_DEMO_PROGRAM, "--port", port, "--lock", scratch + "/veltro.lock"},
                           environment(scratch))) {
        out.error = "veltro-demo did not start";
    }
    if (out.error.empty()) {
        feeder.start();
        bool up = false;
        for (int tries = 0; tries < 150 && !up; ++tries) {
            demo.send("link");
            up = demo.waitForLine("ok link", 5000) == "ok link up";
            if (!up)
                ::usleep(200000);
        }
        if (!up)
            out.error = "the link did not come up";
    }
    const std::vector<Child*> measured{&demo, &floor, &minimal};
    if (out.error.empty()) {
        // Every parameter read and the heartbeat's first six beats (with their module queries) behind.
        Child::drainAllFor(measured, 4.0);
        demo.send("stream on");
        if (demo.waitForLine("ok channel 0", 5000).empty())
            out.error = "the program did not start channel 0";
    }
    if (out.error.empty()) {
        Child::drainAllFor(measured, 1.0);
        const Sample veltroBefore = sample(demo.pid());
        const Sample floorBefore = sample(floor.pid());
        const Sample minimalBefore = sample(minimal.pid());
        Child::drainAllFor(measured, kMeasureSeconds);
        out.veltro = figuresBetween(veltroBefore, sample(demo.pid()));
        out.floor = figuresBetween(floorBefore, sample(floor.pid()));
        out.minimal = figuresBetween(minimalBefore, sample(minimal.pid()));
    }
    demo.finish("quit");
    sim.finish();
    floor.finish();
    minimal.finish();
    removeFolder(scratch);
    return out;
}

void report(benchmark::State& state, Figures Outcome::*which)
{
    static const Outcome outcome = measureTogether();
    for (auto _ : state) {
        if (!outcome.error.empty()) {
            state.SkipWithError(outcome.error.c_str());
            break;
        }
        const Figures& figures = outcome.*which;
        state.SetIterationTime(figures.wallSeconds);
        for (const auto& [name, value] : figures.counters)
            state.counters[name] = value;
    }
}

void BM_VeltroIdle(benchmark::State& state)
{
    report(state, &Outcome::veltro);
}
BENCHMARK(BM_VeltroIdle)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_LinkFloorIdle(benchmark::State& state)
{
    report(state, &Outcome::floor);
}
BENCHMARK(BM_LinkFloorIdle)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_MinimalWidgetsIdle(benchmark::State& state)
{
    report(state, &Outcome::minimal);
}
BENCHMARK(BM_MinimalWidgetsIdle)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    const std::string veltro = "BM_VeltroIdle/iterations:1/manual_time";
    const std::string minimal = "BM_MinimalWidgetsIdle/iterations:1/manual_time";
    const std::string floor = "BM_LinkFloorIdle/iterations:1/manual_time";
    return runWithRatios(argc, argv,
                         {{veltro, minimal, "cpu_pct"},
                          {veltro, minimal, "cpu_ns_pct"},
                          {veltro, minimal, "wakeups_per_s"},
                          {veltro, minimal, "writes_per_s"},
                          {veltro, minimal, "rss_kb"},
                          {floor, minimal, "cpu_ns_pct"},
                          {floor, minimal, "wakeups_per_s"},
                          {veltro, floor, "cpu_ns_pct"},
                          {veltro, floor, "wakeups_per_s"}});
}
