/*
 * Helpers for the simulator tests. Harness drives a sim::Controller on a hand-moved clock: it
 * feeds the controller request frames and turns the bytes it takes back into Reply values through
 * the program's own ReceiveBuffer. PeerPort plays the program's end of a real serial device, using
 * poll to collect frames or to wait for a hang-up. readLine and ask talk line by line to a child
 * process. The byte helpers build little-endian and float payloads, and cat joins them.
 */
#include "tests/sim/sim_test_support.h"

#include "link/receive_buffer.h"
#include "tests/kit/frame_builder.h"

#include <QDeadlineTimer>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>

namespace simtest {

namespace {

// Taking the options by value lets the constructor's initializer list set pilot on a moved copy.
sim::ControllerOptions withPilot(sim::ControllerOptions options, bool pilot)
{
    options.pilot = pilot;
    return options;
}

} // namespace

std::string fixtureTable()
{
    std::ifstream in(VELTRO_SIM_FIXTURE_TABLE, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

Reply replyFromBody(const std::uint8_t* body, int length)
{
    Reply r;
    r.length = bodyLength(body);
    r.sequence = bodySequence(body);
    r.command = bodyCommand(body);
    // A body of only the minimum length has no result byte or records, so those fields keep their
    // defaults; records run from kRecordsOffset up to the trailer.
    if (length > frame::kMinBodyLength) {
        r.result = body[frame::kResultOffset];
        r.records.assign(body + frame::kRecordsOffset, body + length - frame::kTrailerSize);
    }
    return r;
}

std::vector<Reply> decodeAll(const Bytes& stream)
{
    return decodeReads({stream});
}

std::vector<Reply> decodeReads(const std::vector<Bytes>& reads)
{
    std::vector<Reply> replies;
    // One buffer spans all the reads, so a frame split across two reads is still joined and
    // delivered once.
    ReceiveBuffer buffer;
    for (const Bytes& read : reads) {
        buffer.append(read.data(), read.size(), [&replies](const std::uint8_t* body, int length) {
            replies.push_back(replyFromBody(body, length));
        });
    }
    return replies;
}

Bytes le16(std::uint16_t v)
{
    Bytes out;
    testkit::appendLe16(out, v);
    return out;
}

Bytes le32(std::uint32_t v)
{
    Bytes out;
    testkit::appendLe32(out, v);
    return out;
}

Bytes floatBytes(float v)
{
    // The float's bytes are copied in host byte order, not converted.
    Bytes out(4);
    std::memcpy(out.data(), &v, 4);
    return out;
}

Bytes cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

Harness::Harness(bool pilot, sim::ControllerOptions options)
    : controller(fixtureTable(), clock, withPilot(std::move(options), pilot))
{
}

std::vector<Reply> Harness::request(std::uint16_t command, std::uint16_t sequence, const Bytes& payload)
{
    return exchange(testkit::frameBytes(command, sequence, payload));
}

std::vector<Reply> Harness::exchange(const Bytes& bytes)
{
    controller.receive(bytes);
    return decodeAll(controller.takeOutput());
}

std::vector<Reply> Harness::advance(std::int64_t ms, std::int64_t stepMs)
{
    Bytes stream;
    // The last step is clipped to what remains: ms 25 with stepMs 10 advances 10, 10, then 5.
    // Output is taken after each step, so replies stay in the order they were sent.
    for (std::int64_t done = 0; done < ms; done += stepMs) {
        clock.advance(std::min(stepMs, ms - done));
        const Bytes out = controller.takeOutput();
        stream.insert(stream.end(), out.begin(), out.end());
    }
    return decodeAll(stream);
}

int Harness::index(const std::string& name) const
{
    return controller.parameters().indexOf(name);
}

Bytes Harness::write(const std::string& name, const Bytes& value)
{
    // Post-increment gives each write a fresh sequence; the payload is the index as two
    // little-endian bytes followed by the value.
    const auto replies = request(sim::cmd::kWrite, nextSequence++,
                                 cat({le16(static_cast<std::uint16_t>(index(name))), value}));
    return replies.empty() ? Bytes() : replies.front().records;
}

double Harness::value(const std::string& name)
{
    // Live state is brought up to the clock's current time first, so the value reflects any time
    // advanced since.
    controller.live().update(clock.nowMs());
    return controller.parameters().number(name);
}

bool PeerPort::open(const std::string& path)
{
    // Any earlier descriptor is closed first, so reopening does not leak it.
    close();
    m_fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_fd < 0)
        return false;
    termios tio{};
    ::tcgetattr(m_fd, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(m_fd, TCSANOW, &tio);
    // Leftover bytes from an earlier port must not join with frames from the new one.
    m_buffer.clear();
    return true;
}

void PeerPort::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool PeerPort::send(const Bytes& bytes)
{
    // A short write counts as a failure; nothing is retried.
    return m_fd >= 0 && ::write(m_fd, bytes.data(), bytes.size()) == ssize_t(bytes.size());
}

std::vector<Reply> PeerPort::collect(std::size_t count, int timeoutMs)
{
    std::vector<Reply> frames;
    QDeadlineTimer deadline(timeoutMs);
    while (m_fd >= 0 && frames.size() < count && !deadline.hasExpired()) {
        pollfd p{m_fd, POLLIN, 0};
        // Each poll waits at most 50 ms, so the deadline is checked often; a timeout or error just
        // loops again.
        if (::poll(&p, 1, static_cast<int>(std::min<qint64>(deadline.remainingTime(), 50))) <= 0)
            continue;
        // A hang-up ends collection even if fewer than count frames have arrived.
        if (p.revents & POLLHUP)
            break;
        std::uint8_t data[4096];
        const ssize_t n = ::read(m_fd, data, sizeof data);
        if (n <= 0)
            continue;
        m_buffer.append(data, static_cast<std::size_t>(n), [&frames](const std::uint8_t* body, int length) {
            frames.push_back(replyFromBody(body, length));
        });
    }
    return frames;
}

bool PeerPort::hungUp(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (m_fd >= 0 && !deadline.hasExpired()) {
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0)
            continue;
        if (p.revents & POLLHUP)
            return true;
        // Pending data is read and dropped so that POLLIN does not keep waking poll before the
        // hang-up is seen.
        std::uint8_t drain[256];
        [[maybe_unused]] const ssize_t n = ::read(m_fd, drain, sizeof drain);
    }
    return false;
}

QString readLine(QProcess& process)
{
    QDeadlineTimer deadline(kTimeoutMs);
    // The wait happens in slices of at most 100 ms; on timeout, whatever partial line is buffered
    // is returned, possibly nothing.
    while (!process.canReadLine() && !deadline.hasExpired())
        process.waitForReadyRead(static_cast<int>(std::min<qint64>(deadline.remainingTime(), 100)));
    return QString::fromUtf8(process.readLine()).trimmed();
}

QString ask(QProcess& process, const QString& command)
{
    process.write((command + '\n').toUtf8());
    return readLine(process);
}

} // namespace simtest
