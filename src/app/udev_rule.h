#pragma once

#include <QString>
#include <QStringList>

// Where the controller's udev rule takes effect once installed: the folders udev reads rules from.
namespace udevrule {

inline constexpr const char* kFileName = "60-veltro.rules";

// The rule's path in each folder udev reads, first the one whose file of a name wins over the others: /etc, /run,
// /usr/local/lib, /usr/lib, /lib (root: another root for tests; the system's by default).
QStringList installedPaths(const QString& root = QString());
// Whether the rule takes effect from the paths, in that order: the first one that is a file decides. A link to
// /dev/null (udev's mask) or an empty file there leaves no rule in effect; a rule of that name further on is not read.
bool isInstalled(const QStringList& paths);

} // namespace udevrule
