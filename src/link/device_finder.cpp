/*
 * Watches for the controller's serial ports coming and going and reports them to one listener. A
 * background thread rescans through the enumerator at start, every kRescanIntervalMs, and whenever
 * inotify sees a change in a watched folder; an eventfd wakes it to stop. Each rescan compares the
 * new record list with the previous one under the scan lock, reports removals and arrivals, then
 * tells the listener of every port still present. A process-wide finder backs the free functions
 * at the end: the one that was set, or a built-in one on /sys and /dev.
 */
#include "link/device_finder.h"

#include "link/console_log.h"
#include "link/port_name.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <system_error>
#include <unistd.h>

namespace {

// Creation, deletion, renames in and out, and attribute changes such as a node's permissions all
// wake the thread for a rescan.
constexpr std::uint32_t kWatchMask = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB;

std::atomic<DeviceFinder*> s_current{nullptr};

// Compares whole records, identity included, so a re-plugged device on the same port counts as
// both removed and arrived.
bool contains(const std::vector<CommPortRecord>& list, const CommPortRecord& record)
{
    return std::find(list.begin(), list.end(), record) != list.end();
}

// Reads every pending event; false when a watched folder went away (its watch is gone).
bool drainEvents(int fd)
{
    bool watchesKept = true;
    // Aligned for inotify_event. Records are copied out with memcpy because each is followed by a
    // name of variable length.
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        // The descriptor is non-blocking, so the loop ends once read reports nothing left, with
        // EAGAIN or 0.
        if (n <= 0)
            return watchesKept;
        for (ssize_t at = 0; at < n;) {
            inotify_event event;
            std::memcpy(&event, buffer + at, sizeof event);
            if (event.mask & IN_IGNORED)
                watchesKept = false;
            // Each record is the header plus event.len name bytes: with a 16-byte header and len
            // 16, the offset advances by 32.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event.len);
        }
    }
}

} // namespace

DeviceFinder::DeviceFinder(const std::string& sysroot, const std::string& devroot)
    : DeviceFinder(std::make_unique<SysfsPortEnumerator>(sysroot, devroot), {devroot, sysroot + "/class/tty"})
{
}

DeviceFinder::DeviceFinder(std::unique_ptr<CommPortEnumerator> enumerator, std::vector<std::string> watchFolders)
    : m_enumerator(std::move(enumerator))
    , m_watchFolders(std::move(watchFolders))
{
}

DeviceFinder::~DeviceFinder()
{
    stop();
}

void DeviceFinder::start()
{
    std::lock_guard lock(m_threadLock);
    // Any running thread is stopped and joined first, so start also restarts.
    stopThread();
    m_stopping = false;
    // Without the eventfd the thread still runs; poll skips a negative descriptor, and stopping
    // relies on the flag alone.
    m_stopFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_stopFd < 0)
        debugPrint(3, "DevFinder", "Can't create listener window! (%s)", std::strerror(errno));
    try {
        // The thread calls run() on this object, so it must be joined, by stop or the destructor,
        // before the finder goes away.
        m_thread = std::thread([this] { run(); });
    } catch (const std::system_error& e) {
        debugPrint(3, "DevFinder", "Can't create listener window! (%s)", e.what());
    }
}

void DeviceFinder::stop()
{
    std::lock_guard lock(m_threadLock);
    stopThread();
}

void DeviceFinder::stopThread()
{
    if (m_thread.joinable()) {
        // The flag is set before the wake-up, so the woken thread leaves its loop.
        m_stopping = true;
        const std::uint64_t one = 1;
        if (m_stopFd >= 0) {
            // Without the wake-up the thread still sees the flag within one scan interval.
            [[maybe_unused]] const ssize_t n = ::write(m_stopFd, &one, sizeof one);
        }
        m_thread.join();
    }
    // Closed even when no thread ran, so a failed thread start leaves no descriptor open.
    if (m_stopFd >= 0) {
        ::close(m_stopFd);
        m_stopFd = -1;
    }
}

bool DeviceFinder::isRunning() const
{
    return m_thread.joinable();
}

void DeviceFinder::setListener(CommDeviceChangeListener* listener)
{
    // Held by the scan lock, so the replay cannot interleave with a rescan; a new listener gets an
    // arrival for every port already known.
    std::lock_guard lock(m_scanLock);
    m_listener = listener;
    if (listener == nullptr)
        return;
    for (const CommPortRecord& record : m_current)
        listener->onCommDeviceArrival(record.port);
}

std::vector<CommPortRecord> DeviceFinder::lastScan() const
{
    std::lock_guard lock(m_scanLock);
    return m_current;
}

