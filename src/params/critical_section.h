#pragma once

#include <mutex>

// A recursive lock (the holder may take it again) and its scoped guard. Also usable with std::lock_guard.
class CriticalSection
{
public:
    void lock() { m_mutex.lock(); }
    void unlock() { m_mutex.unlock(); }
    bool tryLock() { return m_mutex.try_lock(); }
    bool try_lock() { return m_mutex.try_lock(); }

private:
    std::recursive_mutex m_mutex;
};

class CriticalSectionLocker
{
public:
    explicit CriticalSectionLocker(CriticalSection& section)
        : m_section(section)
    {
        m_section.lock();
    }
    ~CriticalSectionLocker() { m_section.unlock(); }
    CriticalSectionLocker(const CriticalSectionLocker&) = delete;
    CriticalSectionLocker& operator=(const CriticalSectionLocker&) = delete;

private:
    CriticalSection& m_section;
};
