#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <vector>

// Hands values from the listener thread to the GUI thread: post copies a value in under a lock, takeAll moves out
// everything posted since the last take, oldest first. A page's acceptsDevEvent posts and its refreshFromDevice takes,
// so a refresh never reads a half-written record. At most `capacity` values wait; the oldest go first.
template <class T>
class ListenerMailbox
{
public:
    explicit ListenerMailbox(std::size_t capacity = 64)
        : m_capacity(capacity == 0 ? 1 : capacity)
    {
    }

    void post(const T& value)
    {
        std::lock_guard lock(m_lock);
        if (m_values.size() == m_capacity)
            m_values.pop_front();
        m_values.push_back(value);
    }

    std::vector<T> takeAll()
    {
        std::lock_guard lock(m_lock);
        std::vector<T> out(m_values.begin(), m_values.end());
        m_values.clear();
        return out;
    }

private:
    std::mutex m_lock; // leaf
    std::size_t m_capacity;
    std::deque<T> m_values;
};
