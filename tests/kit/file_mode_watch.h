#pragma once

#include <QString>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testkit {

// Watches a folder from a thread of its own (inotify) and, at every event about a regular file in it (made, written,
// closed after writing, moved in, its mode changed), looks at that file's mode at once: a test can hold the modes
// against a rule such as "never readable by others" at each step of a write, not only after it. A file gone before
// its look is passed over.
class FileModeWatch
{
public:
    struct Look
    {
        std::string name; // within the folder
        unsigned mode;    // the permission bits
    };

    // The folder must exist.
    explicit FileModeWatch(const QString& folder);
    ~FileModeWatch(); // stops
    FileModeWatch(const FileModeWatch&) = delete;
    FileModeWatch& operator=(const FileModeWatch&) = delete;

    // Empty when the watch runs; else why not.
    const QString& failure() const { return m_failure; }
    // Takes the events already queued, then ends the thread.
    void stop();
    std::vector<Look> looks() const;

private:
    void run();
    void take(char* buffer, long length);

    std::string m_folder;
    QString m_failure;
    int m_inotify = -1;
    int m_stop[2] = {-1, -1};
    std::thread m_thread;
    mutable std::mutex m_lock;
    std::vector<Look> m_looks; // under m_lock
};

} // namespace testkit
