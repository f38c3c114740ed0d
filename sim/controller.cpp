/*
 * Plays the controller end of a framed link. receive feeds bytes to a frame assembler, and each
 * complete frame is dispatched by command number to a handler, but only when it is registered for
 * the current main state. Handlers answer through reply and send, which apply the configured
 * faults and queue the frame with a due time. takeOutput first runs the periodic push channels,
 * then sorts the queue by due time and insertion order and hands back the frames that are due;
 * nextDueMs tells the caller when to call again. Writes and resets remember recent requests, so a
 * repeated request is answered without being applied twice.
 */
#include "sim/controller.h"

#include "link/frame_codec.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace sim {

namespace {

constexpr int kReplyHeader = frame::kRecordsOffset + frame::kTrailerSize; // a reply without records: L = 31
// Records get whatever room the body has after a reply's fixed part; send and appendRecord both
// keep to this limit.
constexpr int kMaxRecordBytes = frame::kMaxBodyLength - kReplyHeader;
constexpr std::uint8_t kUsbLoaderState = 0xFE;

// %2d pads single digits with a blank: slot 3 gives "fix_send_index[ 3]_0", which is why parameter
// names may hold blanks.
std::string slotName(int slot)
{
    char name[32];
    std::snprintf(name, sizeof name, "fix_send_index[%2d]_0", slot);
    return name;
}

// Example: channel 1 with field "send_frequency" gives "fix_send[1].send_frequency_0".
std::string channelName(int channel, const char* field)
{
    return "fix_send[" + std::to_string(channel) + "]." + field + "_0";
}

// rfind starting at position 0 only matches at the start, so this is a prefix test on "fix_send".
bool isPushParameter(const std::string& name)
{
    return name.rfind("fix_send", 0) == 0;
}

} // namespace

// Parameter indices are looked up once here. A negative index, which later code checks with < 0,
// leaves that slot, channel field or watchdog unused.
Controller::Controller(std::vector<TableRow> rows, const Clock& clock, ControllerOptions options)
    : m_clock(clock)
    , m_store(std::move(rows))
    , m_modules(std::move(options.modules))
    , m_live(std::make_unique<LiveValues>(m_store, &m_modules))
    , m_random(options.seed)
    , m_appliedWritesKept(options.appliedWritesKept)
{
    m_live->setPilot(options.pilot);
    for (int s = 0; s < kPushSlots; ++s)
        m_slotIndex[s] = m_store.indexOf(slotName(s));
    for (int c = 0; c < kPushChannels; ++c) {
        m_frequencyIndex[c] = m_store.indexOf(channelName(c, "send_frequency"));
        m_startIndex[c] = m_store.indexOf(channelName(c, "send_start_index"));
        m_sizeIndex[c] = m_store.indexOf(channelName(c, "send_size"));
    }
    m_watchdogIndex = m_store.indexOf("config_parameter.veltro_timeout_0");
    // Commands are registered before the first live update, so the controller can answer as soon
    // as it is built.
    registerStandardCommands();
    m_live->update(now());
}

Controller::Controller(std::string_view tableText, const Clock& clock, ControllerOptions options)
    : Controller(parseTableText(tableText), clock, std::move(options))
{
}

// info and loader-state also answer in the loader, and loader-state in the USB loader too. Every
// other command answers only in firmware; in another state such a frame gets no reply.
void Controller::registerStandardCommands()
{
    registerCommand(cmd::kModuleInfo, "info", InFirmware | InLoader,
                    [](Controller& c, const Request& r) { c.onModuleInfo(r); });
    registerCommand(cmd::kSetModuleInfo, "info", InFirmware,
                    [](Controller& c, const Request& r) { c.onSetModuleInfo(r); });
    registerCommand(cmd::kLoaderState, "loader", InFirmware | InLoader | InUsbLoader,
                    [](Controller& c, const Request& r) { c.onLoaderState(r); });
    registerCommand(cmd::kTableEntry, "table", InFirmware, [](Controller& c, const Request& r) { c.onTableEntry(r); });
    registerCommand(cmd::kRead, "read", InFirmware, [](Controller& c, const Request& r) { c.onRead(r); });
    registerCommand(cmd::kWrite, "write", InFirmware, [](Controller& c, const Request& r) { c.onWrite(r); });
    registerCommand(cmd::kReset, "reset", InFirmware, [](Controller& c, const Request& r) { c.onReset(r); });
}

