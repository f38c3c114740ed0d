#pragma once

#include "core/protocol/dev_value.h"

#include <string>

namespace opu {

// What the connector needs of the developer tools: their device model and their console. The tools register their
// implementation when they are built; until then there is no model (every value reads as unset) and no console.
class DevToolsBridge
{
public:
    virtual ~DevToolsBridge() = default;
    // A copy of the model's value under "group/name"; unset (type -1) when either part is empty or nothing is there.
    virtual DevValue modelValue(const std::wstring& group, const std::wstring& name) = 0;
    // Stores the value under "group/name" and tells the model's listeners, on the calling thread.
    virtual void setModelValue(const std::wstring& group, const std::wstring& name, const DevValue& value) = 0;
    // Interprets one console command line on the calling thread.
    virtual bool executeConsoleLine(const std::wstring& line) = 0;
};

// Null until the developer tools register themselves.
DevToolsBridge* devToolsBridge();
void setDevToolsBridge(DevToolsBridge* bridge);

} // namespace opu
