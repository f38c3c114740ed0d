#pragma once

class QSettings;

// Writes the settings out now into a file readable by its owner only (it holds a login), made so before the login
// reaches the disk; false, with a log line, when the write or the mode change failed. A damaged file written anew is
// logged as such.
bool syncOwnerOnly(QSettings& settings);
