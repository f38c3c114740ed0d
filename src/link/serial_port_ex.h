#pragma once

#include "link/serial_port.h"

#include <cstdint>
#include <thread>

// A serial port with a listener thread that waits for received bytes and hands each wake-up to onEvent. The thread
// polls the port and a stop descriptor; stopping always joins it, so no listener outlives the port it reads.
//
// A hang-up or failure of the port is reported once through onReadFailure, after one more onEvent, which reads once:
// what that read gets is handled, the rest is lost. A tty's own hang-up discards its input anyway; a pty master keeps
// what its slave wrote before closing, but one read of it gets about 4 KiB at most (the kernel moves a pty's bytes
// to the reader 4 KiB at a time, and reading on until the port seems empty races that move). The thread then stops
// polling the port and only waits to be stopped. Start, stop, open and close run on one thread at a time (the link's
// lifecycle lock); they must never run on the listener thread itself.
class CSerialEx : public CSerial
{
public:
    CSerialEx() = default;
    // Stops the listener and closes the port. A derived class whose onEvent uses its own members stops the listener
    // in its own destructor.
    ~CSerialEx() override;

    using CSerial::open;
    int open(const std::wstring& name, bool startListener);
    // Stops the listener, then closes the port.
    int close();

    // Starts the listener on an open port: 6 when the port is closed (no thread is held then); 0 and nothing done
    // when a listener is already held.
    int startListener();
    // Wakes the listener and waits for its end. 0, also when none is held.
    int stopListener();
    bool listenerHeld() const { return m_thread.joinable(); }
    // CPU time the held listener thread has used, in nanoseconds; -1 when none is held.
    std::int64_t listenerCpuTimeNs() const;

protected:
    // On the listener thread, when bytes are waiting: the events (kEventRxChar) and the line errors (0).
    virtual void onEvent(unsigned events, unsigned errors) = 0;
    // On the listener thread, once, when the port hung up or a read failed hard.
    virtual void onReadFailure(int error) { static_cast<void>(error); }

private:
    void listen(int port, int stop);

    std::thread m_thread;
    int m_stopFd = -1;
};
