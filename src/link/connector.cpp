/*
 * Tracks the state of the connection to the controller from the events its link delivers. A port
 * open resets the loader mask, latch and flags, sends the opening queries, and starts a silence
 * timer that repeats them each second until a frame arrives or the port closes. The first frame
 * marks the link connected, a device-info reply clears the pending flag, and a loader-state reply
 * may set a loader bit and raise deviceAbnormal once per open. setModelValue and runConsoleCommand
 * forward to the developer tools bridge when one is registered.
 */
#include "link/connector.h"

#include "core/global_cfg.h"
#include "core/protocol/dev_value.h"
#include "core/thread_inbox.h"
#include "link/console_log.h"
#include "link/dev_tools_bridge.h"
#include "link/frame_codec.h"
#include "link/text_utils.h"

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

constexpr std::uint8_t kUsbLoaderState = 0xFE; // the main controller's USB boot loader, before any module reply
constexpr unsigned char kMainController = 1;
constexpr unsigned char kLedModule = 4;

} // namespace

qConnector::qConnector(QObject* parent)
    : QObject(parent)
    , m_silenceTimer(new QTimer(this))
{
    // The timer is a child of the connector, so it lives on the connector's thread and is deleted
    // with it.
    m_silenceTimer->setInterval(kSilentRetryMs);
    connect(m_silenceTimer, &QTimer::timeout, this, &qConnector::askAgainWhileSilent);
}

qConnector::~qConnector()
{
    // Before any part of this object goes: waits for a delivery in progress and receives no further event.
    if (opu::DevIo* link = io())
        link->removeListener(this);
}

void qConnector::queryDeviceInfo(unsigned char module, unsigned char arg)
{
    RequestFrame frame(kQueryDeviceInfo);
    // Payload byte 0 names the module and byte 1 carries the argument; the write result is
    // ignored, and the log line is printed even without a link.
    frame.payload()[0] = module;
    frame.payload()[1] = arg;
    if (opu::DevIo* link = io())
        link->write(frame.data(), frame.size());
    debugPrint(2, "Connect", "Query Device Info: 0x%.2X", module);
}

bool qConnector::queryLoaderState(unsigned char module, unsigned char sub)
{
    RequestFrame frame(kQueryLoaderState);
    frame.payload()[0] = module;
    frame.payload()[1] = sub;
    opu::DevIo* link = io();
    // False both without a link and when the link's write fails.
    return link != nullptr && link->write(frame.data(), frame.size());
}

void qConnector::setLoaderBit(unsigned char module, bool on)
{
    // Ids map to bits 0 to 31 of an int: module 4, the LED module, is bit 1 << 3 = 8.
    if (module < 1 || module > 32)
        return;
    const int bit = static_cast<int>(1u << (module - 1));
    // Atomic read-modify-write, so a bit set on one thread is not lost to a concurrent update on
    // another.
    if (on)
        m_loaderMask.fetch_or(bit);
    else
        m_loaderMask.fetch_and(~bit);
}

void qConnector::onEvent(DevEvent* event)
{
    switch (event->type) {
    case DevEventOpened:
        onPortOpened();
        break;
    case DevEventFrame:
        // The body is overwritten by the next frame, so onFrame reads it within this call and
        // keeps none of it.
        onFrame(static_cast<const std::uint8_t*>(event->data));
        break;
    case DevEventClosed:
        // Clearing m_portOpen also makes the silence timer stop itself at its next tick.
        m_portOpen = false;
        m_connected = false;
        emit connectionChanged(false);
        break;
    case DevEventTraffic:
        emit dataTransfer(true);
        break;
    case DevEventConnectFailed:
        m_portOpen = false;
        m_connected = false;
        emit connectFail();
        // The failure data is optional; without it only connectFail is emitted.
        if (const auto* failure = static_cast<const DevOpenFailure*>(event->data))
            emit portOpenFailed(QString::fromStdWString(failure->port), failure->error);
        break;
    case DevEventPortGone:
        emit portGone();
        break;
    default:
        break;
    }
}

void qConnector::onPortOpened()
{
    // The connected flag stays: a reopen without a close is still the same connection.
    m_loaderMask = 0;
    // Stays 1 until the first device-info reply; checkLoaderMode reads it to tell the USB boot
    // loader from a normal start.
    m_deviceInfoPending = 1;
    m_loaderLatch = false;
    m_heardSinceOpen = false;
    m_portOpen = true;
    emit portOpened();
    sendOpeningQueries();
    // This runs on the delivering thread, but a QTimer must be started on its own thread, so the
    // start is posted to the timer's thread through the inbox.
    inbox::post(m_silenceTimer, [timer = m_silenceTimer] { timer->start(); });
}

