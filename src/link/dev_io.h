#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

// The abstractions through which the program talks to the controller without knowing how it is reached.

enum DevEventType {
    DevEventFrame = 1, // data: the received body, from its length field
    DevEventOpened = 2,
    DevEventClosed = 3,
    DevEventTraffic = 4,       // no link sends it
    DevEventConnectFailed = 5, // data: the DevOpenFailure of a port that was found but cannot be opened
    DevEventPortGone = 6       // the port whose last open failed was unplugged (an open one sends DevEventClosed)
};

// Passed by pointer to listeners; the body it points to is overwritten by the next frame, so a listener copies
// whatever it keeps before onEvent returns.
struct DevEvent
{
    int type;
    void* data;
};

// Why a port that the finder reported could not be opened: the serial link sends it once per plug-in, for the causes
// a pilot can remove (no permission: EACCES or EPERM; held by another program: EBUSY).
struct DevOpenFailure
{
    std::wstring port;
    int error;
};

class DevValue;

// Reports ports as the device finder sees them come and go (on the finder thread).
class CommDeviceChangeListener
{
public:
    virtual ~CommDeviceChangeListener() = default;
    virtual void onCommDeviceArrival(const std::wstring& port) = 0;
    virtual void onCommDeviceRemoval(const std::wstring& port) = 0;
    // On every later scan that still finds a reported port: a listener whose open of it failed may try again.
    virtual void onCommDeviceStillPresent(const std::wstring& port) { static_cast<void>(port); }
};

namespace opu {

class DevIo;

// Receives the events of the link it is registered with, on the thread that delivers them; it changes only its own
// state there and hands everything else to the GUI thread. It sends through io(): the current link when it was
// built, or the link that registered it. A listener unregisters itself when destroyed.
class DevListener
{
public:
    DevListener();
    virtual ~DevListener();
    DevListener(const DevListener&) = delete;
    DevListener& operator=(const DevListener&) = delete;

    virtual void onEvent(DevEvent* event) = 0;
    DevIo* io() const { return m_io.load(); }

    // Called by a link when it registers or drops this listener.
    void attachTo(DevIo* link) { m_io.store(link); }

private:
    std::atomic<DevIo*> m_io;
};

class DevIo : public CommDeviceChangeListener
{
public:
    virtual void addListener(DevListener* listener) = 0;
    virtual void removeListener(DevListener* listener) = 0;
    // Sends a frame without payload with this command id.
    virtual void query(std::uint16_t command) = 0;
    // Sends one complete frame (sync word included); the link appends the checksum.
    virtual bool write(const void* frame, int length) = 0;
    virtual void close() = 0;
    // Opens the last port again.
    virtual bool reopen() = 0;
    virtual void toggleDump() {}
    // Opens the remembered port again as if it had just arrived; a link without one does nothing.
    virtual void reconnect() {}
};

// A link that does nothing: writes and reopens fail.
class NullDevIo : public DevIo
{
public:
    void onCommDeviceArrival(const std::wstring&) override {}
    void onCommDeviceRemoval(const std::wstring&) override {}
    void addListener(DevListener*) override {}
    void removeListener(DevListener*) override {}
    void query(std::uint16_t) override {}
    bool write(const void*, int) override { return false; }
    void close() override {}
    bool reopen() override { return false; }

    static NullDevIo* instance();
};

// The process-wide current link: the do-nothing link until start-up makes the serial link current.
DevIo* currentDevIo();
void setCurrentDevIo(DevIo* link);

// The listener set of a link. Delivery holds the set's lock, so a listener that unregisters (or is destroyed) on
// another thread waits for a delivery in progress and is never called afterwards. Listeners must therefore not wait
// for another thread inside onEvent.
class ListenerSet
{
public:
    ListenerSet() = default;
    ~ListenerSet();
    ListenerSet(const ListenerSet&) = delete;
    ListenerSet& operator=(const ListenerSet&) = delete;

    void add(DevListener* listener, DevIo* owner);
    void remove(DevListener* listener);
    void notify(DevEvent* event);
    bool contains(DevListener* listener) const;
    std::size_t size() const;

private:
    mutable std::recursive_mutex m_lock;
    std::vector<DevListener*> m_listeners;
};

// The device model's listener interface (developer tools).
class DevModelListener
{
public:
    virtual ~DevModelListener() = default;
    virtual void onValueChanged(const std::wstring& key, const DevValue& value) = 0;
};

} // namespace opu
