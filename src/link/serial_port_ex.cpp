/*
 * Runs the port's listener thread. startListener makes an eventfd and a thread that polls it
 * together with the port. stopListener signals that descriptor, joins the thread and closes the
 * eventfd, and close stops the listener before the port closes. For each readable wake-up the
 * thread calls onEvent; a hang-up, an invalid descriptor or a hard read failure goes once to
 * onReadFailure, after which only the stop descriptor is polled. Both descriptor numbers are
 * copied into the thread at start, so the thread never reads m_stopFd.
 */
#include "link/serial_port_ex.h"

#include <cerrno>
#include <ctime>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <system_error>
#include <unistd.h>

CSerialEx::~CSerialEx()
{
    close();
}

int CSerialEx::open(const std::wstring& name, bool startListener)
{
    const int result = CSerial::open(name);
    if (result == 0 && startListener)
        return CSerialEx::startListener();
    return result;
}

int CSerialEx::close()
{
    stopListener();
    return CSerial::close();
}

int CSerialEx::startListener()
{
    if (m_thread.joinable())
        return setResult(0);
    const int port = handle();
    if (port < 0)
        return setResult(kErrorNotOpen);
    // Non-blocking: a write only has to make the counter nonzero for poll to wake the thread.
    const int stop = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (stop < 0)
        return setResult(errno);
    try {
        m_thread = std::thread([this, port, stop] { listen(port, stop); });
    } catch (const std::system_error& e) {
        ::close(stop);
        return setResult(e.code().value());
    }
    // m_stopFd is set only once a thread exists; when the thread cannot be made, the eventfd is
    // closed and nothing is held.
    m_stopFd = stop;
    return setResult(0);
}

int CSerialEx::stopListener()
{
    if (m_thread.joinable()) {
        const std::uint64_t one = 1;
        // Stop is checked first on every wake-up, so join waits at most for an onEvent already
        // running.
        [[maybe_unused]] const ssize_t n = ::write(m_stopFd, &one, sizeof one);
        m_thread.join();
        ::close(m_stopFd);
        m_stopFd = -1;
    }
    return setResult(0);
}

std::int64_t CSerialEx::listenerCpuTimeNs() const
{
    if (!m_thread.joinable())
        return -1;
    clockid_t clock;
    // The handle is not changed by this const call; pthread_getcpuclockid only reads it.
    if (pthread_getcpuclockid(const_cast<std::thread&>(m_thread).native_handle(), &clock) != 0)
        return -1;
    timespec ts{};
    if (clock_gettime(clock, &ts) != 0)
        return -1;
    // Example: 2 s and 500 ns give 2000000500.
    return static_cast<std::int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

void CSerialEx::listen(int port, int stop)
{
    pollfd fds[2] = {{stop, POLLIN, 0}, {port, POLLIN, 0}};
    nfds_t count = 2;
    for (;;) {
        const int r = ::poll(fds, count, -1);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            onReadFailure(errno);
            return;
        }
        // Stop wins even when the port is readable in the same wake-up.
        if (fds[0].revents != 0)
            return;
        // With count 1, poll no longer touches fds[1], whose old nonzero revents would stay; count
        // is tested first for that reason.
        if (count < 2 || fds[1].revents == 0)
            continue;
        int failure = 0;
        // POLLNVAL means the descriptor is not open, so no read is tried.
        if (fds[1].revents & POLLNVAL) {
            failure = EIO;
        } else {
            // Also on a hang-up: one read of what the port still holds is handled before the failure is reported.
            onEvent(kEventRxChar, 0);
            failure = takeReadFailure();
            if (failure == 0 && (fds[1].revents & (POLLHUP | POLLERR)))
                failure = EIO;
        }
        if (failure != 0) {
            // From here on only the stop descriptor is polled: a dead port would report itself without end.
            count = 1;
            onReadFailure(failure);
        }
    }
}
