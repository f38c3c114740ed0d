#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>

namespace sim {

// The controller's end of a pseudo-terminal: the master side, raw and non-blocking. The program opens the slave
// side (its path is what a USB serial port would be).
class PtyPort
{
public:
    PtyPort() = default;
    ~PtyPort() { close(); }
    PtyPort(const PtyPort&) = delete;
    PtyPort& operator=(const PtyPort&) = delete;

    bool open(std::string* error);
    // Hangs up: the program's end sees the port go.
    void close();
    bool isOpen() const { return m_fd >= 0; }
    int fd() const { return m_fd; }
    const std::string& slavePath() const { return m_slavePath; }

    // True while the slave side has been closed by whoever had it open (a fresh port counts as in use).
    bool peerGone() const;
    // What the program wrote, up to `size` bytes: 0 when nothing is there, -1 when the peer is gone.
    ssize_t readSome(std::uint8_t* buffer, std::size_t size);
    // Writes what the port takes now; returns the number of bytes taken.
    std::size_t writeSome(const std::uint8_t* data, std::size_t size);

    // The port stops taking what the program writes (its output is suspended, as when a device stops reading), or
    // takes it again. It needs a descriptor of the program's side, which the program's exclusive hold refuses to
    // anyone but root. A reopen by the program does not end it; close does.
    bool stallProgramOutput(bool stalled, std::string* error);

private:
    int m_fd = -1;
    int m_stallFd = -1;
    std::string m_slavePath;
};

} // namespace sim
