/*
 * Drives a firmware upload over the serial link as a queue of load commands, one in flight at a
 * time. startUpload builds the queue, sends the enter-upgrade frame and a loader state query, and
 * starts the tick. onEvent passes received frames to handleFrame, which waits for the loader's
 * entry report, then pops the front command on each matching acknowledgement and sends the next.
 * handleTimeout re-queries, re-sends or gives up. Handlers work under m_lock and collect frames
 * and signals in an Outgoing, which send writes and emits only after the lock is released;
 * status() reads a packed atomic copy without locking.
 */
#include "upgrade/engine/dev_upgrade.h"

#include "core/app_model.h"
#include "link/console_log.h"
#include "link/frame_codec.h"
#include "params/cmd_base.h"
#include "params/command_manager.h"
#include "upgrade/engine/load_commands.h"
#include "upgrade/engine/upgrade_frames.h"
#include "upgrade/engine/upgrade_queue.h"

#include <QTimer>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace opu {

namespace {

constexpr const char* kTag = "Upgrade";

// Packing everything into one word lets status() take a consistent snapshot with a single atomic
// load: progress in bits 0 to 7, result in 8 to 15, idle in bit 16, ackSeen in bit 17. For
// example, progress 40, result 1, not idle, ack seen gives 0x20128.
std::uint32_t packStatus(int progress, bool idle, std::uint8_t result, bool ackSeen)
{
    return static_cast<std::uint32_t>(progress & 0xFF) | static_cast<std::uint32_t>(result) << 8 |
           (idle ? 1u << 16 : 0u) | (ackSeen ? 1u << 17 : 0u);
}

std::uint8_t nibbleSwapped(std::uint8_t b)
{
    // Swaps the two halves of a byte, e.g. 0x3A becomes 0xA3; handleEntry compares the swapped
    // loader state with the device id.
    return static_cast<std::uint8_t>((b & 0x0F) << 4 | b >> 4);
}

bool isLoadAck(std::uint16_t id)
{
    using namespace upgradeid;
    return id == kLoadStartAck || id == kLoadDataAck || id == kLoadEndAck || id == kLoadStartCanAck ||
           id == kLoadDataCanAck || id == kLoadEndCanAck;
}

} // namespace

// What a handler decided to send and announce once the lock is released.
struct DevUpgrade::Outgoing
{
    // Complete frames, either copied from queued commands or built fresh, that send writes in this
    // order.
    std::vector<std::vector<std::uint8_t>> frames;
    bool transmitError = false;
    bool startCheck = false;
    bool checkResult = false;
    int checkValue = 0;
    bool stopTimer = false;
    bool close = false;
};

DevUpgrade::DevUpgrade()
    : m_status(packStatus(0, true, 0, false))
    , m_tick(new QTimer(this))
{
    // A coarse timer may fire up to 5 % early or late: the first command would leave before its 1.2 s and the re-send
    // and give-up limits would drift.
    m_tick->setTimerType(Qt::PreciseTimer);
    m_tick->setInterval(kTickMs);
    connect(m_tick, &QTimer::timeout, this, &DevUpgrade::handleTimeout);
    connect(this, &DevUpgrade::upgradeCheckResult, this, &DevUpgrade::onUpgradeFinished);
}

// The engine leaves the link's listeners before the queue is freed, so the link stops delivering
// events to it.
DevUpgrade::~DevUpgrade()
{
    if (DevIo* link = io())
        link->removeListener(this);
    std::lock_guard guard(m_lock);
    clearQueueLocked();
}

void DevUpgrade::setTarget(std::uint8_t deviceId, std::uint8_t subId, int upgradeType)
{
    {
        std::lock_guard guard(m_lock);
        m_deviceId = deviceId;
        m_subId = subId;
        // Any type other than direct is stored as forwarded.
        m_upgradeType = upgradeType == direct ? direct : forwarded;
    }
    std::printf("Upgrade type: %d \n", upgradeType);
    std::fflush(stdout);
}

std::uint8_t DevUpgrade::deviceId() const
{
    std::lock_guard guard(m_lock);
    return m_deviceId;
}

