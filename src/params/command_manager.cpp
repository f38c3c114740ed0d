/*
 * Builds read, write and reset request frames, hands them to the global data cache for sending,
 * and turns reply and push frames from the link into cache updates and signals. Each request
 * starts in startFrame with a header, the command and a number from the shared sequence counter.
 * queue appends the trailer, sets the length word, and passes the frame with its write records to
 * the cache together with a callback that draws further numbers from the same counter. Incoming
 * frames arrive in onEvent; replies remove their request from the cache, and parseRecords stores
 * each record and announces the stored indexes on this object's thread. A write thread reports
 * failed writes, and repeated failures ask the link to reconnect.
 */
#include "params/command_manager.h"

#include "core/protocol/command_ids.h"
#include "core/thread_inbox.h"
#include "link/console_log.h"
#include "link/frame_codec.h"
#include "params/command_table.h"
#include "params/command_write_thread.h"
#include "params/console_out.h"
#include "params/link_state.h"
#include "params/value_cache.h"

#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

using cmdid::kPush;
using cmdid::kRead;
using cmdid::kReadReply;
using cmdid::kReset;
using cmdid::kResetReply;
using cmdid::kWrite;
using cmdid::kWriteReply;
// Returned by indexOf when no table is loaded. readCmds drops it and writeCmd refuses it.
constexpr std::uint16_t kUnknownIndex = opu::QCommandTable::kInvalidIndex;

// Low byte first: 0x1234 appends 34 then 12.
void appendLe16(std::vector<std::uint8_t>& out, std::uint16_t v)
{
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// Appends exactly size value bytes: what the item holds, zero-filled behind it.
void appendValue(std::vector<std::uint8_t>& out, const std::uint8_t* data, std::size_t available, int size)
{
    // Copies at most size bytes and pads the rest with zeros. A 2-byte value into a 4-byte entry
    // gives the 2 bytes then 2 zeros; 10 raw bytes into a 4-byte entry keep the first 4.
    const std::size_t n = std::min(available, static_cast<std::size_t>(size));
    out.insert(out.end(), data, data + n);
    out.insert(out.end(), static_cast<std::size_t>(size) - n, 0);
}

opu::QCommandTable::Entry entryOf(unsigned short index)
{
    opu::QCommandTable* table = opu::QCommandTable::instance();
    return table ? table->entryOf(index) : opu::QCommandTable::Entry{};
}

std::uint16_t indexOf(const std::string& name)
{
    opu::QCommandTable* table = opu::QCommandTable::instance();
    return table ? table->indexOf(name) : kUnknownIndex;
}

std::string slotName(int slot)
{
    char name[32];
    // "%2d" pads with a space: slot 5 gives "fix_send_index[ 5]_0", slot 40 gives
    // "fix_send_index[40]_0".
    std::snprintf(name, sizeof name, "fix_send_index[%2d]_0", slot);
    return name;
}

std::string channelName(int channel, const char* field)
{
    char name[48];
    // Channel 3 with "send_size" gives "fix_send[3].send_size_0".
    std::snprintf(name, sizeof name, "fix_send[%d].%s_0", channel, field);
    return name;
}

} // namespace

qCmdManager::qCmdManager(QObject* parent)
    : QObject(parent)
    , m_writer(new CommandWriteThread(this))
{
    connect(m_writer, &CommandWriteThread::cmdWriteError, this, &qCmdManager::onWriteError);
    m_writer->start(QThread::InheritPriority);
}

qCmdManager::~qCmdManager()
{
    // The listener is removed first so no frame arrives during teardown. The thread is then
    // stopped and waited for, so it is never deleted while it runs.
    if (opu::DevIo* link = io())
        link->removeListener(this);
    m_writer->stop();
    m_writer->waitForEnd();
    delete m_writer;
}