void qConnector::sendOpeningQueries()
{
    queryDeviceInfo(kLedModule, 0);
    // The two sleeps block the delivering thread for about 40 ms across the three writes.
    std::this_thread::sleep_for(std::chrono::milliseconds(kQuerySpacingMs));
    queryLoaderState(kMainController, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(kQuerySpacingMs));
    queryLoaderState(kLedModule, 0);
}

void qConnector::askAgainWhileSilent()
{
    // The timer stops once the port has closed or any frame has arrived since the open, so the
    // queries repeat only while the controller is silent.
    if (!m_portOpen.load() || m_heardSinceOpen.load()) {
        m_silenceTimer->stop();
        return;
    }
    debugPrint(2, "Connect", "No answer since the port opened: asking again");
    sendOpeningQueries();
}

void qConnector::onFrame(const std::uint8_t* body)
{
    m_heardSinceOpen = true;
    if (bodyCommand(body) == kDeviceInfoReply)
        m_deviceInfoPending = 0;
    // exchange returns the old value, so connectionChanged(true) is emitted only for the first
    // frame after the flag was cleared.
    if (!m_connected.exchange(true))
        emit connectionChanged(true);
    checkLoaderMode(body);
    emit dataTransfer(false);
}

void qConnector::checkLoaderMode(const std::uint8_t* body)
{
    // The latch lets one loader report count per port open; later loader replies are ignored until
    // onPortOpened clears it.
    if (m_loaderLatch || bodyCommand(body) != GlobalCfg::instance()->loaderReplyCmd)
        return;
    const std::uint8_t state = body[frame::kResultOffset];
    // Before any device-info reply, only the USB loader state counts, and it is credited to the
    // main controller.
    if (m_deviceInfoPending == 1) {
        // Only the USB boot loader leaves the module query unanswered.
        if (state != kUsbLoaderState)
            return;
        debugPrint(3, "CONNECT", "Main Controller is in loader mode. Connect type :USB\n");
        m_loaderLatch = true;
        setLoaderBit(kMainController, true);
        emit deviceAbnormal(m_loaderMask);
        return;
    }
    // Otherwise the state byte holds the module id with its nibbles swapped: 0x10 gives (0x100 |
    // 0x01) cast to unsigned char = 0x01, the main controller; 0x40 gives 0x04, the LED module.
    const unsigned char id = static_cast<unsigned char>((state << 4) | (state >> 4));
    // A zero state names no module and leaves the latch open.
    if (id == 0)
        return;
    // Ids above 32 set no bit but still close the latch; only the main controller and the LED
    // module raise deviceAbnormal.
    setLoaderBit(id, true);
    m_loaderLatch = true;
    if (id == kMainController) {
        debugPrint(3, "CONNECT", "Main Controller is in loader mode. Connect type :CAN\n");
        emit deviceAbnormal(m_loaderMask);
    } else if (id == kLedModule) {
        debugPrint(3, "CONNECT", "LED is in loader mode.\n");
        emit deviceAbnormal(m_loaderMask);
    } else {
        debugPrint(3, "CONNECT", "In loader mode. deviceID = 0x%.2x\n", id);
    }
}

bool qConnector::setModelValue(const QString& path, const DevValue& value)
{
    // Exactly one slash is accepted: "motor/speed" splits into group "motor" and name "speed",
    // while "speed" or "a/b/c" are rejected.
    if (path.count(QLatin1Char('/')) != 1)
        return false;
    const qsizetype slash = path.indexOf(QLatin1Char('/'));
    const std::wstring group = path.left(slash).toStdWString();
    const std::wstring name = path.mid(slash + 1).toStdWString();
    opu::DevToolsBridge* tools = opu::devToolsBridge();
    const DevValue current = tools ? tools->modelValue(group, name) : DevValue();
    // Stored only over an existing value of the same type; type -1 means nothing is stored under
    // that path.
    if (current.type != -1 && current.type == value.type) {
        tools->setModelValue(group, name, value);
        return true;
    }
    // The failure goes to standard output, with the value's text converted by toGbkString.
    std::printf("set value error %s\n", toGbkString(value.toText()).c_str());
    std::fflush(stdout);
    return false;
}

bool qConnector::runConsoleCommand(const std::wstring& line)
{
    opu::DevToolsBridge* tools = opu::devToolsBridge();
    // False both when no developer tools are registered and when the console returns false for the
    // line.
    return tools != nullptr && tools->executeConsoleLine(line);
}
