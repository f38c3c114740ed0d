#pragma once

#include "link/dev_io.h"
#include "link/receive_buffer.h"
#include "link/serial_port_ex.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace opu {

// The device link over the controller's serial port. The finder reports ports to it (arrival opens, removal closes),
// its listener thread cuts the received bytes into frames for the listeners, and writes go out with their checksum
// under the write lock and a 500 ms limit.
//
// Locks: the lifecycle lock (arrival, removal, close, reopen, reconnect, and the opened/closed events they send) is
// taken before the write lock. Every close joins the listener thread first, holding neither the write lock nor the
// listener set, then closes the port under the write lock, so a write in flight finishes before the descriptor goes.
// Code on the listener thread (frame events) must not call arrival, removal, close, reopen or reconnect: it would
// wait for itself. It posts them to the GUI thread.
//
// Recovery: a write time-out or a hang-up breaks the link on whichever thread finds it, and that thread only posts the
// recovery to the GUI thread (the thread of the application object). There the port is closed at once (the closed
// event tells the listeners the truth) and opened again through reconnect, at most once per kRecoveryIntervalMs
// while the link stays broken. An open that fails is tried again whenever the finder sees the port still present.
// The first failure per plug-in that the pilot can remove (no permission, another holder) goes to the listeners as a
// DevEventConnectFailed event, so that the window can say what is wrong, and the unplugging of a port whose open failed
// as DevEventPortGone; every failure goes to the log. A refusal for permission within kPermissionGraceMs of the port's
// arrival is not yet told: the rescans try again meanwhile.
//
// The port itself is reached only through the link, so its operations are not public.
class SimpleDevIo : public DevIo, protected CSerialEx
{
public:
    static constexpr int kRecoveryIntervalMs = 2000;
    // The kernel makes a new port node root-only and udev gives it to the user at the seat 50 to 300 ms later: an
    // open refused for permission this soon after the port appeared is that wait, not a missing rule or group.
    static constexpr int kPermissionGraceMs = 2000;

    SimpleDevIo();
    ~SimpleDevIo() override;

    using CSerial::isOpen;
    using CSerialEx::listenerHeld;

    // The process-wide link, made before main; start-up makes it current and hands it to the device finder.
    static SimpleDevIo* instance();

    void onCommDeviceArrival(const std::wstring& port) override;
    void onCommDeviceRemoval(const std::wstring& port) override;
    // Opens the remembered port again when its last open failed (the node was not ready, or someone held it).
    void onCommDeviceStillPresent(const std::wstring& port) override;
    void addListener(DevListener* listener) override;
    void removeListener(DevListener* listener) override;
    void query(std::uint16_t command) override;
    // False on every failure; a time-out or hang-up also breaks the link (see Recovery).
    bool write(const void* frame, int length) override;
    // Closes the port and sends the closed event; nothing when the port is not open.
    void close() override;
    bool reopen() override;
    void toggleDump() override;

    // Opens the remembered port again (as an arrival); nothing when no port was reported yet. A broken link that was
    // still open sends the closed event before the opened one. The recovery of a broken link comes through here too.
    void reconnect() override;

    // The name last opened or tried, with the device prefix before a bare name; empty before the first arrival.
    std::wstring portName() const;
    // While set, every write is refused; an arrival or reconnect that opens the port clears it.
    bool isBroken() const { return m_broken.load(); }
    // The last open of the remembered port failed; the finder's rescans try it again.
    bool openFailed() const { return m_openFailed.load(); }
    bool dumpEnabled() const { return m_dump.load(); }

    // Delivers an event to every listener, on the calling thread.
    void notifyListeners(DevEvent* event);

protected:
    void onEvent(unsigned events, unsigned errors) override;
    void onReadFailure(int error) override;

private:
    void onSerialEvent(unsigned events, unsigned errors);
    // retry: a quiet attempt on a port whose open failed before (a failure is logged only when its cause changed).
    void arrive(const std::wstring& port, bool retry = false);
    // 0, or the error of the open.
    int openPort(const std::wstring& name, bool clearReceived);
    void closePort();
    void sendEvent(int type);
    // Any thread: sets the broken flag and posts the recovery to the GUI thread once.
    void breakLink();
    void postRecovery(int delayMs);
    void recoverBrokenLink(); // GUI thread

    std::recursive_mutex m_lifecycle;
    std::mutex m_writeLock;
    mutable std::mutex m_nameLock;
    ListenerSet m_listeners;
    ReceiveBuffer m_receive;                 // the listener thread's; reset only while no listener runs
    std::vector<std::uint8_t> m_readChunk;   // the listener thread's
    std::vector<std::uint8_t> m_writeBuffer; // under m_writeLock
    std::wstring m_portName;                 // under m_nameLock
    std::atomic<bool> m_broken{false};
    std::atomic<bool> m_dump{false};
    std::atomic<bool> m_openFailed{false};
    std::atomic<bool> m_recoveryPosted{false};
    // Under the lifecycle lock:
    int m_lastOpenError = 0;
    bool m_openFailureSent = false; // since the port was last reported plugged in
    bool m_reopenDue = false;       // the recovery closed the port and owes it a reopen
    bool m_reconnectedOnce = false;
    std::chrono::steady_clock::time_point m_lastReconnect;
    std::chrono::steady_clock::time_point m_arrivedAt; // the port's last report as plugged in
    // Posted recoveries hold it weakly: one that outlives the link does nothing.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

} // namespace opu
