#pragma once

#include "link/comm_port_enumerator.h"
#include "link/dev_io.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Finds the controller's port: a thread of its own scans the present ports at start, on every change in the watched
// folders (inotify) and every 500 ms, compares each scan with the one before by content, and reports the ports that
// came and went to its listener (the serial link), on the finder thread: arrivals before removals, except that a port
// re-plugged under the same name is reported gone before it is reported back. Each report is also written to
// standard output as "Comm device arrival :<port>" or "Comm device remove complete :<port>". Every scan also tells the
// listener which reported ports are still present, so that an open that failed is tried again without a new plug-in.
//
// A finder that cannot watch logs the error and goes on with the timed scans. Scans and reports are serialised by the
// finder's scan lock, taken before the link's locks, so setListener can run while the thread does.
class DeviceFinder
{
public:
    static constexpr int kRescanIntervalMs = 500;

    // The production form over a sys tree and a dev folder (watching the dev folder and <sysroot>/class/tty).
    DeviceFinder(const std::string& sysroot, const std::string& devroot);
    DeviceFinder(std::unique_ptr<CommPortEnumerator> enumerator, std::vector<std::string> watchFolders);
    ~DeviceFinder(); // stops the thread
    DeviceFinder(const DeviceFinder&) = delete;
    DeviceFinder& operator=(const DeviceFinder&) = delete;

    // Starts the thread (stopping a running one first); its first scan reports the ports already present. The scan
    // lists survive a restart, so a restarted finder reports only the differences to its last scan.
    void start();
    // Returns once the thread has ended.
    void stop();
    bool isRunning() const;

    // Sets the one listener (null: none) and replays the last scan to it as arrivals, on the calling thread.
    void setListener(CommDeviceChangeListener* listener);
    // One scan and its reports, on the calling thread.
    void rescan();
    std::vector<CommPortRecord> lastScan() const;

private:
    void run();
    void stopThread(); // under m_threadLock
    void watchFolders(int inotifyFd, std::vector<int>& watches, std::vector<bool>& reported);
    void report(const CommPortRecord& record, bool arrival);

    std::unique_ptr<CommPortEnumerator> m_enumerator;
    std::vector<std::string> m_watchFolders;

    mutable std::mutex m_scanLock; // the scans, the listener and the reports
    std::vector<CommPortRecord> m_current;
    CommDeviceChangeListener* m_listener = nullptr;

    std::mutex m_threadLock; // start and stop
    std::thread m_thread;
    int m_stopFd = -1;
    std::atomic<bool> m_stopping{false};
};

// The process-wide finder: the one over /sys and /dev unless another was made current.
DeviceFinder* currentDeviceFinder();
void setCurrentDeviceFinder(DeviceFinder* finder);

// The process-wide operations on the current finder.
void startDeviceFinder();
void stopDeviceFinder();
void setCommDeviceListener(CommDeviceChangeListener* listener);
void rescanCommDevices();
