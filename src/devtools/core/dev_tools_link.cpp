/*
 * Forwards the bridge's three calls to the process-wide DevModel and DevConsole singletons, looked
 * up again on every call.
 */
#include "devtools/core/dev_tools_link.h"

#include "devtools/core/dev_console.h"
#include "devtools/core/dev_model.h"

namespace opu {

DevValue DevToolsLink::modelValue(const std::wstring& group, const std::wstring& name)
{
    return DevModel::instance()->value(group, name);
}

void DevToolsLink::setModelValue(const std::wstring& group, const std::wstring& name, const DevValue& value)
{
    DevModel::instance()->setValue(group, name, value);
}

bool DevToolsLink::executeConsoleLine(const std::wstring& line)
{
    return DevConsole::instance()->execute(line);
}

void registerDevTools()
{
    // The function-local static is built on the first call only, and nothing here deletes it. A
    // later call passes the same object again.
    static DevToolsLink* const link = new DevToolsLink;
    setDevToolsBridge(link);
}

} // namespace opu
