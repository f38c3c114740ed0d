#pragma once

#include "link/dev_tools_bridge.h"

namespace opu {

// The connector's way to the developer tools: the process-wide device model and console. Start-up registers it
// before the device finder runs (an explicit call: a static initialiser in a static library would be dropped by the
// linker). The console's table stays empty there, so only its "help" answers.
class DevToolsLink : public DevToolsBridge
{
public:
    DevValue modelValue(const std::wstring& group, const std::wstring& name) override;
    void setModelValue(const std::wstring& group, const std::wstring& name, const DevValue& value) override;
    bool executeConsoleLine(const std::wstring& line) override;
};

// Makes the process-wide DevToolsLink the connector's bridge; a second call changes nothing.
void registerDevTools();

} // namespace opu
