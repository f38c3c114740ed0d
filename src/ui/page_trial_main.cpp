// veltro-page-trial: lays an outside page out and paints it, as a view of the program would, under hard limits of
// processor time and memory set before anything is read, and answers the page's heights. The program shows a page
// only when this ended within its limits (page_trial.h): how long Qt takes over a page depends on the fonts of the
// machine, which no count of the page knows.
//
//   veltro-page-trial --cpu-seconds N --memory-mb M   < request   > answer
#include "ui/page_trial_request.h"
#include "ui/page_trial_work.h"
#include "ui/sanitized_build.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QStringList>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <sys/resource.h>
#include <unistd.h>

#ifdef VELTRO_SANITIZED_BUILD
#include <chrono>
#include <thread>
#endif

namespace {

void endOverTime(int)
{
    _exit(pagetrial::kExitOverTime);
}

void endOverMemory()
{
    _exit(pagetrial::kExitOverMemory);
}

// Qt reports memory it could not get by throwing std::bad_alloc, which nothing here catches.
void endUncaught()
{
    try {
        if (std::exception_ptr uncaught = std::current_exception())
            std::rethrow_exception(uncaught);
    } catch (const std::bad_alloc&) {
        endOverMemory();
    } catch (...) {
    }
    std::abort();
}

bool limit(int resource, rlim_t soft, rlim_t hard)
{
    const rlimit value{soft, hard};
    return setrlimit(resource, &value) == 0;
}

#ifdef VELTRO_SANITIZED_BUILD
// No data limit holds under a sanitizer (its shadow is data): the resident memory is watched instead.
void watchResident(long limitBytes)
{
    std::thread([limitBytes] {
        const long pageBytes = sysconf(_SC_PAGESIZE);
        for (;;) {
            if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
                long size = 0;
                long resident = 0;
                const int read = std::fscanf(statm, "%ld %ld", &size, &resident);
                std::fclose(statm);
                if (read == 2 && resident * pageBytes > limitBytes)
                    _exit(pagetrial::kExitOverMemory);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }).detach();
}
#endif

// The limits, before anything else runs: the processor time ends the program with kExitOverTime at the soft limit
// and the kernel kills it a second later; memory past the limit (its data: the heap and every private mapping it
// writes, not the libraries and fonts it maps) is refused to every allocation, which ends it with kExitOverMemory.
bool setLimits(const pagetrial::Limits& limits)
{
    std::signal(SIGXCPU, endOverTime);
    std::set_new_handler(endOverMemory);
    std::set_terminate(endUncaught);
    const auto seconds = rlim_t(limits.cpuSeconds);
    const rlim_t bytes = rlim_t(limits.memoryMb) * 1024 * 1024;
    bool set = limit(RLIMIT_CPU, seconds, seconds + 1) && limit(RLIMIT_CORE, 0, 0);
#ifdef VELTRO_SANITIZED_BUILD
    watchResident(long(bytes));
#else
    set = set && limit(RLIMIT_DATA, bytes, bytes);
#endif
    return set;
}

bool readAll(int fd, QByteArray& bytes)
{
    char chunk[65536];
    for (;;) {
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got == 0)
            return true;
        if (got < 0)
            return false;
        if (bytes.size() + got > pagetrial::kMaxRequestBytes)
            return false;
        bytes.append(chunk, got);
    }
}

bool writeAll(int fd, const QByteArray& bytes)
{
    for (qsizetype written = 0; written < bytes.size();) {
        const ssize_t put = write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (put <= 0)
            return false;
        written += put;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const std::optional<pagetrial::Limits> limits = pagetrial::limitsOf(arguments);
    if (!limits || !setLimits(*limits)) {
        std::fprintf(stderr, "veltro-page-trial: usage: veltro-page-trial --cpu-seconds N --memory-mb M\n");
        return pagetrial::kExitNoRequest;
    }
    // The view's fonts without a screen, and no more of the desktop than that.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QGuiApplication application(qtArgc, argv);
    QByteArray bytes;
    QString why;
    const std::optional<pagetrial::Request> request = readAll(STDIN_FILENO, bytes) ? pagetrial::decode(bytes, why)
                                                                                   : std::nullopt;
    if (!request) {
        std::fprintf(stderr, "veltro-page-trial: %s\n", why.isEmpty() ? "unreadable request" : qPrintable(why));
        _exit(pagetrial::kExitNoRequest);
    }
    const bool answered = writeAll(STDOUT_FILENO, pagetrial::answer(pagetrial::layOut(*request)));
    // Nothing of the page needs tearing down: the process ends here, with no leak check of what Qt keeps.
    _exit(answered ? 0 : pagetrial::kExitNoRequest);
}
