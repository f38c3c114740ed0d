#pragma once

#include <QString>

#include <vector>

class QLocale;
class QTranslator;

// The language chosen at the last start ("en_US" until the loader runs) and the path of the language list.
extern QString currentLanguageName;
extern QString languageListPath;

// One language of the language list "config.xml".
struct LanguageEntry
{
    QString menuText;
    QString shortName; // a locale name such as zh_CN
    QString file;      // the translation file, relative to the folder "language"
};

enum class LanguageListResult { Missing, ParseError, Read };

// Reads the list at path; the entries are read only when the root's "count" is above 0. An entry whose short name or
// file name holds "/", "\" or ".." is dropped: the list is replaceable and never names paths outside its folders.
LanguageListResult readLanguageList(const QString& path, std::vector<LanguageEntry>& entries, QString* error);

// A name from a replaceable file that may become part of a path: not empty, no "/", "\" or "..".
bool isSafeFileName(const QString& name);

// English, or no language at all (the C locale and "any language" count as English).
bool isEnglishLanguage(int code);

// The code stored under the setting "language" for a locale.
int languageCode(const QLocale& locale);

// Loads the translation of the language the settings name (the system's language on the first start) into
// translator and installs it; stays English when the language is English, the list is missing or unreadable, or the
// file is missing. Prints what it did on standard output.
void loadLanguagePack(QTranslator& translator);