void Controller::registerCommand(std::uint16_t command, std::string kind, unsigned availability, Handler handler)
{
    // A second registration with the same command number replaces the first.
    m_commands[command] = Command{std::move(kind), availability, std::move(handler)};
}

bool Controller::setModuleLoader(std::uint8_t id, bool on)
{
    ModuleInfo* module = m_modules.find(id);
    if (!module)
        return false;
    module->inLoader = on;
    return true;
}

MainState Controller::mainState() const
{
    // The USB loader takes precedence over the main module's loader flag. Without a main module
    // the state is Firmware.
    if (m_usbLoader)
        return MainState::UsbLoader;
    const ModuleInfo* main = m_modules.find(ModuleMainController);
    return main && main->inLoader ? MainState::Loader : MainState::Firmware;
}

void Controller::receive(const std::uint8_t* data, std::size_t count)
{
    // Live values are refreshed before any handler runs. append calls handleFrame once for each
    // complete frame it checks against m_crc.
    m_live->update(now());
    m_receive.append(
        data, count, [this](const std::uint8_t* body, int length) { handleFrame(body, length); }, m_crc);
}

void Controller::handleFrame(const std::uint8_t* body, int length)
{
    // Every complete frame goes to the observer, even one no handler takes.
    FrameEvent in = describe(body, Direction::In);
    in.timeMs = now();
    notify(in);

    const auto it = m_commands.find(bodyCommand(body));
    if (it == m_commands.end())
        return; // not ours: a controller ignores what it does not know
    const MainState state = mainState();
    // The current state is mapped to its availability bit; a command without that bit is ignored
    // with no reply.
    const unsigned needed = state == MainState::Firmware ? InFirmware
                            : state == MainState::Loader ? InLoader
                                                         : InUsbLoader;
    if (!(it->second.availability & needed))
        return;
    Request r;
    r.body = body;
    r.length = length;
    r.command = bodyCommand(body);
    r.sequence = bodySequence(body);
    r.payload = body + frame::kPayloadOffset;
    // The payload is what the body holds beyond the minimal frame, so a minimal frame has
    // payloadSize 0.
    r.payloadSize = length - frame::kMinBodyLength;
    const Handler handler = it->second.handler; // a handler may register commands
    handler(*this, r);
}

void Controller::reply(const Request& request, std::uint8_t result, const std::vector<std::uint8_t>& records,
                       int delayMs)
{
    // A reply uses the request's command plus one and its sequence. It takes the request's kind,
    // so the faults for that kind apply.
    send(static_cast<std::uint16_t>(request.command + 1), request.sequence, result, records, kindOf(request.command),
         delayMs);
}

void Controller::send(std::uint16_t command, std::uint16_t sequence, std::uint8_t result,
                      const std::vector<std::uint8_t>& records, std::string_view kind, int delayMs)
{
    // Records longer than kMaxRecordBytes are cut off at that length, and only the cut part is
    // framed.
    const int recordBytes = std::min<int>(static_cast<int>(records.size()), kMaxRecordBytes);
    // The body carries the result byte plus the records, hence 1 + recordBytes.
    std::vector<std::uint8_t> bytes = makeFrame(command, 1 + recordBytes);
    std::uint8_t* body = bytes.data() + frame::kSyncSize;
    writeLe16(body + frame::kSequenceOffset, sequence);
    body[frame::kResultOffset] = result;
    if (recordBytes > 0)
        std::memcpy(body + frame::kRecordsOffset, records.data(), static_cast<std::size_t>(recordBytes));
    // The checksum is added before the fault decisions, so the corrupt and length faults work on a
    // finished frame.
    appendFrameCrc(bytes.data(), static_cast<int>(bytes.size()), m_crc);

    FrameEvent event = describe(body, Direction::Out);
    event.kind = std::string(kind);
    event.timeMs = now();
    const FaultSpec& fault = m_faults.effective(kind);
    // A silent or dropped frame is still reported to the observer with its fault, but never
    // queued.
    if (fault.silent || (fault.drop > 0 && chance(fault.drop))) {
        event.fault = fault.silent ? "silent" : "drop";
        notify(event);
        return;
    }
    const int length = bodyLength(body);
    if (fault.corrupt > 0 && chance(fault.corrupt)) {
        // Flips the first byte of the checksum, which sits in the body's last two bytes.
        body[length - 2] ^= 0xFF;
        event.fault = "crc";
    } else if (fault.badLength > 0 && chance(fault.badLength)) {
        // The length field claims two bytes more than the frame has; the checksum covers the lie.
        writeLe16(body + frame::kLengthOffset, static_cast<std::uint16_t>(length + 2));
        writeLe16(body + length - 2, crc16(body, length - 4, m_crc.seed));
        event.fault = "length";
    }
    // Due time = now + fault delay + the caller's delay; m_order breaks ties so frames with the
    // same due time keep their send order.
    event.delayMs = fault.delayMs + delayMs;
    m_output.push_back(Outgoing{event.timeMs + event.delayMs, m_order++, std::move(bytes), std::move(event)});
}

