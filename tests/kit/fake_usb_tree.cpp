/*
 * Builds and tears down a fake USB serial device under a root the test owns, through the sim
 * helpers. It remembers which usb folder each tty was plugged under, so unplugging removes the sys
 * entries of that device.
 */
#include "tests/kit/fake_usb_tree.h"

#include "sim/fake_tree.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace testkit {

FakeUsbTree::FakeUsbTree(std::string root)
    : m_root(std::move(root))
{
    // The base folders exist from the start, so a finder scanning an empty tree finds no device
    // instead of a missing folder.
    fs::create_directories(sysroot() + "/class/tty");
    fs::create_directories(sysroot() + "/devices/usb1");
    fs::create_directories(devroot());
}

void FakeUsbTree::addSysEntries(const Device& device)
{
    sim::UsbSerialEntry entry;
    entry.tty = device.tty;
    entry.usb = device.usb;
    entry.product = device.product;
    entry.interfaceText = device.interfaceName;
    entry.devnum = device.devnum;
    sim::addUsbSerialEntries(sysroot(), entry, nullptr);
    m_usbOfTty[device.tty] = device.usb;
}

void FakeUsbTree::plug(const Device& device)
{
    addSysEntries(device);
    fs::create_symlink(device.target, portPath(device.tty));
}

void FakeUsbTree::unplug(const std::string& tty)
{
    std::error_code ec;
    fs::remove(portPath(tty), ec);
    const auto it = m_usbOfTty.find(tty);
    // A tty that was never plugged still has its dev link removal tried, with errors ignored, and
    // passes an empty usb name.
    sim::removeUsbSerialEntries(sysroot(), it != m_usbOfTty.end() ? it->second : std::string(), tty);
    if (it != m_usbOfTty.end())
        m_usbOfTty.erase(it);
}

} // namespace testkit
