#pragma once

#include "sim/controller.h"
#include "sim/loader_faults.h"
#include "sim/upload_record.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace sim {

// Upgrade command ids of the controller's side.
namespace upload {
constexpr std::uint16_t kEnter = 0x0FA0; // reply 0x0FA1 (forwarded), 0x0243 (USB loader)
constexpr std::uint16_t kEntryAck = 0x0243;
constexpr std::uint16_t kStart = 0x0233;      // reply 0x0234
constexpr std::uint16_t kData = 0x0235;       // reply 0x0236
constexpr std::uint16_t kEnd = 0x0240;        // reply 0x0241
constexpr std::uint16_t kStartCan = 0x0FA2;   // reply 0x0FA3
constexpr std::uint16_t kDataCan = 0x0FA4;    // reply 0x0FA5
constexpr std::uint16_t kEndCan = 0x0FA6;     // reply 0x0FA7
constexpr std::uint16_t kVerifyData = 0x0FA8; // reply 0x0FA9
constexpr int kBlockSize = 256;
} // namespace upload

// The boot loaders behind the link: a bus module's loader reached through the controller (the `_can` commands and
// the verification exchange) and the main controller's USB loader (the direct commands). Each upload leaves an
// UploadRecord, kept here and, with an image folder, written out as files.
//
// The device re-enumerates when the program closes the port after an upload: a module whose upload completed leaves
// its loader then, running the version set for it; an interrupted one stays in its loader.
class BootLoader
{
public:
    static constexpr int kDefaultEntryDelayMs = 300;

    enum class DeviceAction {
        None,
        Reenumerate,
        Unplug
    };

    BootLoader(Controller& controller, std::string imageDir);

    void setEntryDelay(int ms) { m_entryDelayMs = ms; }
    int entryDelay() const { return m_entryDelayMs; }
    // The firmware a module runs after a completed upload (else it keeps its version).
    void setVersionAfterUpload(std::uint8_t id, std::uint32_t version) { m_versionAfter[id] = version; }
    LoaderFaults& faults() { return m_faults; }
    const std::vector<UploadRecord>& records() const { return m_records; }

    // What the device must do next (on the simulator's side); unplugMs is the time until the replug.
    DeviceAction takeAction(int* unplugMs);
    // The program closed the port. True when the device re-enumerates now.
    bool programClosed();
    // A new session on the link: the program counts its sequence numbers afresh.
    void resetSession();

private:
    void onEnter(const Request& r);
    void onQuery(const Request& r);
    void onLoad(const Request& r, LoaderStage stage, bool forwarded);
    void onVerify(const Request& r);
    bool enterDue(std::uint8_t id, bool* reenumerate);
    bool targetInLoader(std::uint8_t id, bool forwarded) const;
    void acknowledge(const Request& r, const LoaderHits& hits, std::uint8_t result);
    bool applyDeviceHits(const LoaderHits& hits);
    void closeRecord();
    void save(std::size_t index);

    Controller& m_controller;
    std::string m_imageDir;
    LoaderFaults m_faults;
    int m_entryDelayMs = kDefaultEntryDelayMs;
    std::map<std::uint8_t, std::int64_t> m_entryDue; // modules asked to enter, by due time
    std::map<std::uint8_t, int> m_queriesSinceEntry;
    std::map<std::uint8_t, std::uint32_t> m_versionAfter;
    std::set<std::uint8_t> m_completed; // leave their loader at the next re-enumeration
    std::vector<UploadRecord> m_records;
    bool m_recordOpen = false;
    bool m_haveLast = false;
    std::uint16_t m_lastCommand = 0;
    std::uint16_t m_lastSequence = 0;
    bool m_uploadThisSession = false;
    DeviceAction m_action = DeviceAction::None;
    int m_unplugMs = 0;
};

} // namespace sim
