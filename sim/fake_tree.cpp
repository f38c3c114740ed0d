/*
 * Builds and tears down a sysfs and /dev tree under a folder of its own, in which a
 * pseudo-terminal looks like a USB serial device. plug creates ROOT/dev, writes the USB attribute
 * files and the class link through addUsbSerialEntries, then points ROOT/dev/<tty> at the pty
 * through replaceSymlink. unplug removes the dev link first, then the sys folders. Each plug takes
 * the next device number counted from firstDevnum, and a failed plug is undone through unplug.
 */
#include "sim/fake_tree.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace sim {

namespace {

// Any older content is truncated. The stream is checked only after close, so a failed flush also
// counts as a failure. The error is set only when a string is given.
bool writeText(const fs::path& path, const std::string& text, std::string* error)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text << '\n';
    out.close();
    if (!out && error)
        *error = "cannot write " + path.string();
    return static_cast<bool>(out);
}

} // namespace

// The new link is made under a temporary name and renamed over linkPath, so a reader sees either
// the old link or the new one, never none. The process id keeps the temporaries of separate
// processes apart.
bool replaceSymlink(const std::string& target, const std::string& linkPath, std::string* error)
{
    std::error_code ec;
    // symlink_status looks at the link itself, not at its target, so a dangling link still counts
    // as a link and is replaced. A missing path passes.
    const fs::file_status status = fs::symlink_status(linkPath, ec);
    if (fs::exists(status) && !fs::is_symlink(status)) {
        if (error)
            *error = linkPath + " exists and is not a symbolic link; it is left alone";
        return false;
    }
    const std::string temporary = linkPath + ".new" + std::to_string(::getpid());
    // A temporary left by an earlier failed run is removed first, since create_symlink fails on an
    // existing path.
    fs::remove(temporary, ec);
    fs::create_symlink(target, temporary, ec);
    if (!ec)
        fs::rename(temporary, linkPath, ec);
    // A failed create or rename removes the temporary before the failure is reported.
    if (ec) {
        fs::remove(temporary, ec);
        if (error)
            *error = "cannot link " + linkPath + " to " + target + ": " + ec.message();
        return false;
    }
    return true;
}

// m_devnum holds firstDevnum until the first plug.
FakeTree::FakeTree(FakeTreeOptions options)
    : m_options(std::move(options))
    , m_devnum(m_options.firstDevnum)
{
}

std::string FakeTree::devicePath() const
{
    return (fs::path(m_options.root) / "dev" / m_options.ttyName).string();
}

// False when the path is missing, is not a link, or cannot be removed.
bool removeSymlink(const std::string& linkPath)
{
    std::error_code ec;
    return fs::is_symlink(fs::symlink_status(linkPath, ec)) && fs::remove(linkPath, ec);
}

// Builds the folders, then the attribute files, then the class link, and stops at the first
// failure. Whatever was already built stays for the caller to remove.
bool addUsbSerialEntries(const std::string& sysroot, const UsbSerialEntry& entry, std::string* error)
{
    std::error_code ec;
    const fs::path sys(sysroot);
    const fs::path usb = sys / "devices/usb1" / entry.usb;
    const std::string interfaceFolder = entry.usb + ":1.0";
    const fs::path interface = usb / interfaceFolder;
    const fs::path classEntry = sys / "class/tty" / entry.tty;
    fs::create_directories(interface / "tty" / entry.tty, ec);
    if (!ec)
        fs::create_directories(classEntry, ec);
    if (ec) {
        if (error)
            *error = "cannot build the device entries under " + sysroot + ": " + ec.message();
        return false;
    }
    // For "1-1" this gives "1". With no '-', find returns npos, which wraps to 0 when one is
    // added, so the whole name is kept.
    const std::string devpath = entry.usb.substr(entry.usb.find('-') + 1);
    bool ok = writeText(usb / "idVendor", "0483", error) && writeText(usb / "idProduct", "5740", error) &&
              writeText(usb / "product", entry.product, error) && writeText(usb / "busnum", "1", error) &&
              writeText(usb / "devnum", std::to_string(entry.devnum), error) &&
              writeText(usb / "devpath", devpath, error);
    if (ok && !entry.interfaceText.empty())
        ok = writeText(interface / "interface", entry.interfaceText, error);
    // The relative target climbs three levels from SYS/class/tty/<tty> to SYS, then goes down to
    // the interface folder.
    if (ok)
        ok = replaceSymlink("../../../devices/usb1/" + entry.usb + "/" + interfaceFolder,
                            (classEntry / "device").string(), error);
    return ok;
}

// Errors are ignored, so a missing folder is no failure.
void removeUsbSerialEntries(const std::string& sysroot, const std::string& usb, const std::string& tty)
{
    std::error_code ec;
    fs::remove_all(fs::path(sysroot) / "class/tty" / tty, ec);
    fs::remove_all(fs::path(sysroot) / "devices/usb1" / usb, ec);
}

// A root that resolves to / is refused, since unplug would otherwise remove entries under the real
// /sys/class/tty and /dev.
bool FakeTree::plug(const std::string& ptyPath, std::string* error)
{
    std::error_code ec;
    if (fs::weakly_canonical(m_options.root, ec) == fs::path("/")) {
        if (error)
            *error = "the device tree needs a folder of its own, not /";
        return false;
    }
    // The number advances even when the plug fails. The first plug gets firstDevnum and the second
    // gets firstDevnum + 1.
    m_devnum = m_options.firstDevnum + m_plugs++;
    const fs::path root(m_options.root);
    fs::create_directories(root / "dev", ec);
    if (ec) {
        if (error)
            *error = "cannot build the device tree under " + m_options.root + ": " + ec.message();
        return false;
    }
    UsbSerialEntry entry;
    entry.tty = m_options.ttyName;
    entry.product = m_options.product;
    entry.interfaceText = m_options.interfaceText;
    entry.devnum = m_devnum;
    const bool ok = addUsbSerialEntries((root / "sys").string(), entry, error) &&
                    replaceSymlink(ptyPath, devicePath(), error);
    // unplug removes only the dev link and the fixed "1-1" and tty folders, which undoes a partial
    // plug.
    if (!ok)
        unplug();
    return ok;
}

void FakeTree::unplug()
{
    removeSymlink(devicePath());
    // "1-1" matches the default usb of the UsbSerialEntry that plug builds.
    removeUsbSerialEntries((fs::path(m_options.root) / "sys").string(), "1-1", m_options.ttyName);
}

} // namespace sim
