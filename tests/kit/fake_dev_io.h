#pragma once

#include "link/dev_io.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace testkit {

// A frame the program wrote, decoded.
struct WrittenFrame
{
    std::uint16_t length = 0;
    std::uint16_t sequence = 0;
    std::uint16_t command = 0;
    std::vector<std::uint8_t> payload; // body bytes 26 .. L-5
    std::vector<std::uint8_t> bytes;   // the whole frame as written, checksum included
    bool checksumOk = false;
};

// A device link that records every frame written through it and lets a test deliver frames and open/close events to
// its listeners, on the calling thread.
class FakeDevIo : public opu::DevIo
{
public:
    FakeDevIo() = default;

    void onCommDeviceArrival(const std::wstring& port) override;
    void onCommDeviceRemoval(const std::wstring& port) override;
    void addListener(opu::DevListener* listener) override { m_listeners.add(listener, this); }
    void removeListener(opu::DevListener* listener) override { m_listeners.remove(listener); }
    void query(std::uint16_t command) override;
    bool write(const void* frame, int length) override;
    void close() override;
    bool reopen() override;
    // Counted only: the fake has no port to reopen and no dump to write.
    void toggleDump() override { ++m_dumpToggles; }
    void reconnect() override { ++m_reconnects; }

    // What writes answer (true by default).
    void setWriteResult(bool ok) { m_writeResult = ok; }

    std::vector<WrittenFrame> written() const;
    std::vector<WrittenFrame> takeWritten();
    void clearWritten();

    // Delivers a received frame body (from its length field) as a frame event.
    void injectBody(std::vector<std::uint8_t> body);
    // Builds a reply frame with a correct checksum and delivers it.
    void injectFrame(std::uint16_t command, std::uint16_t sequence, const std::vector<std::uint8_t>& payload);
    void injectOpened();
    void injectClosed();

    bool hasListener(opu::DevListener* listener) const { return m_listeners.contains(listener); }
    std::size_t listenerCount() const { return m_listeners.size(); }
    int closeCount() const { return m_closeCount; }
    int arrivals() const { return m_arrivals; }
    int dumpToggles() const { return m_dumpToggles; }
    int reconnects() const { return m_reconnects; }
    std::wstring lastPort() const { return m_lastPort; }

private:
    opu::ListenerSet m_listeners;
    mutable std::mutex m_lock;
    std::vector<WrittenFrame> m_written;
    bool m_writeResult = true;
    int m_closeCount = 0;
    int m_arrivals = 0;
    std::atomic<int> m_dumpToggles{0};
    std::atomic<int> m_reconnects{0};
    std::wstring m_lastPort;
};

} // namespace testkit
