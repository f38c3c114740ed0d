#pragma once

#include "sim/clock.h"
#include "sim/faults.h"
#include "sim/frame_event.h"
#include "sim/length_frame_cutter.h"
#include "sim/live_values.h"
#include "sim/modules.h"
#include "sim/parameter_store.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sim {

// Command ids of the controller's side.
namespace cmd {
constexpr std::uint16_t kSetModuleInfo = 0x0FB0; // no reply: the module's next 0x0FB2 shows it
constexpr std::uint16_t kModuleInfo = 0x0FB1;    // reply 0x0FB2
constexpr std::uint16_t kLoaderState = 0x0101;   // reply 0x0102
constexpr std::uint16_t kTableEntry = 0xA200;    // reply 0xA201
constexpr std::uint16_t kRead = 0xA202;          // reply 0xA203
constexpr std::uint16_t kWrite = 0xA204;         // reply 0xA205
constexpr std::uint16_t kReset = 0xA206;         // reply 0xA207
constexpr std::uint16_t kPushedValues = 0xA209;  // sent unasked
constexpr std::uint16_t kLogText = 0x0222;       // sent unasked: a log line
} // namespace cmd

// A write request as the controller applied it: its sequence number and its records, {index, value bytes as sent}.
struct AppliedWrite
{
    std::uint16_t sequence = 0;
    std::vector<std::pair<std::uint16_t, std::vector<std::uint8_t>>> records;
};

// What the main controller runs; a command is answered only in the states it names.
enum class MainState {
    Firmware,
    Loader,
    UsbLoader
};
enum Availability : unsigned {
    InFirmware = 1,
    InLoader = 2,   // the main controller runs its boot loader, reached over the bus
    InUsbLoader = 4 // the main controller runs its USB boot loader: only the loader query and the upload commands
};

// A request as a handler sees it.
struct Request
{
    const std::uint8_t* body = nullptr; // from the length field
    int length = 0;
    std::uint16_t command = 0;
    std::uint16_t sequence = 0;
    const std::uint8_t* payload = nullptr; // body 26 .. L-5
    int payloadSize = 0;
};

struct ControllerOptions
{
    ModuleSet modules = ModuleSet::standard();
    std::uint32_t seed = 1; // the faults' random shares
    bool pilot = true;
    // The record of applied writes (appliedWrites) keeps the newest this many; 0 keeps none. Tests read the record;
    // a long run that never does (the soak) keeps none, or the record's growth is all its memory shows.
    std::size_t appliedWritesKept = 100000;
};

// The controller's side of the link, in process: bytes from the program go in, bytes for the program come out, and
// time comes from a clock, so a test drives it step by step. Frames are cut, checked and sealed with the controller's
// own CRC seed and checksum switch (0x3692, on), not the program's globals, so a program on another seed loses it.
//
// Commands are dispatched through a table of id -> handler that later commands (the boot loader and firmware upload)
// extend with registerCommand. Replies carry the request's sequence number and its id plus one.
class Controller
{
public:
    using Handler = std::function<void(Controller&, const Request&)>;
    using Observer = std::function<void(const FrameEvent&)>;

    // Pushed frames carry this sequence number: the program's counter reaches it last.
    static constexpr std::uint16_t kPushSequence = 0xFFFF;
    static constexpr int kPushChannels = 4;
    static constexpr int kPushSlots = 48;
    // A repeated write or reset (same id, sequence number and payload) within this time is answered, not applied.
    static constexpr std::int64_t kRepeatMemoryMs = 30000;
    static constexpr std::size_t kRepeatMemorySize = 1024;

    Controller(std::vector<TableRow> rows, const Clock& clock, ControllerOptions options = {});
    Controller(std::string_view tableText, const Clock& clock, ControllerOptions options = {});

    // Bytes written by the program.
    void receive(const std::uint8_t* data, std::size_t count);
    void receive(const std::vector<std::uint8_t>& bytes) { receive(bytes.data(), bytes.size()); }
    // The bytes due for the program by now: replies (delayed ones once their time has come) and pushed frames.
    std::vector<std::uint8_t> takeOutput();
    // When takeOutput next has something to give (pushes, delayed replies), or -1.
    std::int64_t nextDueMs() const;

    // The program closed the port: half-received bytes, the memory of applied requests and unsent replies go.
    void resetSession();
    // Unplugged and plugged again: a fresh session, the push channels stopped, no watchdog.
    void powerCycle();

