#pragma once

#include <map>
#include <string>
#include <string_view>

namespace sim {

// What goes wrong with the frames the controller sends.
struct FaultSpec
{
    double drop = 0;      // share of frames never sent
    double corrupt = 0;   // share sent with a wrong checksum
    double badLength = 0; // share sent with a length field that does not match the frame
    int delayMs = 0;      // every frame leaves this much later
    bool silent = false;  // nothing is sent at all

    bool active() const { return drop > 0 || corrupt > 0 || badLength > 0 || delayMs > 0 || silent; }
};

// Applies one "name=value" setting: drop=SHARE, corrupt=SHARE, length=SHARE (shares 0..1), delay=MS,
// silent=on|off. False with a message for anything else.
bool applyFaultSetting(FaultSpec& spec, std::string_view setting, std::string* error);
std::string describeFault(const FaultSpec& spec);

// Faults by command kind ("info", "loader", "table", "read", "write", "reset", "push", and whatever kinds later
// commands register), and one set for every kind. A kind with settings of its own uses them instead of the global ones.
class FaultPlan
{
public:
    static constexpr std::string_view kAll = "all";

    // The settings of a kind, or the global ones for "all"; made empty when missing.
    FaultSpec& edit(std::string_view kind);
    bool has(std::string_view kind) const { return kind == kAll || m_byKind.find(kind) != m_byKind.end(); }
    void clear(std::string_view kind);
    void clearAll();
    const FaultSpec& effective(std::string_view kind) const;
    std::string describe() const;

private:
    FaultSpec m_global;
    std::map<std::string, FaultSpec, std::less<>> m_byKind;
};

} // namespace sim
