#pragma once

#include <string>

namespace sim {

// Points `linkPath` at `target`, replacing a link that is there in one step. Anything else at that path is left alone
// and reported.
bool replaceSymlink(const std::string& target, const std::string& linkPath, std::string* error);
// Removes `linkPath` when it is a symbolic link; anything else stays.
bool removeSymlink(const std::string& linkPath);

struct FakeTreeOptions
{
    std::string root;
    std::string ttyName = "ttyACM0";
    std::string product = "ZUD USB Virtual COM";       // the USB product string
    std::string interfaceText = "ZUD USB Virtual COM"; // the interface string; empty: no interface file
    int firstDevnum = 5;
};

// A sysfs and /dev tree under a folder of its own, in which the pseudo-terminal appears as a USB serial device:
//
//   ROOT/sys/devices/usb1/1-1/{idVendor,idProduct,product,busnum,devnum,devpath}
//   ROOT/sys/devices/usb1/1-1/1-1:1.0/interface, .../1-1:1.0/tty/<tty>/
//   ROOT/sys/class/tty/<tty>/device -> ../../../devices/usb1/1-1/1-1:1.0
//   ROOT/dev/<tty> -> the pty
//
// Plugging in creates the sys entries, then the dev link; unplugging removes the dev link, then the sys entries.
// Every plug takes the next device number, as a re-plugged USB device does. The root must be a folder of its own.
class FakeTree
{
public:
    explicit FakeTree(FakeTreeOptions options);

    bool plug(const std::string& ptyPath, std::string* error);
    void unplug();
    std::string devicePath() const; // ROOT/dev/<tty>
    int devnum() const { return m_devnum; }

private:
    FakeTreeOptions m_options;
    int m_devnum;
    int m_plugs = 0;
};

} // namespace sim
