#pragma once

#include "link/dev_io.h"
#include "link/receive_buffer.h"
#include "link/serial_port_ex.h"

#include <atomic>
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
// The port itself is reached only through the link, so its operations are not public.
class SimpleDevIo : public DevIo, protected CSerialEx
{
public:
    SimpleDevIo();
    ~SimpleDevIo() override;

    using CSerial::isOpen;
    using CSerialEx::listenerHeld;

    // The process-wide link, made before main; start-up makes it current and hands it to the device finder.
    static SimpleDevIo* instance();

    void onCommDeviceArrival(const std::wstring& port) override;
    void onCommDeviceRemoval(const std::wstring& port) override;
    void addListener(DevListener* listener) override;
    void removeListener(DevListener* listener) override;
    void query(std::uint16_t command) override;
    bool write(const void* frame, int length) override;
    void close() override;
    bool reopen() override;
    void toggleDump() override;

    // Opens the remembered port again (as an arrival); nothing when no port was reported yet.
    void reconnect();

    // The name last opened or tried, with the device prefix before a bare name; empty before the first arrival.
    std::wstring portName() const;
    // While set, every write is refused; an arrival or reconnect that opens the port clears it.
    bool isBroken() const { return m_broken.load(); }
    bool dumpEnabled() const { return m_dump.load(); }

    // Delivers an event to every listener, on the calling thread.
    void notifyListeners(DevEvent* event);

protected:
    void onEvent(unsigned events, unsigned errors) override;
    void onReadFailure(int error) override;

private:
    void onSerialEvent(unsigned events, unsigned errors);
    void arrive(const std::wstring& port);
    bool openPort(const std::wstring& name, bool clearReceived);
    void closePort();
    void sendEvent(int type);

    std::recursive_mutex m_lifecycle;
    std::mutex m_writeLock;
    mutable std::mutex m_nameLock;
    ListenerSet m_listeners;
    ReceiveBuffer m_receive;              // the listener thread's; reset only while no listener runs
    std::vector<std::uint8_t> m_readChunk; // the listener thread's
    std::vector<std::uint8_t> m_writeBuffer; // under m_writeLock
    std::wstring m_portName;              // under m_nameLock
    std::atomic<bool> m_broken{false};
    std::atomic<bool> m_dump{false};
};

} // namespace opu
