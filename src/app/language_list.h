#pragma once

#include <QString>

#include <vector>

// One language of the language list "config.xml".
struct LanguageEntry
{
    QString menuText;
    QString shortName; // a locale name such as zh_CN
    QString file;      // the translation file, relative to the folder "language"
};

enum class LanguageListResult {
    Missing,
    Unreadable, // there but cannot be opened (a folder, no permission)
    ParseError,
    Read
};

// The largest list read, and the most languages it may name (the shipped list is under 1 KiB and names two).
inline constexpr qint64 kMaxLanguageListBytes = 64 * 1024;
inline constexpr int kMaxLanguages = 64;

// Reads the list at path, with the reason in error when it cannot be opened or does not parse; the entries are read
// only when the root's "count" is above 0. An entry whose short name or file name holds "/", "\" or ".." is dropped:
// the list is replaceable and never names paths outside its folders. Only a regular file of at most
// kMaxLanguageListBytes, opened without following a symbolic link, is read (a link, a fifo or a device is
// Unreadable: core/contained_file.h); a list nested deeper than any real one (core/outside_xml.h) or naming more
// than kMaxLanguages languages is a ParseError.
LanguageListResult readLanguageList(const QString& path, std::vector<LanguageEntry>& entries, QString* error);

// A name from a replaceable file that may become part of a path: not empty, no "/", "\" or "..".
bool isSafeFileName(const QString& name);