    void registerCommand(std::uint16_t command, std::string kind, unsigned availability, Handler handler);
    // Sends the reply to a request: id + 1, the request's sequence number, a result byte and records; delayMs holds
    // it back on top of its kind's faults.
    void reply(const Request& request, std::uint8_t result, const std::vector<std::uint8_t>& records, int delayMs = 0);
    // Sends any frame, through the faults of its kind.
    void send(std::uint16_t command, std::uint16_t sequence, std::uint8_t result,
              const std::vector<std::uint8_t>& records, std::string_view kind, int delayMs = 0);
    // Appends {index, stored value} to a record list unless the frame would outgrow the longest body.
    bool appendRecord(std::vector<std::uint8_t>& records, std::uint16_t index) const;

    ParameterStore& parameters() { return m_store; }
    const ParameterStore& parameters() const { return m_store; }
    ModuleSet& modules() { return m_modules; }
    FaultPlan& faults() { return m_faults; }
    LiveValues& live() { return *m_live; }

    void setCrc(FrameCrc crc) { m_crc = crc; }
    FrameCrc crc() const { return m_crc; }
    // Sends a log-text frame: the log type, the length byte (the text's length unless given) and the text.
    void sendLog(std::uint8_t logType, const std::string& text, int lengthByte = -1);

    void setUsbLoader(bool on) { m_usbLoader = on; }
    // Puts a module into its boot loader or back to its firmware; false for a module not on the bus.
    bool setModuleLoader(std::uint8_t id, bool on);
    MainState mainState() const;

    // Every write request applied, oldest first, across sessions; a repeat answered without applying is not in it.
    const std::deque<AppliedWrite>& appliedWrites() const { return m_appliedWrites; }
    // How many write requests were applied since the start (the record above keeps only the newest).
    std::uint64_t writesApplied() const { return m_writesApplied; }
    // How many read requests were answered since the start.
    std::uint64_t readsAnswered() const { return m_readsAnswered; }
    // Writes and resets answered as repeats, without applying them again.
    int repeatsAnswered() const { return m_repeatsAnswered; }
    // Frames from the program that carried an impossible length or failed their checksum.
    int badFrames() const { return m_receive.badFrames(); }

    // Every frame in and out (dropped ones included), for the log.
    void setObserver(Observer observer) { m_observer = std::move(observer); }
    std::int64_t now() const { return m_clock.nowMs(); }

private:
    struct Command
    {
        std::string kind;
        unsigned availability = 0;
        Handler handler;
    };
    struct Outgoing
    {
        std::int64_t due = 0;
        std::uint64_t order = 0;
        std::vector<std::uint8_t> bytes;
        FrameEvent event;
    };
    struct Applied
    {
        std::uint16_t command = 0;
        std::uint16_t sequence = 0;
        std::vector<std::uint8_t> payload;
        std::int64_t atMs = 0;
    };
    struct PushChannel
    {
        int frequency = 0;
        double nextMs = 0;
    };

    void registerStandardCommands();
    void handleFrame(const std::uint8_t* body, int length);
    void onModuleInfo(const Request& r);
    void onSetModuleInfo(const Request& r);
    void onLoaderState(const Request& r);
    void onTableEntry(const Request& r);
    void onRead(const Request& r);
    void onWrite(const Request& r);
    void onReset(const Request& r);
    bool isRepeat(const Request& r);
    void remember(const Request& r);
    void afterWrite(std::uint16_t index);
    void runPushes(std::int64_t nowMs);
    void pushChannel(int channel);
    bool chance(double share);
    FrameEvent describe(const std::uint8_t* body, Direction direction) const;
    std::string kindOf(std::uint16_t command) const;
    void notify(const FrameEvent& event) const;

    const Clock& m_clock;
    ParameterStore m_store;
    ModuleSet m_modules;
    FaultPlan m_faults;
    std::unique_ptr<LiveValues> m_live;
    std::map<std::uint16_t, Command> m_commands;
    LengthFrameCutter m_receive;
    FrameCrc m_crc;
    std::vector<Outgoing> m_output;
    std::uint64_t m_order = 0;
    std::deque<Applied> m_applied;
    std::deque<AppliedWrite> m_appliedWrites;
    int m_repeatsAnswered = 0;
    std::uint64_t m_writesApplied = 0;
    std::uint64_t m_readsAnswered = 0;
    PushChannel m_push[kPushChannels];
    int m_slotIndex[kPushSlots];
    int m_frequencyIndex[kPushChannels];
    int m_startIndex[kPushChannels];
    int m_sizeIndex[kPushChannels];
    int m_watchdogIndex = -1;
    bool m_usbLoader = false;
    std::mt19937 m_random;
    std::size_t m_appliedWritesKept;
    Observer m_observer;
};

} // namespace sim
