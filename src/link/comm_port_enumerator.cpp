/*
 * Finds the serial ports that belong to the controller by walking a sysfs tree. Each tty entry is
 * resolved to its device folder and then climbed to the USB device above it. It is kept only when
 * the USB product string or the interface string is an accepted description and its node exists
 * under the device root. enumerate pairs each kept port with an identity built from the USB
 * device's position and numbers, and returns the list sorted by tty name.
 */
#include "link/comm_port_enumerator.h"

#include "link/port_name.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace {

// A sysfs attribute without its trailing newline; empty when absent.
std::string readAttribute(const fs::path& file)
{
    // A missing or unreadable file leaves the stream failed, so the read yields an empty string
    // rather than an error.
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

// The USB device above a tty's device folder: the nearest folder holding idVendor, not above the sys root.
fs::path usbDeviceOf(const fs::path& deviceFolder, const fs::path& sysroot)
{
    std::error_code ec;
    // Climbs one folder at a time. A relative path ends when parent_path comes back empty, an
    // absolute one at the sys root or the filesystem root.
    for (fs::path p = deviceFolder; !p.empty(); p = p.parent_path()) {
        if (fs::exists(p / "idVendor", ec))
            return p;
        if (p == sysroot || p == p.root_path())
            break;
    }
    return {};
}

} // namespace

bool isControllerDescription(const std::string& description)
{
    return description == "ZUD USB Virtual COM" || description == "USB Virtual COM";
}

SysfsPortEnumerator::SysfsPortEnumerator(std::string sysroot, std::string devroot)
    : m_sysroot(std::move(sysroot))
    , m_devroot(std::move(devroot))
{
}

std::vector<CommPortRecord> SysfsPortEnumerator::enumerate()
{
    std::vector<std::pair<std::string, CommPortRecord>> found;
    std::error_code ec;
    // Made canonical so usbDeviceOf can compare it with the canonical device paths;
    // weakly_canonical also accepts a root that does not exist.
    const fs::path sysroot = fs::weakly_canonical(m_sysroot, ec);
    try {
        for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(m_sysroot) / "class" / "tty", ec)) {
            const std::string tty = entry.path().filename().string();
            const fs::path device = fs::canonical(entry.path() / "device", ec);
            if (ec)
                continue; // a tty without a device behind it (consoles, ptys)
            const fs::path usb = usbDeviceOf(device, sysroot);
            if (usb.empty())
                continue;
            // Either description is enough, so a composite device whose product string differs is
            // still kept by its interface string.
            if (!isControllerDescription(readAttribute(usb / "product")) &&
                !isControllerDescription(readAttribute(device / "interface")))
                continue;
            const fs::path port = fs::path(m_devroot) / tty;
            if (!fs::exists(fs::symlink_status(port, ec)))
                continue;
            // busnum and devnum take part, so a device re-plugged on the same tty gets a new
            // identity, e.g. "1-2:1:7:ttyACM0" and then "1-2:1:8:ttyACM0".
            const std::string identity = readAttribute(usb / "devpath") + ':' + readAttribute(usb / "busnum") + ':' +
                                         readAttribute(usb / "devnum") + ':' + tty;
            found.push_back({tty, {fromNativePath(identity), fromNativePath(port.string())}});
        }
    } catch (const std::exception&) {
        // A walk that fails on the way keeps what it found so far.
    }
    // Ordered by tty name alone; the name is dropped once the records are copied out.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<CommPortRecord> records;
    records.reserve(found.size());
    for (auto& f : found)
        records.push_back(std::move(f.second));
    return records;
}
