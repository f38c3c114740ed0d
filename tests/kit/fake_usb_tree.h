#pragma once

#include <map>
#include <string>

namespace testkit {

// The sysfs and dev folders of a USB serial device under a root folder the test owns, laid out as the device
// finder reads them:
//   ROOT/sys/devices/usb1/<usb>/{idVendor,idProduct,product,busnum,devnum,devpath}
//   ROOT/sys/devices/usb1/<usb>/<usb>:1.0/{interface,tty/<tty>/}
//   ROOT/sys/class/tty/<tty>/device -> ../../../devices/usb1/<usb>/<usb>:1.0
//   ROOT/dev/<tty> -> the port (a pty's slave path)
// Plugging in writes the sys entries, then the dev link; unplugging removes the dev link, then the sys entries.
class FakeUsbTree
{
public:
    struct Device
    {
        std::string tty = "ttyACM0";
        std::string target = "/dev/null"; // what the dev link points to
        std::string product = "ZUD USB Virtual COM";
        std::string interfaceName; // written only when not empty
        std::string usb = "1-1";
        int devnum = 5;
    };

    explicit FakeUsbTree(std::string root);

    std::string sysroot() const { return m_root + "/sys"; }
    std::string devroot() const { return m_root + "/dev"; }
    std::string portPath(const std::string& tty) const { return devroot() + "/" + tty; }

    void plug(const Device& device);
    void unplug(const std::string& tty);
    // Only the sys entries (a device whose port node has not appeared).
    void addSysEntries(const Device& device);

private:
    std::string m_root;
    std::map<std::string, std::string> m_usbOfTty;
};

} // namespace testkit
