/*
 * Sets up the stage for the dialog tests and tools to read it back. The Rig loads the parameter
 * table, makes a fake link the current device I/O and holds the command manager's writer, so
 * requests stay in the value cache's pending list. Those requests are decoded into Frame records,
 * either as a running log of everything queued (filled whenever the link state is asked) or as
 * what is pending now. Replies and pushed values go back in as injected frames. The free functions
 * build the expected frame lists, and the timer-driven helpers act on modal dialogs and menus
 * while their exec loops run.
 */
#include "tests/dialogs/dialog_rig.h"

#include "dialogs/channel_map_dlg.h"
#include "ui/main_window_ref.h"

#include "params/command_write_thread.h"
#include "tests/kit/frame_builder.h"
#include "link/frame_codec.h"
#include "dialogs/system_command.h"
#include "params/value_cache.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <memory>

namespace dialogtest {

namespace {

// Reads size bytes (at most 8) little-endian and sign-extends signed types narrower than 8 bytes;
// int16 bytes {0x9C, 0xFF} give 0xFF9C, bit 15 is set, so the upper bits are filled and the result
// is -100.
long long decodeValue(const std::uint8_t* data, int size, int type)
{
    std::uint64_t bits = 0;
    for (int i = std::min(size, 8) - 1; i >= 0; --i)
        bits = (bits << 8) | data[i];
    if (isSignedType(type) && size < 8) {
        const std::uint64_t sign = std::uint64_t(1) << (8 * size - 1);
        if (bits & sign)
            bits |= ~((sign << 1) - 1);
    }
    return static_cast<long long>(bits);
}

// Writes value little-endian over size bytes; the shift index wraps with i % 8, so anything wider
// than 8 bytes repeats the low eight.
void appendValue(std::vector<std::uint8_t>& out, long long value, int size)
{
    for (int i = 0; i < size; ++i)
        out.push_back(static_cast<std::uint8_t>(static_cast<std::uint64_t>(value) >> (8 * (i % 8))));
}

} // namespace

// Polls find every 5 ms; once it returns a widget, the timer stops, is deleted later and action
// runs, a single time. Polling only happens while an event loop runs, such as a modal exec, and
// the timer keeps polling for as long as find returns null.
void when(std::function<QWidget*()> find, std::function<void(QWidget*)> action)
{
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, find = std::move(find), action = std::move(action)] {
        if (QWidget* widget = find()) {
            timer->stop();
            timer->deleteLater();
            action(widget);
        }
    });
    timer->start();
}

// Write requests use command 0xA204 and sequence 0; Frame equality ignores the sequence in any
// case.
Frame write(Records records)
{
    return Frame{0xA204, 0, std::move(records)};
}

Frame read(const std::vector<std::string>& names)
{
    // Read requests use 0xA202 and carry names only, with value 0, matching what decodeBody gives
    // for them.
    Frame frame{0xA202, 0, {}};
    for (const std::string& name : names)
        frame.records.emplace_back(name, 0);
    return frame;
}

std::vector<Frame> pushChannel0(const std::vector<std::string>& names, bool on)
{
    // Each slot's value is the parameter's index in the global command table.
    opu::QCommandTable* table = opu::QCommandTable::instance();
    Records items;
    if (on) {
        for (std::size_t i = 0; i < names.size(); ++i) {
            char slot[32];
            // %2d pads to two characters, so slot 0 is "fix_send_index[ 0]_0" and slot 12 is
            // "fix_send_index[12]_0".
            std::snprintf(slot, sizeof slot, "fix_send_index[%2d]_0", static_cast<int>(i));
            items.emplace_back(slot, table->indexOf(names[i]));
        }
    }
    // Stopping writes no index slots, only frequency 0, start 0 and size 0.
    items.emplace_back("fix_send[0].send_frequency_0", on ? 12 : 0);
    items.emplace_back("fix_send[0].send_start_index_0", 0);
    items.emplace_back("fix_send[0].send_size_0", on ? static_cast<long long>(names.size()) : 0);
    std::vector<Frame> frames;
    // Items are cut into write frames of ten: the 16 raw inputs plus the three settings make 19
    // items, so frames of 10 and 9; stopping gives a single frame of 3.
    for (std::size_t first = 0; first < items.size(); first += 10)
        frames.push_back(write(Records(items.begin() + static_cast<long>(first),
                                       items.begin() + static_cast<long>(std::min(items.size(), first + 10)))));
    return frames;
}

std::vector<Frame> reads(const std::vector<std::string>& names)
{
    std::vector<Frame> frames;
    // Reads are split ten to a frame in the same way, so the 24 channel map reads become frames of
    // 10, 10 and 4.
    for (std::size_t first = 0; first < names.size(); first += 10)
        frames.push_back(read(std::vector<std::string>(names.begin() + static_cast<long>(first),
                                                       names.begin() + static_cast<long>(std::min(names.size(), first + 10)))));
    return frames;
}

