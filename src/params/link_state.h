#pragma once

// What the parameter service needs to know of the connection and may ask of it. The connector and the serial link
// answer in the running program (start-up binds them); until something is bound the link counts as up, no module
// runs its boot loader and a reconnect reopens the current link.

namespace opu {

class LinkState
{
public:
    virtual ~LinkState() = default;
    virtual bool isConnected() const = 0;
    // Bit (id - 1) set while module id runs its boot loader.
    virtual int loaderMask() const = 0;
    // Closes the port and opens it again (GUI thread).
    virtual void reconnect() = 0;
};

// The bound state; never null. Binding happens at wiring time, before the threads that read it run; nullptr restores
// the default. The caller keeps ownership.
LinkState* linkState();
void setLinkState(LinkState* state);

// Loader-mask bits that stop all parameter traffic: the main controller (module 1) and the LED module (module 4).
constexpr int kLoaderMaskMain = 0x01;
constexpr int kLoaderMaskLed = 0x08;

} // namespace opu
