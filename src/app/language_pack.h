#pragma once

#include "app/language_list.h"

#include <QString>

#include <vector>

class MarkupKeepingTranslator;
class QLocale;
class QTranslator;

// The language chosen at the last start ("en_US" until the loader runs) and the path of the language list.
extern QString currentLanguageName;
extern QString languageListPath;

// English, or no language at all (the C locale and "any language" count as English).
bool isEnglishLanguage(int code);

// The code stored under the setting "language" for a locale.
int languageCode(const QLocale& locale);

// Loads the translation of the language the settings name (the system's language on the first start) into translator
// (which leaves untranslated any text whose translation adds markup) and installs it; stays English when the language
// is English, the list is missing or unreadable, or the file is missing. With the program's translation it loads Qt's
// own (qtbase_<language>.qm from Qt's translations folder: the file dialogs' and the context menus' texts) into
// qtTranslator and installs it; without that file those texts stay English. The default locale (Qt's own words, numbers
// and dates, such as the file dialog's) follows the language loaded: the system's locale when it speaks that language,
// else the language's own. Prints what it did on standard output.
void loadLanguagePack(MarkupKeepingTranslator& translator, QTranslator& qtTranslator);