std::vector<Frame> concat(std::initializer_list<std::vector<Frame>> parts)
{
    std::vector<Frame> out;
    for (const auto& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

namespace {
// Every receiver function but AUTO_TAKE_OFF, which has no row.
const int kRowFunctions[] = {COMMAND_AILERON,  COMMAND_ELEVATOR, COMMAND_THROTTLE, COMMAND_RUDDER,  COMMAND_MODE,
                             COMMAND_IOC,      COMMAND_GO_HOME,  COMMAND_KNOB_X1,  COMMAND_KNOB_X2, COMMAND_KNOB_X3,
                             COMMAND_KNOB_X4,  COMMAND_KNOB_X5,  COMMAND_KNOB_X6,  COMMAND_PANTILT_PITCH,
                             COMMAND_PANTILT_ROLL, COMMAND_PANTILT_YAW, COMMAND_D1, COMMAND_D2, COMMAND_D3, COMMAND_D4,
                             COMMAND_GEAR};
} // namespace

// The 21 row functions plus the reverse word and the two standard range bounds make 24 names.
std::vector<std::string> channelMapReads()
{
    std::vector<std::string> names;
    for (int f : kRowFunctions)
        names.push_back(syscmd::mapperName(f));
    names.insert(names.end(), {syscmd::kReverseWord, syscmd::kStandardRangeMin, syscmd::kStandardRangeMax});
    return names;
}

// The 21 row inputs plus the stick calibration state make 22 names.
std::vector<std::string> channelMapStream()
{
    std::vector<std::string> names;
    for (int f : kRowFunctions)
        names.push_back(syscmd::inputName(f));
    names.push_back(syscmd::kStickCalibrationState);
    return names;
}

std::vector<std::string> rawInputs()
{
    std::vector<std::string> names;
    for (int n = 0; n < kReceiverChannels; ++n)
        names.push_back(syscmd::rawInputName(n));
    return names;
}

QString describe(const std::vector<Frame>& frames)
{
    QString out;
    for (const Frame& frame : frames) {
        // Puts each frame on its own indented line: the command in hex, '#' and the sequence, then
        // name=value for each record; used as the failure message when frame lists are compared.
        out += QStringLiteral("\n  %1 #%2:").arg(frame.command, 0, 16).arg(frame.sequence);
        for (const auto& [name, value] : frame.records)
            out += QStringLiteral(" %1=%2").arg(QString::fromStdString(name)).arg(value);
    }
    return out;
}

// recordOffset is where the first record starts in the body; records end at the body's length
// minus the trailer.
Frame decodeBody(const std::uint8_t* body, int recordOffset)
{
    opu::QCommandTable* table = opu::QCommandTable::instance();
    Frame frame;
    frame.command = bodyCommand(body);
    frame.sequence = bodySequence(body);
    const int end = bodyLength(body) - frame::kTrailerSize;
    // Read requests (0xA202) hold bare 2-byte indexes; every other command holds an index followed
    // by a value of the size the table gives for it.
    const bool withValues = frame.command != 0xA202;
    for (int pos = recordOffset; pos + 2 <= end;) {
        const std::uint16_t index = readLe16(body + pos);
        const std::string name = table->nameOf(index);
        if (!withValues) {
            frame.records.emplace_back(name, 0);
            pos += 2;
            continue;
        }
        const int size = table->sizeOf(index);
        // An index with no known size, or a value that would cross the end, stops decoding and
        // returns the records read so far.
        if (size < 0 || pos + 2 + size > end)
            break;
        frame.records.emplace_back(name, decodeValue(body + pos + 2, size, table->typeOf(index)));
        pos += 2 + size;
    }
    return frame;
}

Rig::Rig()
{
    table.loadConfig(QStringLiteral(":/Config/cmdTable.txt"));
    // The fake link becomes the current device I/O here, and the destructor clears it again.
    opu::setCurrentDevIo(&dev);
    manager = new qCmdManager;
    dev.addListener(manager);
    // The writer is held: requests stay queued for the test to read.
    manager->writeThread()->stop();
    manager->writeThread()->wait();
    resources.loadResources();
    // Record the list each time a frame is about to join it, so a frame that a newer write drops is seen first.
    link.onAsked = [this] { collect(); };
    // Frames queued while the table and resources were loading are dropped from both the log and
    // the pending list.
    clearQueue();
}

Rig::~Rig()
{
    // onAsked is cleared first, so a link-state query during teardown no longer calls collect on
    // this rig.
    link.onAsked = nullptr;
    delete manager;
    opu::setCurrentDevIo(nullptr);
    // Commands left in the shared value cache are cleared, so the next Rig starts with an empty
    // list.
    opu::GlobalDataCache::instance()->clearCommands();
}

std::vector<Frame> Rig::pending() const
{
    opu::GlobalDataCache* cache = opu::GlobalDataCache::instance();
    // The pending list belongs to the shared cache and is read only under the cache's own lock.
    CriticalSectionLocker lock(cache->pendingLock());
    std::vector<Frame> out;
    for (const opu::PendingCommand& command : cache->pendingLocked())
        out.push_back(decodeBody(command.frame.data() + frame::kSyncSize, frame::kPayloadOffset));
    return out;
}

void Rig::collect()
{
    opu::GlobalDataCache* cache = opu::GlobalDataCache::instance();
    CriticalSectionLocker lock(cache->pendingLock());
    for (const opu::PendingCommand& command : cache->pendingLocked()) {
        // A frame is logged only when its id is above the highest seen, so a frame that stays
        // pending across several collects is logged once; clearQueue keeps m_lastId, so nothing
        // logged before it comes back.
        if (command.id <= m_lastId)
            continue;
        m_lastId = command.id;
        m_log.push_back(decodeBody(command.frame.data() + frame::kSyncSize, frame::kPayloadOffset));
    }
}

std::vector<Frame> Rig::takeQueued()
{
    collect();
    std::vector<Frame> out;
    // The swap hands the log over and leaves it empty for the next call.
    out.swap(m_log);
    return out;
}

void Rig::clearQueue()
{
    // Collects first so ids not yet logged count as seen, throws that log away, then empties the
    // pending list.
    takeQueued();
    opu::GlobalDataCache::instance()->clearCommands();
}

void Rig::answerAll()
{
    for (const Frame& frame : pending()) {
        // Each reply payload starts with a 0 byte, followed by the records.
        std::vector<std::uint8_t> payload{0};
        for (const auto& [name, value] : frame.records) {
            const std::uint16_t index = table.indexOf(name);
            testkit::appendLe16(payload, index);
            // A read is answered with the value the cache currently holds for the name, such as
            // one given to store; a write is echoed with the value it wrote.
            const long long stored = frame.command == 0xA202
                                         ? opu::GlobalDataCache::instance()->value(name).toInt64()
                                         : value;
            appendValue(payload, stored, table.sizeOf(index));
        }
        // The reply command is the request's plus one, so a 0xA202 read is answered with 0xA203,
        // and it keeps the request's sequence.
        dev.injectFrame(static_cast<std::uint16_t>(frame.command + 1), static_cast<std::uint16_t>(frame.sequence),
                        payload);
    }
}

// The sequence is dropped, since the binding contract's frames carry only the command and the
// records.
std::vector<testkit::NamedFrame> RigStage::takeQueued()
{
    std::vector<testkit::NamedFrame> out;
    for (Frame& frame : m_rig.takeQueued())
        out.push_back({frame.command, std::move(frame.records)});
    return out;
}

void Rig::store(const Records& values)
{
    // Same layout as a reply: a 0 byte, then an index and a value per record.
    std::vector<std::uint8_t> payload{0};
    for (const auto& [name, value] : values) {
        const std::uint16_t index = table.indexOf(name);
        testkit::appendLe16(payload, index);
        appendValue(payload, value, table.sizeOf(index));
    }
    // Sent as command 0xA209 with sequence 0xFFFF.
    dev.injectFrame(0xA209, 0xFFFF, payload);
}

void whenModal(std::function<void(QWidget*)> action)
{
    // activeModalWidget is polled, so the action runs once the dialog's exec has started.
    when([] { return QApplication::activeModalWidget(); }, std::move(action));
}

void whenPopup(std::function<void(QWidget*)> action)
{
    when([] { return QApplication::activePopupWidget(); }, std::move(action));
}

void runChannelMap(ChannelMapDlg& dialog)
{
    // exec blocks until the dialog closes, so any whenModal action must be registered before this
    // call.
    dialog.onDialogEnter();
    centerOnMainWindow(&dialog);
    dialog.exec();
    dialog.onDialogLeave();
}

void chooseFromMenu(QWidget* button, const QString& letter)
{
    // The popup watcher is set up before the press: pressing opens the menu, and the letter is
    // clicked from the timer while the menu is up.
    whenPopup([letter](QWidget* popup) {
        auto* menu = qobject_cast<QMenu*>(popup);
        for (QAction* action : menu->actions()) {
            // Every action whose text equals letter is clicked at the centre of its geometry in
            // the menu.
            if (action->text() == letter)
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        }
    });
    QTest::mousePress(button, Qt::LeftButton);
}

} // namespace dialogtest