void DeviceFinder::rescan()
{
    std::lock_guard lock(m_scanLock);
    // The whole comparison and every listener call run under the scan lock, so only one scan
    // reports at a time.
    const std::vector<CommPortRecord> previous = std::move(m_current);
    m_current = m_enumerator->enumerate();
    std::vector<CommPortRecord> arrivals, removals;
    for (const CommPortRecord& record : m_current)
        if (!contains(previous, record))
            arrivals.push_back(record);
    for (const CommPortRecord& record : previous)
        if (!contains(m_current, record))
            removals.push_back(record);
    // A device re-plugged under the same port name between two scans: its old record goes first, so the port that
    // the arrival opens is not closed again by the removal.
    const auto comesBack = [&](const CommPortRecord& removed) {
        return std::any_of(arrivals.begin(), arrivals.end(),
                           [&](const CommPortRecord& a) { return a.port == removed.port; });
    };
    // E.g. previous {A, ttyACM0} and current {B, ttyACM0}: the removal of A is reported before the
    // arrival of B.
    for (const CommPortRecord& record : removals)
        if (comesBack(record))
            report(record, false);
    for (const CommPortRecord& record : arrivals)
        report(record, true);
    for (const CommPortRecord& record : removals)
        if (!comesBack(record))
            report(record, false);
    // A port that stays is not reported again, but an open of it that failed may work now (udev has given the node
    // its group, or a prober has let go of it): the listener is asked on every scan.
    if (m_listener == nullptr)
        return;
    for (const CommPortRecord& record : m_current)
        if (contains(previous, record))
            m_listener->onCommDeviceStillPresent(record.port);
}

void DeviceFinder::report(const CommPortRecord& record, bool arrival)
{
    // Printed to standard output even when no listener is set.
    const std::string port = toNativePath(record.port);
    std::fprintf(stdout, "%s%s\n", arrival ? "Comm device arrival :" : "Comm device remove complete :", port.c_str());
    std::fflush(stdout);
    if (m_listener == nullptr)
        return;
    if (arrival)
        m_listener->onCommDeviceArrival(record.port);
    else
        m_listener->onCommDeviceRemoval(record.port);
}

void DeviceFinder::watchFolders(int inotifyFd, std::vector<int>& watches, std::vector<bool>& reported)
{
    for (std::size_t i = 0; i < m_watchFolders.size(); ++i) {
        if (watches[i] >= 0)
            continue;
        watches[i] = ::inotify_add_watch(inotifyFd, m_watchFolders[i].c_str(), kWatchMask);
        // A failure is logged only the first time for each folder; later attempts retry quietly.
        if (watches[i] < 0 && !reported[i]) {
            reported[i] = true;
            debugPrint(3, "DevFinder", "Register device notification failed! (%s: %s)", m_watchFolders[i].c_str(),
                       std::strerror(errno));
        }
    }
}

void DeviceFinder::run()
{
    // Without inotify the loop still rescans every kRescanIntervalMs.
    const int inotifyFd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (inotifyFd < 0)
        debugPrint(3, "DevFinder", "Register device notification failed! (%s)", std::strerror(errno));
    std::vector<int> watches(m_watchFolders.size(), -1);
    std::vector<bool> reported(m_watchFolders.size(), false);
    bool pollFailed = false;
    while (!m_stopping) {
        // Folders that could not be watched yet (not there at start, or removed) are tried again before each scan.
        if (inotifyFd >= 0)
            watchFolders(inotifyFd, watches, reported);
        rescan();
        pollfd fds[2] = {{m_stopFd, POLLIN, 0}, {inotifyFd, POLLIN, 0}};
        // Returns on the stop eventfd, on an inotify event, or after kRescanIntervalMs, whichever
        // comes first.
        const int r = ::poll(fds, 2, kRescanIntervalMs);
        // A failing poll is logged once and then paced by a sleep, so the loop keeps rescanning
        // without spinning.
        if (r < 0 && errno != EINTR) {
            if (!pollFailed)
                debugPrint(3, "DevFinder", "Error while loop message! (%s)", std::strerror(errno));
            pollFailed = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(kRescanIntervalMs));
            continue;
        }
        // A stop wake-up leaves the loop before draining or rescanning again.
        if (r > 0 && fds[0].revents != 0)
            break;
        if (r > 0 && fds[1].revents != 0 && !drainEvents(inotifyFd))
            std::fill(watches.begin(), watches.end(), -1); // re-added (inotify gives existing folders their old ids)
    }
    if (inotifyFd >= 0)
        ::close(inotifyFd);
}

DeviceFinder* currentDeviceFinder()
{
    if (DeviceFinder* finder = s_current.load())
        return finder;
    // Built on first use and kept for the life of the process; used whenever no finder has been
    // set.
    static DeviceFinder systemFinder("/sys", "/dev");
    return &systemFinder;
}

void setCurrentDeviceFinder(DeviceFinder* finder)
{
    s_current.store(finder);
}

void startDeviceFinder()
{
    currentDeviceFinder()->start();
}

void stopDeviceFinder()
{
    currentDeviceFinder()->stop();
}

void setCommDeviceListener(CommDeviceChangeListener* listener)
{
    currentDeviceFinder()->setListener(listener);
}

void rescanCommDevices()
{
    currentDeviceFinder()->rescan();
}
