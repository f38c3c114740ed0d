#pragma once

#include <atomic>
#include <string>

// One serial port: a tty opened exclusively in raw mode (no line settings of our own, no flow control), non-blocking,
// with transfers that wait up to a time-out. Reads, writes and the open/close of one port may run on different
// threads; the caller keeps close away from transfers in flight (the serial link does it with its write lock and by
// stopping the listener first).
//
// Every operation returns a result code and keeps it as the last error: 0 success, the codes below, else errno.
class CSerial
{
public:
    static constexpr int kErrorInvalidFunction = 1; // a transfer without data
    static constexpr int kErrorNotOpen = 6;
    static constexpr int kErrorAlreadyOpen = 1247;
    static constexpr int kErrorTimeout = 1460; // the transfer was abandoned (a write's pending output is flushed)

    // Communication events: received character, event character, break, line error.
    static constexpr unsigned kEventRxChar = 0x01;
    static constexpr unsigned kEventRxFlag = 0x02;
    static constexpr unsigned kEventBreak = 0x40;
    static constexpr unsigned kEventError = 0x80;

    CSerial() = default;
    virtual ~CSerial();
    CSerial(const CSerial&) = delete;
    CSerial& operator=(const CSerial&) = delete;

    // Opens a port by name (a path, or "\\.\" and a bare name under /dev). 1247 when this object is already open
    // (the open port stays as it is); EBUSY when another holder has the port.
    int open(const std::wstring& name);
    int close();
    bool isOpen() const { return m_fd.load() >= 0; }

    // Writes all count bytes or gives up after timeoutMs (negative: no limit) with 1460.
    int write(const void* data, int count, unsigned* written, int timeoutMs);
    // Reads what the input queue holds, at most count bytes; waits up to timeoutMs for the first byte (1460 when none
    // came). A hang-up or a failing port is remembered for the listener (takeReadFailure).
    int read(void* data, int count, unsigned* got, int timeoutMs);
    // The error-and-queue query: the bytes waiting in the input queue. Raw mode reports no line errors: 0.
    int queueState(unsigned* errors, unsigned* inQueue);

    int lastError() const { return m_lastError.load(); }

protected:
    int handle() const { return m_fd.load(); }
    // The error of the last failed read since the previous call, or 0.
    int takeReadFailure() { return m_readFailure.exchange(0); }
    int setResult(int code)
    {
        m_lastError.store(code);
        return code;
    }

private:
    std::atomic<int> m_fd{-1};
    std::atomic<int> m_lastError{0};
    std::atomic<int> m_readFailure{0};
};
