/*
 * Runs a named case in a child copy of this same program and watches it from the parent, killing
 * it when it passes a time or resident-memory cap. The parent's run() spawns the child with
 * "--probe=NAME" and its standard output on a pipe, then polls the pipe, the child's exit and the
 * child's VmRSS every 20 ms. In the child, report() warms up, resets the peak counters, times the
 * call once and prints one tagged line. The parent then parses the last such line from the
 * collected output.
 */
#include "bench/capped_probe.h"

#include "bench/heap_peak.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <malloc.h>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace cappedprobe {

namespace {

constexpr char kOption[] = "--probe=";
constexpr char kReportTag[] = "probe-report";

// A "Vm...:" figure of /proc/<pid>/status in kB, or -1.
long statusKb(const std::string& process, const char* field)
{
    std::ifstream status("/proc/" + process + "/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(key, 0) == 0)
            return std::stol(line.substr(key.size()));
    }
    return -1;
}

std::string exitText(int status)
{
    if (WIFSIGNALED(status))
        return "ended by signal " + std::to_string(WTERMSIG(status));
    return "exited with " + std::to_string(WEXITSTATUS(status)) + " and no report";
}

} // namespace

std::string probedName(const char* argument)
{
    const std::string text = argument;
    // sizeof counts the terminating NUL, so 8 characters are dropped; "--probe=big" gives "big"
    // and any other argument gives "".
    return text.rfind(kOption, 0) == 0 ? text.substr(sizeof kOption - 1) : std::string();
}

Result run(const std::string& name, const Caps& caps)
{
    Result result;
    int pipeFds[2];
    // Close-on-exec keeps both pipe ends out of the child except its dup2'd stdout, so the reads
    // below reach end of file once the child exits.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        result.over = true;
        result.why = "no pipe";
        return result;
    }
    std::vector<char> self(4096, 0);
    const ssize_t length = ::readlink("/proc/self/exe", self.data(), self.size() - 1);
    // A failed readlink gives an empty program path, which the spawn below rejects.
    std::string program(self.data(), length > 0 ? std::size_t(length) : 0);
    std::string option = kOption + name;
    char* argv[] = {program.data(), option.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (spawned != 0) {
        ::close(pipeFds[0]);
        result.over = true;
        result.why = "not started";
        return result;
    }

    const auto start = std::chrono::steady_clock::now();
    const std::string process = std::to_string(pid);
    std::string output;
    int status = 0;
    while (true) {
        pollfd readable{pipeFds[0], POLLIN, 0};
        if (::poll(&readable, 1, 20) > 0) {
            char buffer[4096];
            const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
            if (n > 0)
                output.append(buffer, std::size_t(n));
        }
        // The exit is checked before the caps, so a child that has already ended is never counted
        // as over a cap.
        if (::waitpid(pid, &status, WNOHANG) == pid)
            break;
        const auto elapsed = std::chrono::steady_clock::now() - start;
        const long rssKb = statusKb(process, "VmRSS");
        std::string over;
        if (elapsed > std::chrono::seconds(caps.seconds))
            over = "over " + std::to_string(caps.seconds) + " s";
        else if (rssKb > long(caps.megabytes) * 1024)
            over = "over " + std::to_string(caps.megabytes) + " MB";
        if (!over.empty()) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            ::close(pipeFds[0]);
            result.over = true;
            result.why = over;
            return result;
        }
    }
    char buffer[4096];
    ssize_t n = 0;
    while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0)
        output.append(buffer, std::size_t(n));
    ::close(pipeFds[0]);

    const std::size_t at = output.rfind(kReportTag);
    int shown = 0;
    // The offset steps past the tag and the space after it, since sizeof gives 12 characters plus
    // 1.
    std::istringstream report(at == std::string::npos ? std::string() : output.substr(at + sizeof kReportTag));
    // A non-zero exit or fewer than four parsed fields both count as over, with how the child
    // ended as the reason.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
        !(report >> result.seconds >> result.peakKb >> result.heapKb >> shown)) {
        result.over = true;
        result.why = exitText(status);
    }
    result.shown = shown != 0;
    return result;
}

int report(const std::function<void()>& warmUp, const std::function<bool()>& once)
{
    warmUp();
    // Freed memory goes back to the system, and the peak starts again from what the process holds now.
    ::malloc_trim(0);
    const long before = statusKb("self", "VmRSS");
    {
        std::ofstream reset("/proc/self/clear_refs");
        // Writing 5 to clear_refs resets VmHWM to the current resident size, so the VmHWM read
        // after the call is the peak during the call.
        reset << "5";
    }
    heappeak::start();
    const auto start = std::chrono::steady_clock::now();
    const bool shown = once();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    const long peak = statusKb("self", "VmHWM");
    std::printf("%s %.6f %ld %lld %d\n", kReportTag, took.count(), peak - before, heappeak::peakSinceStart() / 1024,
                shown ? 1 : 0);
    std::fflush(stdout);
    return 0;
}

} // namespace cappedprobe
