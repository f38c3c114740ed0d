#pragma once

#include "link/receive_buffer.h"
#include "sim/clock.h"
#include "sim/controller.h"

#include <QProcess>
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

namespace simtest {

using Bytes = std::vector<std::uint8_t>;

// A frame the controller sent, cut and checked by the program's own receive path.
struct Reply
{
    std::uint16_t command = 0;
    std::uint16_t sequence = 0;
    std::uint16_t length = 0;
    std::uint8_t result = 0;
    Bytes records; // body 27 .. L-5
};

// The text of the small table the tests use.
std::string fixtureTable();

Reply replyFromBody(const std::uint8_t* body, int length);
// Every good frame in a byte stream, as the program's receive buffer delivers them.
std::vector<Reply> decodeAll(const Bytes& stream);
// The same over several reads: each read is one pass of the receive buffer.
std::vector<Reply> decodeReads(const std::vector<Bytes>& reads);

Bytes le16(std::uint16_t v);
Bytes le32(std::uint32_t v);
Bytes floatBytes(float v);
Bytes cat(std::initializer_list<Bytes> parts);

// A controller on a hand-moved clock, with the pilot resting unless asked.
struct Harness
{
    explicit Harness(bool pilot = false, sim::ControllerOptions options = {});

    // Sends a request and takes what the controller sends at once.
    std::vector<Reply> request(std::uint16_t command, std::uint16_t sequence, const Bytes& payload);
    std::vector<Reply> exchange(const Bytes& bytes);
    // Moves the clock in steps and takes what the controller sends meanwhile.
    std::vector<Reply> advance(std::int64_t ms, std::int64_t stepMs = 10);
    int index(const std::string& name) const;
    // A write of one value by name (a fresh sequence number each time), returning the reply's records.
    Bytes write(const std::string& name, const Bytes& value);
    double value(const std::string& name);

    sim::ManualClock clock;
    sim::Controller controller;
    std::uint16_t nextSequence = 100;
};

constexpr int kTimeoutMs = 10000;

// The program's end of the port: the device path opened raw and non-blocking, as the serial layer opens it.
class PeerPort
{
public:
    PeerPort() = default;
    ~PeerPort() { close(); }
    PeerPort(const PeerPort&) = delete;
    PeerPort& operator=(const PeerPort&) = delete;

    bool open(const std::string& path);
    void close();
    bool send(const Bytes& bytes);
    // Reads until `count` frames have arrived, the port hangs up or the time is up.
    std::vector<Reply> collect(std::size_t count, int timeoutMs = kTimeoutMs);
    // Waits for the port to hang up.
    bool hungUp(int timeoutMs = kTimeoutMs);

private:
    int m_fd = -1;
    ReceiveBuffer m_buffer;
};

// The next line a process writes on standard output, trimmed.
QString readLine(QProcess& process);
// Writes a command line to the process and returns the line it answers.
QString ask(QProcess& process, const QString& command);

} // namespace simtest
