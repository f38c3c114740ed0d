/*
 * Simulates the boot loaders behind the link. The constructor registers one handler per upgrade
 * command with the controller, each with an availability mask. Each handler asks the fault set
 * what to do with the request: it may drop the request or turn it into a reboot or unplug, and
 * otherwise it updates loader state and acknowledges. Load commands build UploadRecords in
 * m_records, and the last one stays open until the next start, a reboot or the port closing. The
 * simulator side polls takeAction for re-enumeration or unplug, and programClosed applies
 * completed uploads.
 */
#include "sim/boot_loader.h"

#include "link/frame_codec.h"

#include <algorithm>
#include <cstdio>
#include <functional>

namespace sim {

namespace {

constexpr std::uint8_t kUsbLoaderState = 0xFE;
constexpr const char* kKind = "upload";

} // namespace

BootLoader::BootLoader(Controller& controller, std::string imageDir)
    : m_controller(controller)
    , m_imageDir(std::move(imageDir))
{
    // The `_can` and verification commands take the mask without InUsbLoader; entry and the state
    // query take all three flags.
    constexpr unsigned bus = InFirmware | InLoader;
    constexpr unsigned everywhere = InFirmware | InLoader | InUsbLoader;
    // Adapts a handler that takes only the request to the controller's signature, which also
    // passes the controller.
    const auto on = [this](std::uint16_t command, const char* kind, unsigned availability,
                           std::function<void(const Request&)> handle) {
        m_controller.registerCommand(command, kind, availability,
                                     [handle = std::move(handle)](Controller&, const Request& r) { handle(r); });
    };
    on(upload::kEnter, kKind, everywhere, [this](const Request& r) { onEnter(r); });
    on(cmd::kLoaderState, "loader", everywhere, [this](const Request& r) { onQuery(r); });
    on(upload::kStartCan, kKind, bus, [this](const Request& r) { onLoad(r, LoaderStage::Start, true); });
    on(upload::kDataCan, kKind, bus, [this](const Request& r) { onLoad(r, LoaderStage::Data, true); });
    on(upload::kEndCan, kKind, bus, [this](const Request& r) { onLoad(r, LoaderStage::End, true); });
    on(upload::kVerifyData, kKind, bus, [this](const Request& r) { onVerify(r); });
    on(upload::kStart, kKind, InUsbLoader, [this](const Request& r) { onLoad(r, LoaderStage::Start, false); });
    on(upload::kData, kKind, InUsbLoader, [this](const Request& r) { onLoad(r, LoaderStage::Data, false); });
    on(upload::kEnd, kKind, InUsbLoader, [this](const Request& r) { onLoad(r, LoaderStage::End, false); });
}

// Hands the pending action over once: it is reset to None, so a second call returns None until a
// handler sets a new one. unplugMs may be null; it receives the last unplug time even when the
// action is not Unplug.
BootLoader::DeviceAction BootLoader::takeAction(int* unplugMs)
{
    const DeviceAction action = m_action;
    m_action = DeviceAction::None;
    if (unplugMs)
        *unplugMs = m_unplugMs;
    return action;
}

void BootLoader::resetSession()
{
    // Forgets only the last command and sequence, so a sequence reused in the new session is not
    // taken for a duplicate; an open record stays open.
    m_haveLast = false;
}

bool BootLoader::programClosed()
{
    resetSession();
    // Without an upload request since the last close, the device does not re-enumerate and the
    // completed set is kept.
    if (!m_uploadThisSession)
        return false;
    m_uploadThisSession = false;
    // The open record is saved first. Completed modules then leave their loader, with the main
    // controller leaving USB loader mode if it is in it, and take any version given to
    // setVersionAfterUpload.
    closeRecord();
    for (const std::uint8_t id : m_completed) {
        if (id == ModuleMainController && m_controller.mainState() == MainState::UsbLoader)
            m_controller.setUsbLoader(false);
        else
            m_controller.setModuleLoader(id, false);
        ModuleInfo* module = m_controller.modules().find(id);
        const auto version = m_versionAfter.find(id);
        if (module && version != m_versionAfter.end())
            module->firmware = version->second;
    }
    m_completed.clear();
    return true;
}

void BootLoader::onEnter(const Request& r)
{
    const LoaderHits hits = m_faults.onRequest(LoaderStage::Entry);
    // An entry request needs two payload bytes, though only the first, the module id, is read
    // here.
    if (hits.dropRequest || applyDeviceHits(hits) || r.payloadSize < 2)
        return;
    m_uploadThisSession = true;
    // In USB loader mode the entry is answered with its own ack command instead of a reply, and no
    // module is scheduled.
    if (m_controller.mainState() == MainState::UsbLoader) {
        if (!hits.dropAck)
            m_controller.send(upload::kEntryAck, r.sequence, 0, {}, kKind, hits.delayMs);
        return;
    }
    // Repeats are harmless: a module already on its way keeps its time, one in its loader stays there.
    const std::uint8_t id = r.payload[0];
    const ModuleInfo* module = m_controller.modules().find(id);
    // Schedules entry for a known module outside its loader, unless the faults say it never
    // enters. With the default 300 ms delay, a request at time 1000 becomes due at 1300. The query
    // counter restarts for enterAfterQueries.
    if (module && !module->inLoader && !m_faults.neverEnter() && !m_entryDue.contains(id)) {
        m_entryDue[id] = m_controller.now() + m_entryDelayMs;
        m_queriesSinceEntry[id] = 0;
    }
    acknowledge(r, hits, 0);
}

void BootLoader::onQuery(const Request& r)
{
    const LoaderHits hits = m_faults.onRequest(LoaderStage::Query);
    if (hits.dropRequest || applyDeviceHits(hits))
        return;
    if (m_controller.mainState() == MainState::UsbLoader) {
        // The USB loader reports its fixed state byte whatever the payload, so this branch needs
        // no id.
        acknowledge(r, hits, kUsbLoaderState);
        return;
    }
    if (r.payloadSize < 1)
        return;
    const std::uint8_t id = r.payload[0];
    bool reenumerate = false;
    // A due entry puts the module in its loader; when the faults ask for re-enumeration, this
    // query gets no reply.
    if (enterDue(id, &reenumerate) && reenumerate) {
        m_action = DeviceAction::Reenumerate; // the query goes with the old port
        return;
    }
    const ModuleInfo* module = m_controller.modules().find(id);
    // A module that is unknown or not in its loader reports state 0.
    acknowledge(r, hits, module && module->inLoader ? loaderStateOf(id) : 0);
}

bool BootLoader::enterDue(std::uint8_t id, bool* reenumerate)
{
    const auto due = m_entryDue.find(id);
    if (due == m_entryDue.end())
        return false;
    // When the faults set a query count, time is ignored: with a count of 3, the third query after
    // entry is the one that enters. Otherwise the due time is compared with the controller's
    // clock.
    const bool now = m_faults.enterAfterQueries() > 0 ? ++m_queriesSinceEntry[id] >= m_faults.enterAfterQueries()
                                                      : m_controller.now() >= due->second;
    if (!now)
        return false;
    // Erasing the due time makes entry happen once; later queries go straight to the module's
    // state.
    m_entryDue.erase(due);
    m_controller.setModuleLoader(id, true);
    *reenumerate = m_faults.reenumerateOnEntry();
    return true;
}

bool BootLoader::targetInLoader(std::uint8_t id, bool forwarded) const
{
    if (!forwarded)
        return true; // the commands reach only the USB loader
    const ModuleInfo* module = m_controller.modules().find(id);
    return module && module->inLoader;
}

void BootLoader::onLoad(const Request& r, LoaderStage stage, bool forwarded)
{
    // Minimum payload sizes for start, data and end. Forwarded commands carry the target and sub
    // id, so each size is two bytes longer than the direct one.
    static constexpr int kForwardedSizes[] = {6, 3 + upload::kBlockSize, 6};
    static constexpr int kDirectSizes[] = {4, 1 + upload::kBlockSize, 4};
    const int index = stage == LoaderStage::Start ? 0 : stage == LoaderStage::Data ? 1 : 2;
    // As in onVerify, a short request is dropped before the faults are consulted.
    if (r.payloadSize < (forwarded ? kForwardedSizes : kDirectSizes)[index])
        return;
    const LoaderHits hits = m_faults.onRequest(stage);
    if (hits.dropRequest || applyDeviceHits(hits))
        return;
    const std::uint8_t* p = r.payload;
    // In data commands the first byte is the flag, so the forwarded address sits one byte later.
    const int addressAt = stage == LoaderStage::Data ? 1 : 0;
    const std::uint8_t target = forwarded ? p[addressAt] : std::uint8_t{ModuleMainController};
    const std::uint8_t subId = forwarded ? p[addressAt + 1] : 0;
    // A forwarded command to a module not in its loader gets no reply at all.
    if (!targetInLoader(target, forwarded))
        return;
    m_uploadThisSession = true;

    // A repeat has the same command and sequence as the last accepted one; it is only acknowledged
    // and counted as a duplicate. In naive mode, data repeats are not recognised and append their
    // block again.
    const bool repeat = m_haveLast && m_lastCommand == r.command && m_lastSequence == r.sequence &&
                        !(m_faults.naive() && stage == LoaderStage::Data);
    if (repeat) {
        if (m_recordOpen)
            ++m_records.back().duplicates;
        acknowledge(r, hits, 0);
        return;
    }
    if (stage == LoaderStage::Start) {
        // A new start closes and saves any open record, so each start opens exactly one record.
        closeRecord();
        UploadRecord record;
        record.target = target;
        record.subId = subId;
        record.forwarded = forwarded;
        record.length = readLe32(p + (forwarded ? 2 : 0));
        m_records.push_back(std::move(record));
        m_recordOpen = true;
    } else {
        if (!m_recordOpen)
            return; // restarted since the start command: nothing to add to
        UploadRecord& record = m_records.back();
        // Gaps count skipped sequence numbers: 7 followed by 10 adds 2. A wrap from 65535 to 0
        // adds no gap.
        if (m_haveLast && r.sequence > m_lastSequence + 1)
            record.gaps += r.sequence - m_lastSequence - 1;
        if (stage == LoaderStage::Data) {
            const std::uint8_t* block = p + (forwarded ? 3 : 1);
            record.flags.push_back(p[0]);
            record.sequences.push_back(r.sequence);
            // Each data command appends one full block, so a record's image grows in whole blocks.
            record.image.insert(record.image.end(), block, block + upload::kBlockSize);
        } else {
            record.ended = true;
            record.endValue = readLe32(p + (forwarded ? 2 : 0));
            if (!forwarded) {
                // A direct upload is complete at its end when the end value equals the bytes
                // received and is at least the start length. With length 1000 and four blocks
                // (1024 bytes), it is complete only if the end says 1024. Forwarded uploads
                // complete only through verification.
                record.complete = record.endValue == record.image.size() && record.length <= record.endValue;
                if (record.complete)
                    m_completed.insert(target);
            }
            save(m_records.size() - 1);
        }
    }
    // Only accepted commands update the last command and sequence; dropped, short or repeated ones
    // leave them unchanged.
    m_haveLast = true;
    m_lastCommand = r.command;
    m_lastSequence = r.sequence;
    acknowledge(r, hits, 0);
}

void BootLoader::onVerify(const Request& r)
{
    if (r.payloadSize < 2 + upload::kBlockSize)
        return;
    const LoaderHits hits = m_faults.onRequest(LoaderStage::Verify);
    if (hits.dropRequest || applyDeviceHits(hits))
        return;
    const std::uint8_t id = r.payload[0];
    if (!targetInLoader(id, true))
        return;
    m_uploadThisSession = true;
    std::uint8_t result = 1;
    // Verification counts only for the open record of the same module; otherwise it answers 1 and
    // touches no record.
    if (m_recordOpen && m_records.back().target == id) {
        UploadRecord& record = m_records.back();
        record.verified = true;
        record.verifyBlock.assign(r.payload + 2, r.payload + 2 + upload::kBlockSize);
        // The block must equal the last block received; the verifyMismatch fault gives 1 even on a
        // match.
        const bool matches = record.image.size() >= upload::kBlockSize &&
                             std::equal(record.verifyBlock.begin(), record.verifyBlock.end(),
                                        record.image.end() - upload::kBlockSize);
        result = matches && !m_faults.verifyMismatch() ? 0 : 1;
        record.verifyResult = result;
        // Completion needs a match and an end whose value equals the bytes received, so verifying
        // before the end leaves the record incomplete.
        record.complete = result == 0 && record.ended && record.endValue == record.image.size();
        if (record.complete)
            m_completed.insert(id);
        save(m_records.size() - 1);
    }
    acknowledge(r, hits, result);
}

void BootLoader::acknowledge(const Request& r, const LoaderHits& hits, std::uint8_t result)
{
    if (hits.dropAck)
        return;
    // A fault result of zero or more overrides the handler's result byte.
    const std::uint8_t byte = hits.result >= 0 ? static_cast<std::uint8_t>(hits.result) : result;
    m_controller.reply(r, byte, {}, hits.delayMs);
    if (hits.duplicateAck)
        m_controller.reply(r, byte, {}, hits.delayMs);
}

bool BootLoader::applyDeviceHits(const LoaderHits& hits)
{
    // A reboot or unplug replaces the handler's work and the request gets no reply. Reboot is
    // checked first, so it wins when both are set.
    if (hits.reboot) {
        closeRecord(); // the loader starts over: the blocks so far are gone
        m_haveLast = false;
        return true;
    }
    if (hits.unplugMs >= 0) {
        m_action = DeviceAction::Unplug;
        m_unplugMs = hits.unplugMs;
        return true;
    }
    return false;
}

void BootLoader::closeRecord()
{
    if (!m_recordOpen)
        return;
    m_recordOpen = false;
    // Saves the record's final state, which may already have been saved at its end or
    // verification.
    save(m_records.size() - 1);
}

void BootLoader::save(std::size_t index)
{
    // Without an image folder nothing is written. Names number records from 1, so the third
    // record, for module 5, is upload-3-module-5.
    if (m_imageDir.empty() || index >= m_records.size())
        return;
    const UploadRecord& record = m_records[index];
    const std::string name = "upload-" + std::to_string(index + 1) + "-module-" +
                             std::to_string(static_cast<unsigned>(record.target));
    std::string error;
    if (!saveUploadRecord(record, m_imageDir, name, &error))
        std::fprintf(stderr, "veltro-sim: upload record not saved: %s\n", error.c_str());
}

} // namespace sim
