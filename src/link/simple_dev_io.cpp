#include "link/simple_dev_io.h"

#include "core/thread_inbox.h"
#include "link/console_log.h"
#include "link/frame_codec.h"
#include "link/port_name.h"
#include "link/text_utils.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace opu {
namespace {

constexpr int kWriteTimeoutMs = 500;
constexpr int kReadTimeoutMs = 1000;
constexpr unsigned kMaxReadChunk = 64 * 1024;

// Made before main, like every process-wide service.
[[maybe_unused]] SimpleDevIo* const s_link = SimpleDevIo::instance();

// The causes of a failed open that the pilot can remove: a permission (the udev rule, the dialout group) or another
// program holding the port (ModemManager probing it, a terminal program).
bool pilotCanMend(int error)
{
    return error == EACCES || error == EPERM || error == EBUSY;
}

bool isPermission(int error)
{
    return error == EACCES || error == EPERM;
}

bool isHangUp(int error)
{
    return error == EIO || error == ENXIO || error == ENODEV || error == EPIPE || error == EBADF;
}

// Names the error, so that a pilot's log says why the plugged-in controller does not connect.
void logOpenFailure(const std::wstring& name, int error)
{
    const char* symbol = error > 0 ? strerrorname_np(error) : nullptr;
    const std::string text = std::error_code(error, std::generic_category()).message();
    debugPrint(3, "DevIo", "Cannot open %s: %s (%s)%s", toGbkString(name).c_str(), symbol ? symbol : "error",
               text.c_str(), error == EACCES ? "; the user needs the serial-port group (dialout)" : "");
}

} // namespace

SimpleDevIo::SimpleDevIo() = default;

SimpleDevIo::~SimpleDevIo()
{
    std::lock_guard lifecycle(m_lifecycle);
    closePort();     // no event at exit
    m_alive.reset(); // with the listener gone: a recovery still queued finds the link gone
}

SimpleDevIo* SimpleDevIo::instance()
{
    static SimpleDevIo link;
    return &link;
}

void SimpleDevIo::onCommDeviceArrival(const std::wstring& port)
{
    std::lock_guard lifecycle(m_lifecycle);
    m_openFailureSent = false;
    m_arrivedAt = std::chrono::steady_clock::now();
    arrive(port);
}

void SimpleDevIo::arrive(const std::wstring& port, bool retry)
{
    const std::wstring name = withDevicePrefix(port);
    const bool wasOpen = isOpen();
    bool closedSent = false;
    m_reopenDue = false;
    if (wasOpen) {
        closePort();
        debugPrint(1, "DevIo", "Already opened,close it.");
        // A broken connection has ended: the listeners hear so before the new one starts.
        if (m_broken) {
            debugPrint(1, "Device", "disconnect");
            sendEvent(DevEventClosed);
            closedSent = true;
        }
    }
    const int error = openPort(name, true);
    if (!retry || error == 0)
        debugPrint(1, "DevIo", "Device Connected : %s", toGbkString(name).c_str());
    {
        std::lock_guard lock(m_nameLock);
        m_portName = name;
    }
    if (error == 0) {
        debugPrint(1, "Device", "connect success");
        m_broken = false;
        sendEvent(DevEventOpened);
        return;
    }
    m_broken = true;
    if (!retry || error != m_lastOpenError)
        logOpenFailure(name, error);
    m_lastOpenError = error;
    // udev may not have given the new node to the user yet: the rescans try again before the pilot hears of it.
    const bool accessMayCome = isPermission(error) && std::chrono::steady_clock::now() - m_arrivedAt <
                                                          std::chrono::milliseconds(kPermissionGraceMs);
    if (pilotCanMend(error) && !m_openFailureSent && !accessMayCome) {
        m_openFailureSent = true;
        DevOpenFailure failure{name, error};
        DevEvent event{DevEventConnectFailed, &failure};
        notifyListeners(&event);
    }
    // The port that was open is gone now; its listeners must not go on believing in it.
    if (wasOpen && !closedSent) {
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
    m_reopenDue = false;
    const bool refused = m_openFailed.exchange(false);
    m_openFailureSent = false;
    const bool wasOpen = isOpen();
    closePort();
    debugPrint(1, "DevIo", "Device Remove Completed : %s", toGbkString(port).c_str());
    m_receive.clear();
    // A port that was not open (a failed open, or a recovery that closed it) was reported closed already; one whose
    // open failed is told gone, so that no word of why it cannot be opened outlives it.
    if (!wasOpen) {
        if (refused)
            sendEvent(DevEventPortGone);
        return;
    }
    debugPrint(1, "Device", "disconnect");
    sendEvent(DevEventClosed);
}

void SimpleDevIo::onCommDeviceStillPresent(const std::wstring& port)
{
    if (!m_openFailed)
        return; // the usual case, every scan: no lock taken
    std::lock_guard lifecycle(m_lifecycle);
    if (m_openFailed && !isOpen() && withDevicePrefix(port) == portName())
        arrive(port, true);
}

int SimpleDevIo::openPort(const std::wstring& name, bool clearReceived)
{
    int error = 0;
    {
        std::lock_guard write(m_writeLock);
        error = CSerial::open(name);
    }
    if (error == 0) {
        // Before the listener exists, so no read of the new port can be lost to the reset.
        if (clearReceived)
            m_receive.clear();
        if ((error = startListener()) != 0) {
            std::lock_guard write(m_writeLock);
            CSerial::close();
        }
    }
    m_openFailed = error != 0;
    if (error == 0)
        m_lastOpenError = 0;
    return error;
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
            debugPrint(3, "Device", "Write Timeout !");
            breakLink();
            return false;
        }
        debugPrint(3, "Device", "Exception caught when write Serial port");
        if (isHangUp(result))
            breakLink();
        return false;
    } catch (...) {
        debugPrint(3, "Device", "Exception caught when write Serial port");
        return false;
    }
}