std::uint8_t DevUpgrade::subId() const
{
    std::lock_guard guard(m_lock);
    return m_subId;
}

int DevUpgrade::upgradeType() const
{
    std::lock_guard guard(m_lock);
    return m_upgradeType;
}

UpgradeStatus DevUpgrade::status() const
{
    // Unpacks the layout written by packStatus.
    const std::uint32_t packed = m_status.load();
    UpgradeStatus s;
    s.progress = static_cast<int>(packed & 0xFF);
    s.result = static_cast<std::uint8_t>(packed >> 8);
    s.idle = (packed >> 16 & 1u) != 0;
    s.ackSeen = (packed >> 17 & 1u) != 0;
    return s;
}

bool DevUpgrade::isRunning() const
{
    std::lock_guard guard(m_lock);
    return m_running;
}

void DevUpgrade::publishLocked()
{
    m_status.store(packStatus(m_progress, m_idle, m_result, m_ackSeen));
}

bool DevUpgrade::startFromBuffer(const char* image, int length, std::uint8_t encipheredFlag)
{
    // A null image counts as length 0, and startUpload refuses it.
    return startUpload(reinterpret_cast<const std::uint8_t*>(image), image ? length : 0, encipheredFlag);
}

bool DevUpgrade::startFromFile(const std::wstring& path)
{
    if (path.empty()) {
        debugPrint(3, kTag, "No firmware file given");
        return false;
    }
    std::ifstream file(std::filesystem::path(path), std::ios::binary);
    if (!file) {
        debugPrint(3, kTag, "Open File Error !");
        return false;
    }
    // Reads the whole file into memory; bad() catches a read failure that happened after a
    // successful open.
    const std::vector<char> image((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad()) {
        debugPrint(3, kTag, "Open File Error !");
        return false;
    }
    // A path ending in c or C marks the image as enciphered; any other ending passes 0.
    const wchar_t last = path.back();
    const std::uint8_t enciphered = (last == L'c' || last == L'C') ? 1 : 0;
    if (!startUpload(reinterpret_cast<const std::uint8_t*>(image.data()), static_cast<int>(image.size()), enciphered))
        return false;
    // The name is stored only after a successful start, because the reset inside startUpload
    // clears it.
    std::lock_guard guard(m_lock);
    m_fileName = path;
    return true;
}

bool DevUpgrade::startUpload(const std::uint8_t* image, int length, std::uint8_t encipheredFlag)
{
    if (length <= 0) {
        debugPrint(3, kTag, "Empty firmware image, upgrade not started");
        return false;
    }
    std::uint8_t deviceId = 0;
    std::uint8_t subId = 0;
    int type = forwarded;
    {
        std::lock_guard guard(m_lock);
        // A second start while an upload runs is refused without touching the running one.
        if (m_running) {
            debugPrint(3, kTag, "An upgrade is running, start refused");
            return false;
        }
        deviceId = m_deviceId;
        subId = m_subId;
        type = m_upgradeType;
    }
    // Stops the command manager's fixed sends before upload frames go out on the link.
    if (qCmdManager* manager = qCmdManager::instance())
        manager->stopAllFixSend();
    // reset empties the queue and sets the application state to Idle; the state becomes Upgrading
    // only once the new queue is in place below.
    reset();
    sendEnterUpgrade();

    UpgradeQueue built = buildUpgradeQueue(image, length, encipheredFlag, deviceId, subId, type);
    {
        std::lock_guard guard(m_lock);
        clearQueueLocked();
        for (auto& command : built.commands)
            m_queue.push_back(command.release());
        m_idle = false;
        m_entered = false;
        m_ticks = 0;
        m_totalCommands = static_cast<int>(m_queue.size());
        m_lastBlock = built.lastBlock;
        m_lastBlockValid = true;
        m_running = true;
        m_finishPending = false;
        m_verifySent = false;
        // Sequence numbers start at 1 and rise by one per acknowledged command. m_upload counts
        // uploads, so a check result can be tied to the upload that sent its verification data.
        m_sequence = 1;
        ++m_upload;
        m_waitingForEntry = true;
        qAppModel::instance()->setAppState(qAppModel::Upgrading);
        publishLocked();
        debugPrint(2, kTag, "Total :%d ,fw Len:%d", m_totalCommands, length);
    }
    // From here on the tick re-sends the state query until the loader reports entry.
    m_tick->start(kTickMs);
    sendHandshake();
    return true;
}

void DevUpgrade::sendEnterUpgrade()
{
    std::uint8_t deviceId = 0;
    std::uint8_t subId = 0;
    {
        std::lock_guard guard(m_lock);
        deviceId = m_deviceId;
        subId = m_subId;
    }
    const auto bytes = buildEnterUpgradeFrame(deviceId, subId);
    debugPrint(2, kTag, "Enter upgrade: device %d, sub %d", deviceId, subId);
    if (DevIo* link = io())
        link->write(bytes.data(), static_cast<int>(bytes.size()));
}

void DevUpgrade::sendHandshake()
{
    std::uint8_t deviceId = 0;
    std::uint8_t subId = 0;
    {
        std::lock_guard guard(m_lock);
        deviceId = m_deviceId;
        subId = m_subId;
    }
    const auto bytes = buildLoaderStateQuery(deviceId, subId);
    if (DevIo* link = io())
        link->write(bytes.data(), static_cast<int>(bytes.size()));
}

void DevUpgrade::reset()
{
    std::lock_guard guard(m_lock);
    resetLocked();
}

void DevUpgrade::resetLocked()
{
    m_result = 0;
    m_totalCommands = 0;
    clearQueueLocked();
    m_fileName.clear();
    m_running = false;
    m_idle = true;
    m_progress = 0;
    m_ackSeen = false;
    m_retries = 0;
    m_waitingForEntry = false;
    qAppModel::instance()->setAppState(qAppModel::Idle);
    publishLocked();
}

void DevUpgrade::clearQueueLocked()
{
    for (cmd_base_t* command : m_queue)
        delete command;
    m_queue.clear();
}

void DevUpgrade::finish(std::uint8_t ok)
{
    std::lock_guard guard(m_lock);
    finishLocked(ok);
}

bool DevUpgrade::finishLocked(std::uint8_t ok)
{
    // One finish per upload: a late verification result or a give-up after the end changes nothing.
    if (!m_running)
        return false;
    if (ok)
        debugPrint(1, kTag, "success, re-power device !");
    else
        debugPrint(3, kTag, "failure !");
    // resetLocked clears m_running, which makes any later finish return false. It also zeroes
    // progress and result, so both are set afterwards.
    resetLocked();
    m_progress = 100;
    m_result = ok;
    // Stopping the timer and closing the port are left to the next tick, outside this call.
    m_finishPending = true;
    m_openedSinceFinish = false;
    publishLocked();
    return true;
}

void DevUpgrade::onUpgradeFinished(int result)
{
    std::lock_guard guard(m_lock);
    // Only a check result whose verification reply came in during this upload finishes it; a value
    // of 0 counts as success.
    if (m_verifiedUpload != m_upload)
        return;
    finishLocked(result == 0 ? 1 : 0);
}

void DevUpgrade::stampFront(Outgoing& out)
{
    // Precondition: the queue is not empty. The front command is stamped with the current sequence
    // before it is copied, so a re-send carries the same number as the first send.
    cmd_base_t* front = m_queue.front();
    stampSequence(*front, m_sequence);
    out.frames.emplace_back(front->frame(), front->frame() + front->frameSize());
}

void DevUpgrade::handleTimeout()
{
    Outgoing out;
    {
        std::lock_guard guard(m_lock);
        // A pending finish stops the timer and closes the port on this tick, unless the port was
        // opened after the finish.
        if (m_finishPending) {
            m_finishPending = false;
            out.stopTimer = true;
            // A port opened since the finish belongs to the device's next life; leave it open.
            out.close = !m_openedSinceFinish;
        }
        // m_ticks counts ticks since the last accepted acknowledgement. Past kSilentTickLimit the
        // upload fails, and another finish is queued so that the next tick stops the timer.
        const int old = m_ticks++;
        if (old > kSilentTickLimit) {
            debugPrint(3, kTag, "Device is not responding ,Stop upgrade!");
            finishLocked(0);
            m_finishPending = true;
            m_ticks = 0;
        } else if (!m_entered) {
            if (m_waitingForEntry) {
                debugPrint(2, kTag, "Waitting for Response...");
                out.frames.push_back(buildLoaderStateQuery(m_deviceId, m_subId));
            }
        } else if (m_ticks > 1 && !m_queue.empty()) {
            // The upload fails once a single command has been re-sent kResendLimit times.
            if (m_retries >= kResendLimit) {
                debugPrint(3, kTag, "try 6 times failed ,Stop upgrade!");
                finishLocked(0);
                m_finishPending = true;
            } else {
                ++m_retries;
                stampFront(out);
                std::printf("###  handleTimeout seq %d\n", m_sequence);
                std::fflush(stdout);
                m_ticks = 0;
            }
        }
    }
    if (out.stopTimer && m_tick->isActive())
        m_tick->stop();
    send(out);
    if (out.close) {
        if (DevIo* link = io())
            link->close();
    }
}

void DevUpgrade::send(const Outgoing& out)
{
    // With no link the frames are dropped, but the signals are still emitted; upgradeCheckResult
    // reaches onUpgradeFinished in this object.
    DevIo* link = io();
    if (link) {
        for (const auto& bytes : out.frames)
            link->write(bytes.data(), static_cast<int>(bytes.size()));
    }
    if (out.startCheck)
        emit upgradeStartCheck();
    // upgradeError carries 1 for a transmit error reported by the target.
    if (out.transmitError)
        emit upgradeError(1);
    if (out.checkResult)
        emit upgradeCheckResult(out.checkValue);
}

void DevUpgrade::onEvent(DevEvent* event)
{
    if (!event)
        return;
    Outgoing out;
    {
        std::lock_guard guard(m_lock);
        switch (event->type) {
        case DevEventFrame:
            // Frames that arrive while no upload runs are ignored.
            if (m_running && event->data)
                handleFrame(static_cast<const std::uint8_t*>(event->data), out);
            break;
        case DevEventOpened:
            // Every open is recorded so that a pending finish leaves this port open; before entry,
            // a newly opened port gets an immediate state query.
            m_openedSinceFinish = true;
            if (m_running && !m_entered)
                out.frames.push_back(buildLoaderStateQuery(m_deviceId, m_subId));
            break;
        case DevEventClosed:
            // Once the target is in its loader a lost port cannot carry the upload on.
            if (m_running && m_entered) {
                debugPrint(3, kTag, "Port closed during upgrade");
                finishLocked(0);
            }
            break;
        default:
            break;
        }
    }
    send(out);
}

void DevUpgrade::handleFrame(const std::uint8_t* body, Outgoing& out)
{
    if (bodyLength(body) < frame::kMinBodyLength)
        return;
    const std::uint16_t id = bodyCommand(body);
    const std::uint16_t sequence = bodySequence(body);
    // The result byte is read only when the body is longer than the result offset plus the
    // trailer; otherwise it is taken as 0.
    const std::uint8_t value = bodyLength(body) > frame::kResultOffset + frame::kTrailerSize
                                   ? body[frame::kResultOffset]
                                   : 0;

    if (m_upgradeType == forwarded && id == upgradeid::kVerifyResult) {
        // A result counts only for verification data this upload sent.
        if (!m_verifySent) {
            debugPrint(2, kTag, "Verify result 0x%.2x before the verification data, ignored", value);
            return;
        }
        // Cleared so that a repeated result for the same data is ignored. The finish itself
        // happens through upgradeCheckResult after the lock is released.
        m_verifySent = false;
        m_verifiedUpload = m_upload;
        debugPrint(2, kTag, "Verify result:0x%.2x", value);
        out.checkResult = true;
        out.checkValue = value;
        return;
    }

    // Until entry, every frame other than a verify result is read only as an entry report.
    if (!m_entered) {
        handleEntry(id, value, out);
        return;
    }
    // After entry any frame marks ackSeen, even one that is not a load acknowledgement.
    m_ackSeen = true;
    publishLocked();
    if (isLoadAck(id))
        handleAck(id, sequence, value, out);
}

bool DevUpgrade::handleEntry(std::uint16_t id, std::uint8_t value, Outgoing& out)
{
    if (id == upgradeid::kLoaderStateAck) {
        // State 0 is answered with a fresh enter-upgrade frame; the target counts as entered only
        // once the report names it.
        if (value == 0) {
            out.frames.push_back(buildEnterUpgradeFrame(m_deviceId, m_subId));
            debugPrint(2, kTag, "Enter upgrade: device %d, sub %d", m_deviceId, m_subId);
            return false;
        }
        // For example, device id 0xA3 is matched by state 0x3A. For direct uploads the USB loader
        // state also counts.
        const bool namesTarget = nibbleSwapped(value) == m_deviceId;
        const bool usbLoader = m_upgradeType == direct && value == upgradeid::kUsbLoaderState;
        if (!namesTarget && !usbLoader) {
            debugPrint(2, kTag, "Loader report for module 0x%.2X, waiting for 0x%.2X", nibbleSwapped(value),
                       m_deviceId);
            return false;
        }
        m_entered = true;
        m_waitingForEntry = false;
        return true;
    }
    // Entry acknowledgements are only logged, except a load entry acknowledgement on a direct
    // upload, which also marks entry.
    if (id == upgradeid::kEnterUpgradeAck || id == upgradeid::kLoadEntryAck) {
        debugPrint(1, kTag, "Entry Update Ack!");
        if (m_upgradeType == direct && id == upgradeid::kLoadEntryAck) {
            m_entered = true;
            m_waitingForEntry = false;
            return true;
        }
    }
    return false;
}

void DevUpgrade::handleAck(std::uint16_t id, std::uint16_t sequence, std::uint8_t value, Outgoing& out)
{
    if (m_queue.empty()) {
        debugPrint(2, kTag, "Ack 0x%.4X with nothing in flight, ignored", id);
        return;
    }
    cmd_base_t* front = m_queue.front();
    // An answer's id is the command id plus one. A sequence of 0 in the reply matches whatever
    // command is at the front.
    const std::uint16_t expected = static_cast<std::uint16_t>(commandIdOf(*front) + 1);
    if (id != expected || (sequence != 0 && sequence != sequenceOf(*front))) {
        debugPrint(2, kTag, "Ack 0x%.4X seq %d does not answer 0x%.4X seq %d, ignored", id, sequence,
                   commandIdOf(*front), sequenceOf(*front));
        return;
    }

    // The verification data goes out with the last block, and upgradeStartCheck is announced.
    // Unless this acknowledgement reports an error, the command is still popped below.
    if (id == upgradeid::kLoadEndCanAck) {
        out.frames.push_back(buildVerifyDataFrame(m_deviceId, m_subId, m_lastBlock));
        m_verifySent = true;
        out.startCheck = true;
        debugPrint(2, kTag, "Verifying ...");
    }
    // A result of 1 fails the whole upload; the command is not retried.
    if (value == 1) {
        std::printf("\tAck ID=0x%.4X,result=0x%.2X,Seq=%d\n", id, value, m_sequence);
        std::fflush(stdout);
        debugPrint(3, kTag, "data transmit error!");
        out.transmitError = true;
        finishLocked(0);
        return;
    }

    m_ticks = 0;
    m_retries = 0;
    delete front;
    m_queue.pop_front();
    const auto left = static_cast<unsigned>(m_queue.size());
    // Progress is the share of acknowledged commands: with 8 commands and 3 left, 100 - 300 / 8 =
    // 100 - 37 = 63.
    m_progress = static_cast<int>(100u - left * 100u / static_cast<unsigned>(m_totalCommands));
    publishLocked();
    if (!m_queue.empty()) {
        // The next command gets the next sequence number and is sent at once, without waiting for
        // a tick.
        ++m_sequence;
        printProgress(m_progress);
        stampFront(out);
    } else if (m_upgradeType == direct) {
        finishLocked(1);
    }
}

} // namespace opu