std::vector<std::uint8_t> qCmdManager::startFrame(std::uint16_t command, std::size_t payloadCapacity)
{
    // Every frame starts from a fresh zero-filled buffer.
    std::vector<std::uint8_t> body(frame::kHeaderSize, 0);
    // Reserved for the expected payload and trailer, so appending records up to payloadCapacity
    // does not reallocate.
    body.reserve(frame::kHeaderSize + payloadCapacity + frame::kTrailerSize);
    initFrameHeader(body.data());
    writeLe16(body.data() + frame::kCommandOffset, command);
    // fetch_add returns the number before the increment. It is cut to 16 bits, so request 65536
    // goes out as 0.
    writeLe16(body.data() + frame::kSequenceOffset, static_cast<std::uint16_t>(m_sequence.fetch_add(1)));
    return body;
}

std::uint64_t qCmdManager::requestOf(std::uint16_t sequence) const
{
    // A reply answers a request of the last 65536 built (a late one comes within seconds, some hundred frames). A
    // number this manager never gave (a reply meant for an earlier run) counts as the oldest request.
    const std::uint64_t next = m_sequence.load();
    // No frame has been built yet, so every reply counts as the oldest request.
    if (next == 0)
        return 0;
    const std::uint64_t last = next - 1;
    // The 16-bit difference wraps. With next 70000, the last number sent is 69999, which is 4463
    // on the wire; a reply with 4460 gives back 3 and request 69996. With next 100, a reply with
    // 200 gives back 65435, which exceeds 99, so the result is 0.
    const auto back = static_cast<std::uint16_t>(static_cast<std::uint16_t>(last) - sequence);
    return back <= last ? last - back : 0;
}

void qCmdManager::queue(std::vector<std::uint8_t>& body, std::vector<opu::WriteRecord> writes)
{
    body.insert(body.end(), frame::kTrailerSize, 0);
    // The length word covers header, records and trailer, narrowed to 16 bits.
    writeLe16(body.data() + frame::kLengthOffset, static_cast<std::uint16_t>(body.size()));
    opu::GlobalDataCache::instance()->addWriteCommand(
        body.data(), std::move(writes), [this] { return static_cast<std::uint16_t>(m_sequence.fetch_add(1)); });
}

void qCmdManager::readCmd(unsigned short index)
{
    readCmds({index});
}

void qCmdManager::readCmds(const std::vector<unsigned short>& indexes)
{
    // Splits into frames of kRecordsPerFrame indexes. One index more than two full frames gives
    // three frames, the last with one index. An empty list sends nothing.
    for (std::size_t first = 0; first < indexes.size(); first += kRecordsPerFrame) {
        const std::size_t last = std::min(indexes.size(), first + kRecordsPerFrame);
        std::vector<std::uint8_t> body = startFrame(kRead, 2 * kRecordsPerFrame);
        for (std::size_t i = first; i < last; ++i) {
            // Unknown indexes are dropped from their frame; a chunk made only of them still sends
            // a frame with no records.
            if (indexes[i] != kUnknownIndex)
                appendLe16(body, indexes[i]);
        }
        queue(body);
    }
}

void qCmdManager::readAllCmd()
{
    // With no table the count is 0 and no frame is sent.
    opu::QCommandTable* table = opu::QCommandTable::instance();
    const int count = table ? table->count() : 0;
    std::vector<unsigned short> indexes;
    indexes.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        indexes.push_back(static_cast<unsigned short>(i));
    readCmds(indexes);
}

