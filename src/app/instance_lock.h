#pragma once

#include <QString>

// The one-instance-per-machine guard: an flock'ed lock file (the kernel releases it when the process ends, also on
// a crash). The lock is held until the object is destroyed.
class InstanceLock
{
public:
    // The lock file in the system's temporary folder.
    static QString defaultPath();

    explicit InstanceLock(QString path = defaultPath());
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Takes the lock. False when another instance holds it. A lock file that cannot be opened is logged and does not
    // keep the program from running.
    bool acquire();
    bool held() const { return m_fd >= 0; }
    const QString& path() const { return m_path; }

private:
    QString m_path;
    int m_fd = -1;
};
