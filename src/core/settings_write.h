#pragma once

class QSettings;

// What became of a settings file's pending changes once written out.
enum class SettingsWrite {
    Written,
    // The file held lines QSettings could not read: it was written anew with the changes, without those lines.
    WrittenOverDamage,
    NotWritten,
};

// Writes the pending changes out now (call it with changes pending) and tells what happened. QSettings reports a
// damaged file as FormatError whether or not it then managed to write it, so the file itself is looked at: a
// successful write puts a new file in its place.
SettingsWrite writeSettings(QSettings& settings);

// Writes as writeSettings does and says on standard output what went wrong: "Error:could not write the settings file
// FILE: LOST" when the changes are not in the file (lost: what that costs, such as "the language is not saved"), or
// that a damaged file was written anew without its unreadable lines. True when the changes are in the file.
bool writeSettingsOrSay(QSettings& settings, const char* lost);