std::vector<std::uint8_t> Controller::takeOutput()
{
    // Live values and pushes run first, so a push made in this call can go out in the same batch.
    const std::int64_t t = now();
    m_live->update(t);
    runPushes(t);
    std::stable_sort(m_output.begin(), m_output.end(), [](const Outgoing& a, const Outgoing& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    std::vector<std::uint8_t> out;
    std::size_t taken = 0;
    // The queue is sorted, so the loop stops at the first frame not yet due.
    while (taken < m_output.size() && m_output[taken].due <= t) {
        Outgoing& o = m_output[taken++];
        out.insert(out.end(), o.bytes.begin(), o.bytes.end());
        // The observer gets the time the frame is actually handed out, not the time it was queued.
        o.event.timeMs = t;
        notify(o.event);
    }
    m_output.erase(m_output.begin(), m_output.begin() + static_cast<std::ptrdiff_t>(taken));
    return out;
}

std::int64_t Controller::nextDueMs() const
{
    // -1 means nothing is pending: no queued frame and no active push channel.
    std::int64_t next = -1;
    const auto consider = [&next](std::int64_t t) {
        if (next < 0 || t < next)
            next = t;
    };
    for (const Outgoing& o : m_output)
        consider(o.due);
    if (mainState() == MainState::Firmware) {
        for (int c = 0; c < kPushChannels; ++c) {
            if (m_push[c].frequency > 0)
                consider(static_cast<std::int64_t>(m_push[c].nextMs));
            else if (m_frequencyIndex[c] >= 0 && m_store.number(static_cast<std::uint16_t>(m_frequencyIndex[c])) > 0)
                consider(now()); // just switched on: schedule it
        }
    }
    return next;
}

void Controller::resetSession()
{
    // Drops partial input, the repeat memory and queued output; stored parameter values stay.
    m_receive.clear();
    m_applied.clear();
    m_output.clear();
}

void Controller::powerCycle()
{
    resetSession();
    // Power loss returns every "fix_send..." parameter to its default; other parameters keep their
    // values.
    for (const auto& [index, p] : m_store.all()) {
        if (isPushParameter(p.row.name))
            m_store.setBytes(index, defaultValue(p.row.info));
    }
    for (PushChannel& channel : m_push)
        channel = PushChannel{};
    // A negative time is passed as the watchdog's last write.
    m_live->noteWatchdog(-1);
}

bool Controller::appendRecord(std::vector<std::uint8_t>& records, std::uint16_t index) const
{
    const Parameter* p = m_store.at(index);
    // A record is the 2-byte little-endian index followed by the value. An unknown index, or one
    // that would go over kMaxRecordBytes, adds nothing and returns false.
    if (!p || records.size() + 2 + p->value.size() > static_cast<std::size_t>(kMaxRecordBytes))
        return false;
    records.push_back(static_cast<std::uint8_t>(index & 0xFF));
    records.push_back(static_cast<std::uint8_t>(index >> 8));
    records.insert(records.end(), p->value.begin(), p->value.end());
    return true;
}

void Controller::onModuleInfo(const Request& r)
{
    if (r.payloadSize < 1)
        return;
    const ModuleInfo* module = m_modules.find(r.payload[0]);
    // No reply at all, so the request's sender must cope with silence.
    if (!module)
        return; // nobody on the bus answers for a module that is not there
    const ModuleRecord record = moduleRecord(*module);
    reply(r, 0, std::vector<std::uint8_t>(record.begin(), record.end()));
}

void Controller::onSetModuleInfo(const Request& r)
{
    // Device id, a spare byte and ten characters of hardware id, as the first bytes of a module record.
    if (r.payloadSize < 12)
        return;
    ModuleInfo* module = m_modules.find(r.payload[0]);
    if (!module)
        return;
    const auto* text = reinterpret_cast<const char*>(r.payload + 2);
    // Copies at most ten characters and stops at the first NUL among them.
    module->hardwareId.assign(text, std::find(text, text + 10, '\0'));
}

void Controller::sendLog(std::uint8_t logType, const std::string& text, int lengthByte)
{
    std::vector<std::uint8_t> records;
    // The first record byte is the length byte, which defaults to the text size. The result byte
    // carries the log type, and kind "push" makes the push faults apply.
    records.push_back(static_cast<std::uint8_t>(lengthByte >= 0 ? lengthByte : static_cast<int>(text.size())));
    records.insert(records.end(), text.begin(), text.end());
    send(cmd::kLogText, 0, logType, records, "push");
}

void Controller::onLoaderState(const Request& r)
{
    // In the USB loader the answer is kUsbLoaderState whatever the payload holds.
    if (mainState() == MainState::UsbLoader) {
        reply(r, kUsbLoaderState, {});
        return;
    }
    if (r.payloadSize < 1)
        return;
    const ModuleInfo* module = m_modules.find(r.payload[0]);
    // 0 when the module is absent or runs its firmware.
    reply(r, module && module->inLoader ? loaderStateOf(module->id) : 0, {});
}

void Controller::onTableEntry(const Request& r)
{
    if (r.payloadSize < 2)
        return;
    std::vector<std::uint8_t> record;
    if (const Parameter* p = m_store.at(readLe16(r.payload))) {
        const CommandInfo& info = p->row.info;
        // Layout: type, size and attribute as 16-bit, then min, max and def as 32-bit, all
        // little-endian, 18 bytes, then the name and a NUL.
        record.resize(18);
        writeLe16(record.data(), info.type);
        writeLe16(record.data() + 2, info.size);
        writeLe16(record.data() + 4, info.attribute);
        writeLe32(record.data() + 6, info.min);
        writeLe32(record.data() + 10, info.max);
        writeLe32(record.data() + 14, info.def);
        record.insert(record.end(), p->row.name.begin(), p->row.name.end());
        record.push_back(0);
    }
    reply(r, 0, record); // past the last entry: no record, L = 31
}

void Controller::onRead(const Request& r)
{
    std::vector<std::uint8_t> records;
    // Each 2-byte index asks for one value; a trailing odd byte is ignored, and unknown indices
    // give no record.
    for (int pos = 0; pos + 2 <= r.payloadSize; pos += 2)
        appendRecord(records, readLe16(r.payload + pos));
    ++m_readsAnswered;
    reply(r, 0, records);
}

void Controller::onWrite(const Request& r)
{
    // A repeat still goes through the records below, so its reply echoes the same indices without
    // writing them again.
    const bool repeat = isRepeat(r);
    AppliedWrite applied{r.sequence, {}};
    std::vector<std::uint8_t> records;
    int pos = 0;
    while (pos + 2 <= r.payloadSize) {
        const std::uint16_t index = readLe16(r.payload + pos);
        const int size = m_store.valueSize(index);
        if (size < 0 || pos + 2 + size > r.payloadSize)
            break; // an index the table lacks has no size, so nothing behind it can be cut
        if (!repeat) {
            // The bytes are kept as sent, before the store may clamp them.
            applied.records.emplace_back(index,
                                         std::vector<std::uint8_t>(r.payload + pos + 2, r.payload + pos + 2 + size));
            const WriteResult result = m_store.write(index, r.payload + pos + 2);
            if (result == WriteResult::Stored || result == WriteResult::Clamped)
                afterWrite(index);
        }
        // The reply holds the value as stored, so a clamped write shows its clamped value.
        appendRecord(records, index);
        pos += 2 + size;
    }
    if (!repeat) {
        remember(r);
        // History is bounded by m_appliedWritesKept; 0 keeps none.
        if (m_appliedWritesKept > 0) {
            if (m_appliedWrites.size() >= m_appliedWritesKept)
                m_appliedWrites.pop_front();
            m_appliedWrites.push_back(std::move(applied));
        }
        ++m_writesApplied;
    }
    reply(r, 0, records);
}

void Controller::onReset(const Request& r)
{
    const bool repeat = isRepeat(r);
    std::vector<std::uint8_t> records;
    // A payload under two bytes resets the whole table, and its reply has no records.
    if (r.payloadSize < 2) {
        if (!repeat)
            m_store.resetAll();
    }
    for (int pos = 0; pos + 2 <= r.payloadSize; pos += 2) {
        const std::uint16_t index = readLe16(r.payload + pos);
        if (!repeat)
            m_store.reset(index);
        appendRecord(records, index);
    }
    if (!repeat)
        remember(r);
    reply(r, 0, records);
}

bool Controller::isRepeat(const Request& r)
{
    const std::int64_t t = now();
    // remember appends in time order, so expired entries are all at the front.
    while (!m_applied.empty() && t - m_applied.front().atMs > kRepeatMemoryMs)
        m_applied.pop_front();
    const bool repeat = std::any_of(m_applied.begin(), m_applied.end(), [&r](const Applied& a) {
        // A repeat needs the same command, sequence and identical payload; the same sequence with
        // a different payload is applied as new.
        return a.command == r.command && a.sequence == r.sequence &&
               a.payload.size() == static_cast<std::size_t>(r.payloadSize) &&
               std::equal(a.payload.begin(), a.payload.end(), r.payload);
    });
    if (repeat)
        ++m_repeatsAnswered;
    return repeat;
}

void Controller::remember(const Request& r)
{
    // Memory is bounded: at kRepeatMemorySize the oldest entry goes first.
    if (m_applied.size() >= kRepeatMemorySize)
        m_applied.pop_front();
    m_applied.push_back(
        Applied{r.command, r.sequence, std::vector<std::uint8_t>(r.payload, r.payload + r.payloadSize), now()});
}

void Controller::afterWrite(std::uint16_t index)
{
    // A write to the watchdog parameter reports the current time to the live values.
    if (index == m_watchdogIndex)
        m_live->noteWatchdog(now());
}

void Controller::runPushes(std::int64_t nowMs)
{
    if (mainState() != MainState::Firmware)
        return;
    for (int c = 0; c < kPushChannels; ++c) {
        PushChannel& channel = m_push[c];
        const int frequency = m_frequencyIndex[c] < 0
                                  ? 0
                                  : static_cast<int>(m_store.number(static_cast<std::uint16_t>(m_frequencyIndex[c])));
        if (frequency <= 0) {
            channel.frequency = 0;
            continue;
        }
        const double period = 1000.0 / frequency;
        // A new or changed frequency only schedules the first push one period ahead, with no send.
        // Example: at 50 Hz the period is 20 ms; seen at t = 1000, the first push is due at 1020.
        if (frequency != channel.frequency) {
            channel.frequency = frequency;
            channel.nextMs = static_cast<double>(nowMs) + period;
            continue;
        }
        if (channel.nextMs <= static_cast<double>(nowMs)) {
            pushChannel(c);
            channel.nextMs += period;
            // Fallen behind (the clock jumped, nobody took the output): no burst of stale frames.
            if (channel.nextMs <= static_cast<double>(nowMs))
                channel.nextMs = static_cast<double>(nowMs) + period;
        }
    }
}

void Controller::pushChannel(int channel)
{
    const auto numberAt = [this](int index) {
        return index < 0 ? 0 : static_cast<int>(m_store.number(static_cast<std::uint16_t>(index)));
    };
    // Covers slots start..start+size-1, clamped to the slot range. Each slot parameter holds the
    // index of the parameter whose value is pushed; start 2, size 3 sends slots 2, 3 and 4.
    const int start = std::max(0, numberAt(m_startIndex[channel]));
    const int end = std::min(kPushSlots, start + std::max(0, numberAt(m_sizeIndex[channel])));
    std::vector<std::uint8_t> records;
    for (int slot = start; slot < end; ++slot) {
        if (m_slotIndex[slot] >= 0)
            appendRecord(records, static_cast<std::uint16_t>(numberAt(m_slotIndex[slot])));
    }
    // A channel with no records sends no frame.
    if (!records.empty())
        send(cmd::kPushedValues, kPushSequence, 0, records, "push");
}

bool Controller::chance(double share)
{
    // Draws from [0, 1), so a share of 0 never hits and a share of 1 or more always does.
    return std::uniform_real_distribution<double>(0.0, 1.0)(m_random) < share;
}

std::string Controller::kindOf(std::uint16_t command) const
{
    const auto it = m_commands.find(command);
    // Commands with no registration report the kind "unknown".
    return it == m_commands.end() ? "unknown" : it->second.kind;
}

void Controller::notify(const FrameEvent& event) const
{
    if (m_observer)
        m_observer(event);
}

} // namespace sim
