#pragma once

class QSettings;

// Writes the settings out now and makes the file readable by its owner only (it holds a login); false, with a log
// line, when the write or the mode change failed.
bool syncOwnerOnly(QSettings& settings);
