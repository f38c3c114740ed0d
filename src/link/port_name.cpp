/*
 * Converts between port names and file system paths: the device prefix stands for /dev/, and wide
 * strings pass to and from the file system's bytes through Qt's file name encoding.
 */
#include "link/port_name.h"

#include <QFile>
#include <QString>

std::wstring withDevicePrefix(const std::wstring& port)
{
    // The prefix or a slash anywhere in the name keeps it as given; "ttyACM0" becomes
    // "\\.\ttyACM0".
    if (port.find(kDevicePrefix) != std::wstring::npos || port.find(L'/') != std::wstring::npos)
        return port;
    return kDevicePrefix + port;
}

std::string serialDevicePath(const std::wstring& name)
{
    const std::wstring prefix(kDevicePrefix);
    // "\\.\ttyACM0" becomes "/dev/ttyACM0"; any other name is converted as it stands.
    if (name.compare(0, prefix.size(), prefix) == 0)
        return "/dev/" + toNativePath(name.substr(prefix.size()));
    return toNativePath(name);
}

std::string toNativePath(const std::wstring& path)
{
    return QFile::encodeName(QString::fromStdWString(path)).toStdString();
}

std::wstring fromNativePath(const std::string& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path)).toStdWString();
}
