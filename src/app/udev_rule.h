#pragma once

#include <QString>
#include <QStringList>

// Where the controller's udev rule lies once installed: the folders the system's udev reads rules from, and this
// build's own install folder (the prefix it was configured with, and the one an installed program runs from).
namespace udevrule {

inline constexpr const char* kFileName = "60-veltro.rules";

QStringList installedPaths();
// Whether any of the paths is a file.
bool isInstalled(const QStringList& paths);

} // namespace udevrule
