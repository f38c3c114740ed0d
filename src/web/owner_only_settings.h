#pragma once

class QSettings;

// What became of the settings written by syncOwnerOnly.
enum class OwnerOnlySync {
    OwnerOnly,
    NotWritten,
    // Written, but the file could not be made owner-only.
    ReadableByOthers,
};

// Writes the settings out now into a file readable by its owner only (it holds a login), made so before the login
// reaches the disk; a write or mode change that failed is logged, and so is a damaged file written anew.
OwnerOnlySync syncOwnerOnly(QSettings& settings);
