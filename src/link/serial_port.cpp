/*
 * Drives a tty device through a POSIX file descriptor for CSerial. open takes an flock and the
 * tty's exclusive mode and switches to raw, non-blocking I/O. read and write loop over
 * non-blocking calls, waiting in poll against one deadline per call. The descriptor is atomic and
 * is swapped out on close, and each call passes its outcome through setResult. m_readFailure keeps
 * the last read error other than a timeout.
 */
#include "link/serial_port.h"

#include "link/port_name.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds left until deadline for poll: -1 without a limit, 0 when it has passed.
int remainingMs(bool limited, Clock::time_point deadline)
{
    if (!limited)
        return -1;
    // Rounding up keeps a remainder of 0.3 ms from becoming a poll of 0 that returns before the
    // deadline.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Waits for one poll event of fd; 0 ready, kErrorTimeout, or an errno value (EIO when the port hung up).
int waitFor(int fd, short event, bool limited, Clock::time_point deadline)
{
    for (;;) {
        const int ms = remainingMs(limited, deadline);
        if (limited && ms == 0)
            return CSerial::kErrorTimeout;
        pollfd p{fd, event, 0};
        const int r = ::poll(&p, 1, ms);
        // After an interrupt the loop recomputes the time left instead of restarting the full
        // wait.
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0)
            return errno;
        if (r == 0)
            return CSerial::kErrorTimeout;
        if (p.revents & (POLLHUP | POLLERR | POLLNVAL))
            return EIO; // the port hung up: a hung-up tty also reads as ready
        return 0;
    }
}

int makeRaw(int fd)
{
    termios tio{};
    if (tcgetattr(fd, &tio) != 0)
        return errno;
    cfmakeraw(&tio);
    // CLOCAL ignores the modem lines and CREAD enables the receiver; with VMIN and VTIME at 0 a
    // read never blocks, and the waiting happens in poll.
    tio.c_cflag |= CLOCAL | CREAD;
    tio.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS);
    tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    if (tcsetattr(fd, TCSANOW, &tio) != 0)
        return errno;
    return 0;
}

} // namespace

CSerial::~CSerial()
{
    close();
}

int CSerial::open(const std::wstring& name)
{
    if (isOpen())
        return setResult(kErrorAlreadyOpen);
    const std::string path = serialDevicePath(name);
    // O_NONBLOCK keeps open from waiting on the line.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return setResult(errno);
    // The lock first: exclusive mode belongs to the tty, so it is only set once the port is ours.
    int error = 0;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        error = errno == EWOULDBLOCK ? EBUSY : errno;
    else if (::ioctl(fd, TIOCEXCL) != 0)
        error = errno;
    else if ((error = makeRaw(fd)) != 0)
        ::ioctl(fd, TIOCNXCL);
    if (error != 0) {
        ::close(fd);
        return setResult(error);
    }
    m_readFailure.store(0); // a failure of the port this object had before is not this one's
    m_fd.store(fd);
    return setResult(0);
}

int CSerial::close()
{
    // The exchange lets only one of two racing closes release the descriptor.
    const int fd = m_fd.exchange(-1);
    if (fd >= 0) {
        ::ioctl(fd, TIOCNXCL);
        ::close(fd);
    }
    return setResult(0);
}

int CSerial::write(const void* data, int count, unsigned* written, int timeoutMs)
{
    if (written)
        *written = 0;
    const int fd = m_fd.load();
    if (fd < 0)
        return setResult(kErrorNotOpen);
    if (count < 0 || (count > 0 && data == nullptr))
        return setResult(kErrorInvalidFunction);
    // A negative timeout means no limit; the single deadline covers every partial write of this
    // call.
    const bool limited = timeoutMs >= 0;
    const auto deadline = Clock::now() + std::chrono::milliseconds(limited ? timeoutMs : 0);
    const auto* p = static_cast<const unsigned char*>(data);
    int left = count;
    int error = 0;
    while (left > 0) {
        const ssize_t n = ::write(fd, p, static_cast<size_t>(left));
        if (n > 0) {
            p += n;
            left -= static_cast<int>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN) {
            error = errno;
            break;
        }
        // A zero-byte write or EAGAIN means the output queue is full, so the loop waits for room.
        if ((error = waitFor(fd, POLLOUT, limited, deadline)) != 0)
            break;
    }
    if (error == kErrorTimeout)
        ::tcflush(fd, TCOFLUSH);
    if (written)
        *written = static_cast<unsigned>(count - left);
    return setResult(error);
}

int CSerial::read(void* data, int count, unsigned* got, int timeoutMs)
{
    if (got)
        *got = 0;
    const int fd = m_fd.load();
    if (fd < 0)
        return setResult(kErrorNotOpen);
    if (count < 0 || (count > 0 && data == nullptr))
        return setResult(kErrorInvalidFunction);
    if (count == 0)
        return setResult(0);
    const bool limited = timeoutMs >= 0;
    const auto deadline = Clock::now() + std::chrono::milliseconds(limited ? timeoutMs : 0);
    int error = 0;
    for (;;) {
        // Returns after the first non-empty read, which may hold fewer than count bytes.
        const ssize_t n = ::read(fd, data, static_cast<size_t>(count));
        if (n > 0) {
            if (got)
                *got = static_cast<unsigned>(n);
            break;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // With VMIN = VTIME = 0 an empty queue reads as 0 bytes; a hang-up shows in the wait below.
        if (n < 0 && errno != EAGAIN) {
            error = errno;
            m_readFailure.store(error);
            break;
        }
        if ((error = waitFor(fd, POLLIN, limited, deadline)) != 0) {
            // A timeout is not recorded as a read failure.
            if (error != kErrorTimeout)
                m_readFailure.store(error);
            break;
        }
    }
    return setResult(error);
}

int CSerial::queueState(unsigned* errors, unsigned* inQueue)
{
    if (errors)
        *errors = 0;
    if (inQueue)
        *inQueue = 0;
    const int fd = m_fd.load();
    if (fd < 0)
        return setResult(kErrorNotOpen);
    int waiting = 0;
    // FIONREAD gives the bytes waiting to be read; errors is always reported as 0.
    if (::ioctl(fd, FIONREAD, &waiting) != 0)
        return setResult(errno);
    if (inQueue)
        *inQueue = static_cast<unsigned>(waiting);
    return setResult(0);
}
