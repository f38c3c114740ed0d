/*
 * Implements the shared store. A key joins group and name with a slash, and each write stores the
 * value under the lock and then notifies a snapshot of the listeners outside it.
 */
#include "devtools/core/dev_model.h"

#include <vector>

namespace opu {
namespace {
// Made before main, as the connector may ask for it from any thread.
[[maybe_unused]] DevModel* const s_model = DevModel::instance();
} // namespace

std::wstring makeModelKey(const std::wstring& group, const std::wstring& name)
{
    return group + L"/" + name;
}

void splitModelKey(const std::wstring& key, std::wstring& group, std::wstring& name)
{
    // Only the first slash splits the key, so "a/b/c" gives group "a" and name "b/c".
    const std::size_t slash = key.find(L'/');
    if (slash == std::wstring::npos) {
        group = key;
        name = key;
        return;
    }
    group = key.substr(0, slash);
    name = key.substr(slash + 1);
}

void DevModel::setValue(const std::wstring& group, const std::wstring& name, const DevValue& value)
{
    if (group.empty() || name.empty())
        return;
    const std::wstring key = makeModelKey(group, name);
    // The listeners are copied under the lock so that a listener added meanwhile cannot disturb
    // the loop. The calls run unlocked, so a listener can call back into the model without a
    // deadlock.
    std::vector<DevModelListener*> listeners;
    {
        std::lock_guard lock(m_lock);
        m_values[key] = value;
        listeners.assign(m_listeners.begin(), m_listeners.end());
    }
    for (DevModelListener* listener : listeners)
        listener->onValueChanged(key, value);
}

std::optional<DevValue> DevModel::find(const std::wstring& group, const std::wstring& name) const
{
    if (group.empty() || name.empty())
        return std::nullopt;
    std::lock_guard lock(m_lock);
    const auto it = m_values.find(makeModelKey(group, name));
    if (it == m_values.end())
        return std::nullopt;
    return it->second;
}

DevValue DevModel::value(const std::wstring& group, const std::wstring& name) const
{
    // An absent key and an empty part both give the default DevValue.
    return find(group, name).value_or(DevValue());
}

void DevModel::removeValue(const std::wstring& group, const std::wstring& name)
{
    if (group.empty() || name.empty())
        return;
    std::lock_guard lock(m_lock);
    // Removing a value notifies no listener.
    m_values.erase(makeModelKey(group, name));
}

void DevModel::addListener(DevModelListener* listener)
{
    std::lock_guard lock(m_lock);
    m_listeners.insert(listener);
}

std::map<std::wstring, DevValue> DevModel::values() const
{
    std::lock_guard lock(m_lock);
    // A copy is returned so that callers can iterate without holding the lock.
    return m_values;
}

} // namespace opu
