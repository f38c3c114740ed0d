#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testkit {

// A pseudo-terminal pair standing in for a USB serial device: the test plays the device on the master side, the code
// under test opens slavePath() like a port. The pair keeps a slave descriptor of its own (raw mode), so the master
// sees no hang-up while the code under test closes and reopens the port; hangUp() closes the master, which is the
// device going away.
class PtyPair
{
public:
    PtyPair();
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    bool isValid() const { return m_master >= 0; }
    const std::string& slavePath() const { return m_slavePath; }
    std::wstring slaveName() const;
    int masterFd() const { return m_master; }

    // Sends bytes from the device side; false when they could not all be written within timeoutMs.
    bool send(const std::vector<std::uint8_t>& bytes, int timeoutMs = 5000);
    // Reads from the device side until at least count bytes have come or timeoutMs has passed.
    std::vector<std::uint8_t> receive(std::size_t count, int timeoutMs = 5000);
    // Reads whatever is waiting, without waiting.
    std::vector<std::uint8_t> drain();
    // Closes the device side: the port hangs up.
    void hangUp();
    // The device stops taking what the program writes (the port's output is suspended, as a device that stops
    // reading), or takes it again. Reopening the port does not end it.
    bool stallOutput(bool stalled);

private:
    int m_master = -1;
    int m_slave = -1;
    std::string m_slavePath;
};

} // namespace testkit
