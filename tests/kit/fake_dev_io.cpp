/*
 * Stands in for the device link in tests. Each write is copied, given its checksum with the
 * codec's current seed, decoded and kept in a list under a mutex for written(), takeWritten() and
 * clearWritten(). Injected frames, opened events and closed events go straight to the registered
 * listeners on the caller's thread. Arrival and reopen report the link opened, while removal and
 * close report it closed, so listeners see the events a port would give.
 */
#include "tests/kit/fake_dev_io.h"

#include "link/frame_codec.h"
#include "tests/kit/frame_builder.h"

#include <utility>

namespace testkit {

void FakeDevIo::onCommDeviceArrival(const std::wstring& port)
{
    // Kept before the opened event goes out, so a listener reacting to it already sees the new
    // lastPort().
    m_lastPort = port;
    ++m_arrivals;
    injectOpened();
}

void FakeDevIo::onCommDeviceRemoval(const std::wstring&)
{
    injectClosed();
}

void FakeDevIo::query(std::uint16_t command)
{
    QueryFrame frame(command);
    write(frame.data(), frame.size());
}

bool FakeDevIo::write(const void* frame, int length)
{
    // The checksum goes into this copy, so the caller's buffer is left as it was.
    std::vector<std::uint8_t> bytes(static_cast<const std::uint8_t*>(frame),
                                    static_cast<const std::uint8_t*>(frame) + length);
    // When the checksum cannot be appended, nothing is recorded and the answer is false, whatever
    // setWriteResult chose.
    if (!appendFrameCrc(bytes.data(), length))
        return false;
    std::lock_guard lock(m_lock);
    m_written.push_back(decodeWritten(bytes));
    return m_writeResult;
}

void FakeDevIo::close()
{
    ++m_closeCount;
    injectClosed();
}

bool FakeDevIo::reopen()
{
    injectOpened();
    return true;
}

std::vector<WrittenFrame> FakeDevIo::written() const
{
    std::lock_guard lock(m_lock);
    return m_written;
}

std::vector<WrittenFrame> FakeDevIo::takeWritten()
{
    std::lock_guard lock(m_lock);
    return std::exchange(m_written, {});
}

void FakeDevIo::clearWritten()
{
    std::lock_guard lock(m_lock);
    m_written.clear();
}

void FakeDevIo::injectBody(std::vector<std::uint8_t> body)
{
    // The event points into body, which lives only until this call returns, so a listener must
    // copy any bytes it keeps.
    DevEvent event{DevEventFrame, body.data()};
    m_listeners.notify(&event);
}

void FakeDevIo::injectFrame(std::uint16_t command, std::uint16_t sequence, const std::vector<std::uint8_t>& payload)
{
    injectBody(bodyBytes(command, sequence, payload));
}

void FakeDevIo::injectOpened()
{
    DevEvent event{DevEventOpened, nullptr};
    m_listeners.notify(&event);
}

void FakeDevIo::injectClosed()
{
    DevEvent event{DevEventClosed, nullptr};
    m_listeners.notify(&event);
}

} // namespace testkit
