#include "fake_usb_tree.h"

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace testkit {
namespace {

void writeFile(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

} // namespace

FakeUsbTree::FakeUsbTree(std::string root)
    : m_root(std::move(root))
{
    fs::create_directories(sysroot() + "/class/tty");
    fs::create_directories(sysroot() + "/devices/usb1");
    fs::create_directories(devroot());
}

void FakeUsbTree::addSysEntries(const Device& device)
{
    const fs::path usb = fs::path(sysroot()) / "devices" / "usb1" / device.usb;
    const std::string interfaceFolder = device.usb + ":1.0";
    fs::create_directories(usb / interfaceFolder / "tty" / device.tty);
    writeFile(usb / "idVendor", "0483\n");
    writeFile(usb / "idProduct", "5740\n");
    writeFile(usb / "product", device.product + "\n");
    writeFile(usb / "busnum", "1\n");
    writeFile(usb / "devnum", std::to_string(device.devnum) + "\n");
    writeFile(usb / "devpath", device.usb.substr(device.usb.find('-') + 1) + "\n");
    if (!device.interfaceName.empty())
        writeFile(usb / interfaceFolder / "interface", device.interfaceName + "\n");
    const fs::path classEntry = fs::path(sysroot()) / "class" / "tty" / device.tty;
    fs::create_directories(classEntry);
    fs::create_directory_symlink("../../../devices/usb1/" + device.usb + "/" + interfaceFolder, classEntry / "device");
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
    fs::remove_all(fs::path(sysroot()) / "class" / "tty" / tty, ec);
    const auto it = m_usbOfTty.find(tty);
    if (it != m_usbOfTty.end()) {
        fs::remove_all(fs::path(sysroot()) / "devices" / "usb1" / it->second, ec);
        m_usbOfTty.erase(it);
    }
}

} // namespace testkit