void qCmdManager::writeCmds(const std::vector<WriteItem>& items)
{
    for (std::size_t first = 0; first < items.size(); first += kRecordsPerFrame) {
        const std::size_t last = std::min(items.size(), first + kRecordsPerFrame);
        std::vector<std::uint8_t> body = startFrame(kWrite, 10 * kRecordsPerFrame);
        std::vector<opu::WriteRecord> writes;
        for (std::size_t i = first; i < last; ++i) {
            const WriteItem& item = items[i];
            const opu::QCommandTable::Entry entry = entryOf(item.index);
            // An item is skipped when its entry is unknown, not writable, or would overflow the
            // frame. The frame is still queued, possibly with no records.
            if (entry.size == -1 || !isKnownType(entry.type))
                continue;
            if ((entry.attribute & AttributeWritable) == 0) {
                debugPrint(3, "Cmd Mgr", "Permission deny !");
                continue;
            }
            const std::size_t needed = 2 + static_cast<std::size_t>(entry.size);
            // Each record takes a 2-byte index plus the entry's size, and room for the trailer is
            // kept.
            if (body.size() + needed + frame::kTrailerSize > static_cast<std::size_t>(frame::kMaxBodyLength)) {
                debugPrint(3, "Cmd Mgr", "Value too long for a frame, index %d left out", item.index);
                continue;
            }
            appendLe16(body, item.index);
            if (entry.type == rawBytes)
                appendValue(body, item.raw.data(), item.raw.size(), entry.size);
            else
                appendValue(body, item.value, static_cast<std::size_t>(valueTypeWidth(entry.type)), entry.size);
            // One write record per value actually placed, so the cache tracks exactly what the
            // frame carries.
            writes.push_back({item.index, static_cast<std::uint16_t>(entry.size)});
        }
        queue(body, std::move(writes));
    }
}

void qCmdManager::writeCmd(unsigned short index, const void* value)
{
    if (index == kUnknownIndex)
        return;
    const opu::QCommandTable::Entry entry = entryOf(index);
    const std::uint8_t* data = static_cast<const std::uint8_t*>(value);
    // For a typed value, value points to valueTypeWidth bytes of that type.
    std::size_t available = isKnownType(entry.type) ? static_cast<std::size_t>(valueTypeWidth(entry.type)) : 0;
    if (entry.type == rawBytes && value != nullptr) {
        // A raw value comes as a pointer to its bytes.
        std::memcpy(&data, value, sizeof data);
        available = static_cast<std::size_t>(entry.size);
    }
    // A raw entry given a null value is refused here, as is a typed value given a null pointer or
    // an entry too large for one frame.
    if (entry.size == -1 || !isKnownType(entry.type) || data == nullptr ||
        frame::kMinBodyLength + 2 + entry.size > frame::kMaxBodyLength) {
        consoleOut("Invalid type size !!!!!! index = %d\n", index);
        return;
    }
    std::vector<std::uint8_t> body = startFrame(kWrite, 2 + static_cast<std::size_t>(entry.size));
    appendLe16(body, index);
    appendValue(body, data, available, entry.size);
    queue(body, {{index, static_cast<std::uint16_t>(entry.size)}});
}

void qCmdManager::writeCmd(const std::string& name, const void* value)
{
    writeCmd(indexOf(name), value);
}

void qCmdManager::writeCmd(const char* name, const void* value)
{
    writeCmd(std::string(name ? name : ""), value);
}

void qCmdManager::resetCmd(unsigned short index)
{
    resetCmds({index});
}

void qCmdManager::resetCmds(const std::vector<unsigned short>& indexes)
{
    // Unlike reads, resets are not split across frames: a list that does not fit sends nothing.
    if (frame::kMinBodyLength + 2 * indexes.size() > static_cast<std::size_t>(frame::kMaxBodyLength)) {
        debugPrint(3, "Cmd Mgr", "Reset of %d indexes does not fit one frame, nothing sent",
                   static_cast<int>(indexes.size()));
        return;
    }
    std::vector<std::uint8_t> body = startFrame(kReset, 2 * indexes.size());
    for (unsigned short index : indexes)
        appendLe16(body, index);
    queue(body);
}

void qCmdManager::resetAllCmd()
{
    consoleOut("reset All Cmd \n");
    // An empty index list still sends one reset frame, with no records.
    resetCmds({});
}

