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

// Reads the list at path, with the reason in error when it cannot be opened or does not parse; the entries are read
// only when the root's "count" is above 0. An entry whose short name or file name holds "/", "\" or ".." is dropped:
// the list is replaceable and never names paths outside its folders.
LanguageListResult readLanguageList(const QString& path, std::vector<LanguageEntry>& entries, QString* error);

// A name from a replaceable file that may become part of a path: not empty, no "/", "\" or "..".
bool isSafeFileName(const QString& name);
