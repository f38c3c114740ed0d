#pragma once

#include <string>

// Port names. A port is a path ("/dev/ttyACM0"); the device prefix "\\.\" in front of a bare name
// ("\\.\ttyACM0") stands for "/dev/".

inline constexpr wchar_t kDevicePrefix[] = L"\\\\.\\";

// The name the serial link remembers: a bare name gets the device prefix, a path or a prefixed name stays as it is.
std::wstring withDevicePrefix(const std::wstring& port);

// The file system path of a port name.
std::string serialDevicePath(const std::wstring& name);

// File names between wide strings and the file system's bytes.
std::string toNativePath(const std::wstring& path);
std::wstring fromNativePath(const std::string& path);
