#pragma once

#include <string>

namespace sim {

// Points `linkPath` at `target`, replacing a link that is there in one step. Anything else at that path is left alone
// and reported.
bool replaceSymlink(const std::string& target, const std::string& linkPath, std::string* error);
// Removes `linkPath` when it is a symbolic link; anything else stays.
bool removeSymlink(const std::string& linkPath);

// The sysfs entries of one USB serial device under a sys folder, as the device finder reads them:
//   SYS/devices/usb1/<usb>/{idVendor,idProduct,product,busnum,devnum,devpath}
//   SYS/devices/usb1/<usb>/<usb>:1.0/interface (when not empty), .../<usb>:1.0/tty/<tty>/
//   SYS/class/tty/<tty>/device -> ../../../devices/usb1/<usb>/<usb>:1.0
struct UsbSerialEntry
{
    std::string tty = "ttyACM0";
    std::string usb = "1-1";
    std::string product = "ZUD USB Virtual COM";
    std::string interfaceText; // written only when not empty
    int devnum = 5;
};
bool addUsbSerialEntries(const std::string& sysroot, const UsbSerialEntry& entry, std::string* error);
void removeUsbSerialEntries(const std::string& sysroot, const std::string& usb, const std::string& tty);

struct FakeTreeOptions
{
    std::string root;
    std::string ttyName = "ttyACM0";
    std::string product = "ZUD USB Virtual COM";       // the USB product string
    std::string interfaceText = "ZUD USB Virtual COM"; // the interface string; empty: no interface file
    int firstDevnum = 5;
};

// A sysfs and /dev tree under a folder of its own, in which the pseudo-terminal appears as a USB serial device:
// ROOT/sys holds the entries above (USB device 1-1), ROOT/dev/<tty> links to the pty.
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