void qCmdManager::setFixSend(const std::vector<unsigned short>& indexes, bool on, int frequency, int channel)
{
    std::vector<WriteItem> items;
    // When turning on, slots 0 to n-1 receive the indexes. When turning off, only the channel's
    // frequency and size are written, as 0, and the slots keep their contents.
    if (on) {
        for (std::size_t slot = 0; slot < indexes.size(); ++slot)
            items.push_back(
                WriteItem::of(indexOf(slotName(static_cast<int>(slot))), static_cast<std::uint16_t>(indexes[slot])));
    }
    items.push_back(
        WriteItem::of(indexOf(channelName(channel, "send_frequency")), static_cast<std::uint8_t>(on ? frequency : 0)));
    // The start slot is always 0, so every channel set here reads from slot 0 on.
    items.push_back(WriteItem::of(indexOf(channelName(channel, "send_start_index")), std::uint8_t(0)));
    items.push_back(
        WriteItem::of(indexOf(channelName(channel, "send_size")), static_cast<std::uint8_t>(on ? indexes.size() : 0)));
    writeCmds(items);
}

void qCmdManager::stopAllFixSend()
{
    // Channels 0 to 3, each with frequency and size 0.
    for (int channel = 0; channel < 4; ++channel)
        setFixSend({}, false, 0, channel);
}

void qCmdManager::setStatusPush(bool on)
{
    // Channel 3 streams slots 40 to 42 at frequency 10 when on. Off writes frequency 0 but
    // rewrites the same slots and size.
    const std::vector<WriteItem> items{
        WriteItem::of(indexOf(slotName(40)), indexOf("g_real.status.control_real_mode_0")),
        WriteItem::of(indexOf(slotName(41)), indexOf("g_real.status.motor_status_0")),
        WriteItem::of(indexOf(slotName(42)), indexOf("global.status")),
        WriteItem::of(indexOf(channelName(3, "send_frequency")), static_cast<std::uint8_t>(on ? 10 : 0)),
        WriteItem::of(indexOf(channelName(3, "send_start_index")), std::uint8_t(40)),
        WriteItem::of(indexOf(channelName(3, "send_size")), std::uint8_t(3)),
    };
    writeCmds(items);
}

void qCmdManager::onEvent(DevEvent* event)
{
    if (event == nullptr)
        return;
    // A newly opened link clears the failure count and tells the cache before any frame is parsed.
    if (event->type == DevEventOpened) {
        m_dropCount = 0;
        opu::GlobalDataCache::instance()->markLinkOpened();
        return;
    }
    if (event->type != DevEventFrame || event->data == nullptr)
        return;
    opu::QCommandTable* table = opu::QCommandTable::instance();
    // Frames that arrive while the table is missing or loading are dropped, since their indexes
    // cannot be sized.
    if (table == nullptr || table->isLoading())
        return;
    const auto* body = static_cast<const std::uint8_t*>(event->data);
    const std::uint16_t command = bodyCommand(body);
    if (command != kReadReply && command != kWriteReply && command != kResetReply && command != kPush)
        return;
    // Only replies acknowledge a request; a pushed frame's sequence number is the controller's own. Pushes keep
    // coming while requests get lost, so only a reply shows that the drops have stopped.
    if (command != kPush) {
        opu::GlobalDataCache::instance()->removeCommand(bodySequence(body));
        m_dropCount = 0;
    }
    parseRecords(body);
}

