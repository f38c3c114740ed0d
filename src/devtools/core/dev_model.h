#pragma once

#include "core/protocol/dev_value.h"
#include "core/singleton.h"
#include "link/dev_io.h"

#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>

namespace opu {

// "group/name".
std::wstring makeModelKey(const std::wstring& group, const std::wstring& name);
// Cuts at the first "/"; a key without one gives the whole key as group and as name.
void splitModelKey(const std::wstring& key, std::wstring& group, std::wstring& name);

// The developer tools' store of typed values by group and name. The frame decoder and the reply recorder write it on
// the thread that delivers device events, the console reads it on its own thread, so every access takes the store's
// lock, a leaf lock. Listeners are called on the writer's thread after the store, outside the lock, so a listener may
// read the model again.
class DevModel : public Singleton<DevModel>
{
public:
    DevModel() = default;

    // Nothing when group or name is empty; otherwise stores a copy (type included) and tells every listener.
    void setValue(const std::wstring& group, const std::wstring& name, const DevValue& value);
    // A copy of the stored value; nothing when either part is empty or the key is absent.
    std::optional<DevValue> find(const std::wstring& group, const std::wstring& name) const;
    // A copy of the stored value, or an unset one (type -1, value 0).
    DevValue value(const std::wstring& group, const std::wstring& name) const;
    void removeValue(const std::wstring& group, const std::wstring& name);
    // The model does not own its listeners; one already present is not added twice.
    void addListener(DevModelListener* listener);
    // Every value by key, in key order.
    std::map<std::wstring, DevValue> values() const;

private:
    mutable std::mutex m_lock;
    std::map<std::wstring, DevValue> m_values;
    std::set<DevModelListener*> m_listeners;
};

} // namespace opu
