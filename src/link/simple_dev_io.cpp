#include "link/simple_dev_io.h"

#include "link/console_log.h"
#include "link/frame_codec.h"
#include "link/port_name.h"
#include "link/text_utils.h"

#include <algorithm>
#include <cerrno>

namespace opu {
namespace {

constexpr int kWriteTimeoutMs = 500;
constexpr int kReadTimeoutMs = 1000;
constexpr unsigned kMaxReadChunk = 64 * 1024;

// Made before main, like every process-wide service.
[[maybe_unused]] SimpleDevIo* const s_link = SimpleDevIo::instance();

bool isHangUp(int error)
{
    return error == EIO || error == ENXIO || error == ENODEV || error == EPIPE || error == EBADF;
}

} // namespace

SimpleDevIo::SimpleDevIo() = default;

SimpleDevIo::~SimpleDevIo()
{
    std::lock_guard lifecycle(m_lifecycle);
    closePort(); // no event at exit
}

SimpleDevIo* SimpleDevIo::instance()
{
    static SimpleDevIo link;
    return &link;
}

void SimpleDevIo::onCommDeviceArrival(const std::wstring& port)
{
    std::lock_guard lifecycle(m_lifecycle);
    arrive(port);
}

void SimpleDevIo::arrive(const std::wstring& port)
{
    const std::wstring name = withDevicePrefix(port);
    const bool wasOpen = isOpen();
    if (wasOpen) {
        closePort();
        debugPrint(1, "DevIo", "Already opened,close it.");
    }
    const bool opened = openPort(name, true);
    debugPrint(1, "DevIo", "Device Connected : %s", toGbkString(name).c_str());
    {
        std::lock_guard lock(m_nameLock);
        m_portName = name;
    }
    if (opened) {
        debugPrint(1, "Device", "connect success");
        m_broken = false;
        sendEvent(DevEventOpened);
        return;
    }
    m_broken = true;
    // The port that was open is gone now; its listeners must not go on believing in it.
    if (wasOpen) {
        debugPrint(1, "Device", "disconnect");
        sendEvent(DevEventClosed);
    }
}

void SimpleDevIo::onCommDeviceRemoval(const std::wstring& port)
{
    std::lock_guard lifecycle(m_lifecycle);
    if (withDevicePrefix(port) != portName()) {
        debugPrint(1, "DevIo", "Device Remove Ignored, not the open port : %s", toGbkString(port).c_str());
        return;
    }
    m_broken = true;
    closePort();
    debugPrint(1, "DevIo", "Device Remove Completed : %s", toGbkString(port).c_str());
    m_receive.clear();
    debugPrint(1, "Device", "disconnect");
    sendEvent(DevEventClosed);
}

bool SimpleDevIo::openPort(const std::wstring& name, bool clearReceived)
{
    {
        std::lock_guard write(m_writeLock);
        if (CSerial::open(name) != 0)
            return false;
    }
    // Before the listener exists, so no read of the new port can be lost to the reset.
    if (clearReceived)
        m_receive.clear();
    if (startListener() != 0) {
        std::lock_guard write(m_writeLock);
        CSerial::close();
        return false;
    }
    return true;
}

void SimpleDevIo::closePort()
{
    // The listener may be waiting for the write lock or the listener set: join it holding neither.
    stopListener();
    std::lock_guard write(m_writeLock);
    CSerial::close();
}

void SimpleDevIo::addListener(DevListener* listener)
{
    m_listeners.add(listener, this);
}

void SimpleDevIo::removeListener(DevListener* listener)
{
    m_listeners.remove(listener);
}

void SimpleDevIo::query(std::uint16_t command)
{
    QueryFrame frame(command);
    write(frame.data(), frame.size());
}

bool SimpleDevIo::write(const void* frame, int length)
{
    std::lock_guard write(m_writeLock);
    if (!isOpen() || m_broken || frame == nullptr || length <= 0)
        return false;
    try {
        // The checksum goes into our copy: the caller's frame may be shared or const.
        const auto* bytes = static_cast<const std::uint8_t*>(frame);
        m_writeBuffer.assign(bytes, bytes + length);
        if (!appendFrameCrc(m_writeBuffer.data(), length))
            return false;
        unsigned written = 0;
        const int result = CSerial::write(m_writeBuffer.data(), length, &written, kWriteTimeoutMs);
        if (result == 0)
            return true;
        if (result == kErrorTimeout) {
            m_broken = true;
            debugPrint(3, "Device", "Write Timeout !");
            return false;
        }
        if (isHangUp(result))
            m_broken = true;
        debugPrint(3, "Device", "Exception catched when write Serial port");
        return false;
    } catch (...) {
        debugPrint(3, "Device", "Exception catched when write Serial port");
        return false;
    }
}

void SimpleDevIo::close()
{
    std::lock_guard lifecycle(m_lifecycle);
    closePort();
    debugPrint(1, "Device", "disconnect");
    sendEvent(DevEventClosed);
}

bool SimpleDevIo::reopen()
{
    std::lock_guard lifecycle(m_lifecycle);
    const std::wstring name = portName();
    if (name.empty())
        return false;
    const bool wasOpen = isOpen();
    if (wasOpen)
        closePort();
    if (openPort(name, false)) {
        debugPrint(1, "Device", "connect success");
        sendEvent(DevEventOpened);
        return true;
    }
    if (wasOpen) {
        debugPrint(1, "Device", "disconnect");
        sendEvent(DevEventClosed);
    }
    return false;
}

void SimpleDevIo::toggleDump()
{
    // The traffic dump file exists only in a developer build; this build keeps just the switch.
    m_dump = !m_dump;
}

void SimpleDevIo::reconnect()
{
    std::lock_guard lifecycle(m_lifecycle);
    const std::wstring name = portName();
    if (!name.empty())
        arrive(name);
}

std::wstring SimpleDevIo::portName() const
{
    std::lock_guard lock(m_nameLock);
    return m_portName;
}

void SimpleDevIo::notifyListeners(DevEvent* event)
{
    m_listeners.notify(event);
}

void SimpleDevIo::sendEvent(int type)
{
    DevEvent event{type, nullptr};
    notifyListeners(&event);
}

void SimpleDevIo::onEvent(unsigned events, unsigned errors)
{
    onSerialEvent(events, errors);
}

void SimpleDevIo::onSerialEvent(unsigned events, unsigned /*errors*/)
{
    // A break or line error reported with the bytes: they wait for the next plain received-character event.
    if (events != kEventRxChar)
        return;
    try {
        unsigned lineErrors = 0;
        unsigned waiting = 0;
        // When the queue cannot be asked, a read still finds out what is wrong (and reports a failing port).
        if (queueState(&lineErrors, &waiting) != 0)
            waiting = kMaxReadChunk;
        if (waiting == 0)
            return;
        m_readChunk.resize(std::min(waiting, kMaxReadChunk));
        unsigned got = 0;
        CSerial::read(m_readChunk.data(), static_cast<int>(m_readChunk.size()), &got, kReadTimeoutMs);
        if (got == 0)
            return;
        m_receive.append(m_readChunk.data(), got, [this](const std::uint8_t* body, int) {
            DevEvent event{DevEventFrame, const_cast<std::uint8_t*>(body)};
            notifyListeners(&event);
        });
    } catch (...) {
        debugPrint(3, "Device", "Exception catched when Read Serial port");
        m_broken = true;
    }
}

void SimpleDevIo::onReadFailure(int)
{
    m_broken = true;
    debugPrint(3, "Device", "Exception catched when Read Serial port");
}

} // namespace opu
