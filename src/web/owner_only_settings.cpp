#include "web/owner_only_settings.h"

#include "link/console_log.h"

#include <QFile>
#include <QSettings>

bool syncOwnerOnly(QSettings& settings)
{
    settings.sync();
    if (settings.status() != QSettings::NoError) {
        debugPrint(3, "Login", "Could not write the settings file %s", qPrintable(settings.fileName()));
        return false;
    }
    // Every write replaces the file, so the mode is set again each time.
    if (!QFile::setPermissions(settings.fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        debugPrint(3, "Login", "Could not make the settings file %s owner-only", qPrintable(settings.fileName()));
        return false;
    }
    return true;
}