void qCmdManager::parseRecords(const std::uint8_t* body)
{
    const int length = bodyLength(body);
    // A length past the maximum is refused before any record is read, so end never reaches past
    // the frame.
    if (length > frame::kMaxBodyLength) {
        debugPrint(3, "Cmd Parse", "frame length %d too long, records ignored", length);
        return;
    }
    const int end = length - frame::kTrailerSize; // the records stop where the two spare bytes begin
    int at = frame::kRecordsOffset;
    std::vector<int> stored;
    stored.reserve(static_cast<std::size_t>(std::max(0, end - at) / 3)); // a record takes three bytes at least
    std::vector<QByteArray> echoed; // a write reply's records: the values the controller kept
    const bool writeReply = bodyCommand(body) == kWriteReply;
    const bool readReply = bodyCommand(body) == kReadReply;
    // Worked out for every frame but used only for read and write replies.
    const std::uint64_t request = requestOf(bodySequence(body));
    opu::GlobalDataCache* cache = opu::GlobalDataCache::instance();
    // A record that cannot be read ends the parse; the records before it are kept and announced.
    while (at < end) {
        if (end - at < 2) {
            debugPrint(3, "Cmd Parse", "record cut short at byte %d", at);
            break;
        }
        const std::uint16_t index = readLe16(body + at);
        // Typed, sized and placed by index, with no name looked up (the cache keeps what the table said).
        const opu::GlobalDataCache::IndexTarget entry = cache->targetOf(index);
        // An unknown index has no known size, so the next record's position cannot be found and
        // the parse ends here.
        if (entry.size == -1 || !isKnownType(entry.type)) {
            debugPrint(3, "Cmd Parse", "data size invalid [%d],please update cmd table!", index);
            break;
        }
        if (end - at - 2 < entry.size) {
            debugPrint(3, "Cmd Parse", "record of index %d shorter than its size %d", index, entry.size);
            break;
        }
        const std::uint8_t* data = body + at + 2;
        // Typed values are copied, at most 8 bytes, into a zeroed buffer; raw values are passed in
        // place.
        std::uint8_t value[8] = {};
        if (entry.type != rawBytes)
            std::memcpy(value, data, std::min<std::size_t>(sizeof value, static_cast<std::size_t>(entry.size)));
        const void* bytes = entry.type == rawBytes ? static_cast<const void*>(data) : value;
        // The position advances before the store check, so a refused read answer still lets later
        // records be read.
        at += 2 + entry.size;
        // A refused read answer is neither stored nor announced, but parsing goes on.
        if (readReply && !cache->setReadAnswer(entry.slot, entry.type, entry.size, bytes, request)) {
            debugPrint(3, "Cmd Parse", "read answer for index %d is older than a confirmed write, not stored", index);
            continue;
        }
        // Push frames go to setValue; read replies were already stored by setReadAnswer.
        if (writeReply)
            cache->setWriteAnswer(entry.slot, entry.type, entry.size, bytes, request);
        else if (!readReply)
            cache->setValue(entry.slot, entry.type, entry.size, bytes);
        stored.push_back(index);
        // Every stored record of a write reply is echoed, so echoed[i] belongs to indexes[i].
        if (writeReply)
            echoed.emplace_back(reinterpret_cast<const char*>(data), entry.size);
    }
    if (stored.empty())
        return;
    StoredBatch batch{std::move(stored), std::move(echoed)};
    // On this object's own thread the batch is announced at once; from another thread it is
    // posted.
    if (QThread::currentThread() == thread()) {
        announce(batch);
        return;
    }
    // From the listener thread: one hand-off per frame, not one per receiver and index (every page listens); the
    // frame's other work for the GUI thread (the traffic light) travels with it.
    inbox::post(this, [this, batch = std::move(batch)] { announce(batch); });
}

void qCmdManager::announce(const StoredBatch& batch)
{
    // updateUI goes out for every stored index first, then writeAcknowledged for each echoed
    // value.
    for (int index : batch.indexes)
        emit updateUI(index);
    for (std::size_t i = 0; i < batch.echoed.size(); ++i)
        emit writeAcknowledged(batch.indexes[i], batch.echoed[i]);
}

void qCmdManager::onWriteError(int seq)
{
    emit writeCmdError(seq);
    // fetch_add returns the earlier count, so the reconnect comes on the kReconnectAfterDrops-th
    // error with no reply in between; a reply in onEvent resets the count.
    const int drops = m_dropCount.fetch_add(1);
    if (drops > kReconnectAfterDrops - 2) {
        m_dropCount = 0;
        opu::linkState()->reconnect();
        // Cleared again once reconnect returns, so errors counted while it ran do not count toward
        // the next reconnect.
        m_dropCount = 0;
    }
}
