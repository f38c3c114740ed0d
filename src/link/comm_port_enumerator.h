#pragma once

#include <string>
#include <vector>

// One matching port as the device finder sees it: the identity of the device behind it (so a re-plugged device is a
// new record) and the port's name.
struct CommPortRecord
{
    std::wstring identity;
    std::wstring port;
    bool operator==(const CommPortRecord&) const = default;
};

// Lists the present ports whose device is the controller's virtual COM port.
class CommPortEnumerator
{
public:
    virtual ~CommPortEnumerator() = default;
    virtual std::vector<CommPortRecord> enumerate() = 0;
};

// The two device descriptions that name the controller's port, compared exactly.
bool isControllerDescription(const std::string& description);

// Walks <sysroot>/class/tty/*: for each tty whose USB device's product string (or whose interface string) is an
// accepted description and whose <devroot>/<tty> exists, the record {devpath:busnum:devnum:tty, <devroot>/<tty>}.
// Records come sorted by tty name.
class SysfsPortEnumerator : public CommPortEnumerator
{
public:
    SysfsPortEnumerator(std::string sysroot, std::string devroot);
    std::vector<CommPortRecord> enumerate() override;

    const std::string& sysroot() const { return m_sysroot; }
    const std::string& devroot() const { return m_devroot; }

private:
    std::string m_sysroot;
    std::string m_devroot;
};
