/*
 * Opens a pseudo-terminal master and its slave, puts the slave in raw mode, and moves bytes on the
 * master side with nonblocking reads and writes that wait in poll up to a deadline. The slave
 * descriptor stays open for the pair's whole life. Only hangUp and the destructor close the
 * master, and every I/O loop stops once m_master is -1.
 */
#include "tests/kit/pty_pair.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace testkit {
namespace {

using Clock = std::chrono::steady_clock;

// Counts milliseconds until the deadline, rounded up so that 0.3 ms left still gives poll 1 ms,
// and gives 0 once the deadline has passed.
int msLeft(Clock::time_point deadline)
{
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

} // namespace

PtyPair::PtyPair()
{
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0)
        return;
    char name[128];
    // On any failure the constructor returns with m_master still -1, which is what isValid()
    // reports.
    if (::grantpt(master) != 0 || ::unlockpt(master) != 0 || ::ptsname_r(master, name, sizeof name) != 0) {
        ::close(master);
        return;
    }
    const int slave = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    termios tio{};
    if (slave < 0 || ::tcgetattr(slave, &tio) != 0) {
        if (slave >= 0)
            ::close(slave);
        ::close(master);
        return;
    }
    ::cfmakeraw(&tio);
    ::tcsetattr(slave, TCSANOW, &tio);
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    m_master = master;
    m_slave = slave;
    m_slavePath = name;
}

PtyPair::~PtyPair()
{
    hangUp();
    if (m_slave >= 0)
        ::close(m_slave);
}

std::wstring PtyPair::slaveName() const
{
    return std::wstring(m_slavePath.begin(), m_slavePath.end());
}

bool PtyPair::send(const std::vector<std::uint8_t>& bytes, int timeoutMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::size_t done = 0;
    while (m_master >= 0 && done < bytes.size()) {
        const ssize_t n = ::write(m_master, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        // EAGAIN and EINTR fall through to poll. A poll that times out returns false, while an
        // error from poll loops back and tries the write again.
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        pollfd p{m_master, POLLOUT, 0};
        if (::poll(&p, 1, msLeft(deadline)) == 0)
            return false;
    }
    return done == bytes.size();
}

std::vector<std::uint8_t> PtyPair::receive(std::size_t count, int timeoutMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::vector<std::uint8_t> out;
    std::uint8_t buffer[4096];
    // Each read asks for a whole buffer, so the result can hold more than count bytes.
    while (m_master >= 0 && out.size() < count) {
        const ssize_t n = ::read(m_master, buffer, sizeof buffer);
        if (n > 0) {
            out.insert(out.end(), buffer, buffer + n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // Nothing was read (EAGAIN or end of file), so wait only as long as the deadline allows.
        // With timeoutMs 0, as drain uses, the first empty read ends the loop.
        const int left = msLeft(deadline);
        if (left == 0)
            break;
        pollfd p{m_master, POLLIN, 0};
        ::poll(&p, 1, left);
    }
    return out;
}

std::vector<std::uint8_t> PtyPair::drain()
{
    return receive(SIZE_MAX, 0);
}

void PtyPair::hangUp()
{
    if (m_master >= 0) {
        ::close(m_master);
        m_master = -1;
    }
}

bool PtyPair::stallOutput(bool stalled)
{
    return m_slave >= 0 && ::tcflow(m_slave, stalled ? TCOOFF : TCOON) == 0;
}

} // namespace testkit
