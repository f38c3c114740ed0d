/*
 * Wraps the master side of a pseudo-terminal: open creates, unlocks and configures it and records
 * the slave's path, readSome and writeSome move bytes without blocking, and peerGone polls for a
 * hang-up of the slave side. stallProgramOutput holds its own slave descriptor with output
 * suspended, and close lifts any stall before dropping the master, so the object can be opened
 * again.
 */
#include "sim/pty_port.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace sim {

bool PtyPort::open(std::string* error)
{
    // Any earlier pair is dropped first, so a reopen yields a fresh pair and slave path.
    close();
    const int fd = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    // Each failure records the failing call with errno's text and closes the half-set-up
    // descriptor, leaving m_fd at -1.
    const auto fail = [&](const char* what) {
        if (error)
            *error = std::string(what) + ": " + std::strerror(errno);
        if (fd >= 0)
            ::close(fd);
        return false;
    };
    if (fd < 0)
        return fail("posix_openpt");
    // The slave cannot be opened until grantpt and unlockpt have both succeeded.
    if (::grantpt(fd) != 0)
        return fail("grantpt");
    if (::unlockpt(fd) != 0)
        return fail("unlockpt");
    char name[128];
    if (::ptsname_r(fd, name, sizeof name) != 0)
        return fail("ptsname");
    // Raw mode on the pair, so nothing is echoed or translated before the program sets its own.
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0)
        return fail("tcgetattr");
    ::cfmakeraw(&tio);
    if (::tcsetattr(fd, TCSANOW, &tio) != 0)
        return fail("tcsetattr");
    const int flags = ::fcntl(fd, F_GETFL);
    // Non-blocking so the loop's reads and writes return at once instead of waiting on the
    // program.
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0)
        return fail("fcntl");
    m_fd = fd;
    m_slavePath = name;
    return true;
}

void PtyPort::close()
{
    std::string ignored;
    stallProgramOutput(false, &ignored);
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_slavePath.clear();
}

bool PtyPort::peerGone() const
{
    if (m_fd < 0)
        return true;
    pollfd p{m_fd, POLLIN, 0};
    // A zero timeout makes this a check, never a wait.
    return ::poll(&p, 1, 0) > 0 && (p.revents & POLLHUP);
}

ssize_t PtyPort::readSome(std::uint8_t* buffer, std::size_t size)
{
    if (m_fd < 0)
        return -1;
    for (;;) {
        const ssize_t n = ::read(m_fd, buffer, size);
        if (n > 0)
            return n;
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return 0;
        // A read of 0 bytes also lands here and counts as the peer gone.
        return -1; // EIO: the slave side is closed
    }
}

std::size_t PtyPort::writeSome(const std::uint8_t* data, std::size_t size)
{
    std::size_t done = 0;
    while (m_fd >= 0 && done < size) {
        const ssize_t n = ::write(m_fd, data + done, size - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        break; // full (EAGAIN) or gone: the rest waits
    }
    return done;
}

bool PtyPort::stallProgramOutput(bool stalled, std::string* error)
{
    if (!stalled) {
        if (m_stallFd >= 0) {
            ::tcflow(m_stallFd, TCOON);
            ::close(m_stallFd);
            m_stallFd = -1;
        }
        return true;
    }
    if (m_stallFd >= 0)
        return true;
    if (m_fd < 0) {
        if (error)
            *error = "not plugged in";
        return false;
    }
    // Held while the stall lasts: the suspension belongs to the terminal, which lives while anyone has it open.
    const int fd = ::open(m_slavePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    // tcflow on the slave suspends that terminal's output, so the program's writes stop reaching
    // the master until TCOON.
    if (fd < 0 || ::tcflow(fd, TCOOFF) != 0) {
        if (error)
            *error = "cannot stall " + m_slavePath + ": " + std::strerror(errno);
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    m_stallFd = fd;
    return true;
}

} // namespace sim