void SimpleDevIo::close()
{
    std::lock_guard lifecycle(m_lifecycle);
    m_reopenDue = false;
    m_openFailed = false;
    const bool wasOpen = isOpen();
    closePort();
    // The listeners heard of the close when the port stopped being open; shutdown closes from two places.
    if (!wasOpen)
        return;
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
    if (openPort(name, false) == 0) {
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
    if (name.empty())
        return;
    m_reconnectedOnce = true;
    m_lastReconnect = std::chrono::steady_clock::now();
    arrive(name);
}

void SimpleDevIo::breakLink()
{
    m_broken = true;
    if (!m_recoveryPosted.exchange(true))
        postRecovery(0);
}

void SimpleDevIo::postRecovery(int delayMs)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) {
        m_recoveryPosted = false;
        debugPrint(3, "Device", "No event loop: the broken link waits for a reconnect");
        return;
    }
    const std::weak_ptr<int> alive = m_alive;
    auto recover = [this, alive] {
        if (alive.lock())
            recoverBrokenLink();
    };
    if (delayMs > 0)
        QTimer::singleShot(delayMs, app, recover); // only the GUI thread delays
    else
        inbox::post(app, recover); // the writer thread breaks links: its hand-over must be seen by the thread checker
}

void SimpleDevIo::recoverBrokenLink()
{
    std::lock_guard lifecycle(m_lifecycle);
    // Cleared first: a reopen that breaks again (the connector's queries time out) posts the next recovery.
    m_recoveryPosted = false;
    if (!m_broken)
        return; // reconnected meanwhile
    if (isOpen()) {
        closePort();
        m_reopenDue = true;
        debugPrint(1, "Device", "disconnect");
        sendEvent(DevEventClosed);
    } else if (!m_reopenDue) {
        return; // removed or closed meanwhile: nothing to reopen
    }
    const auto due = m_lastReconnect + std::chrono::milliseconds(kRecoveryIntervalMs);
    const auto now = std::chrono::steady_clock::now();
    // A recovery posted meanwhile by another thread is the one that goes on: one chain of them at a time.
    if (m_reconnectedOnce && now < due) {
        if (!m_recoveryPosted.exchange(true))
            postRecovery(static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(due - now).count()));
        return;
    }
    debugPrint(2, "Device", "Link broken, opening %s again", toGbkString(portName()).c_str());
    reconnect();
    // The port could not be opened again: tried again later unless a removal or close comes first.
    if (m_broken && !isOpen()) {
        m_reopenDue = true;
        if (!m_recoveryPosted.exchange(true))
            postRecovery(kRecoveryIntervalMs);
    }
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
        debugPrint(3, "Device", "Exception caught when Read Serial port");
        breakLink();
    }
}

void SimpleDevIo::onReadFailure(int)
{
    debugPrint(3, "Device", "Exception caught when Read Serial port");
    breakLink();
}

} // namespace opu
