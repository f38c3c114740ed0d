/*
 * Chooses the program's language at start from the stored setting, then installs its translation,
 * Qt's own catalogue and a matching default locale. loadLanguagePack sets currentLanguageName and
 * languageListPath, which the language menu reads later. The model's "language" value stays en_US
 * unless a pack is installed.
 */
#include "app/language_pack.h"

#include "app/markup_keeping_translator.h"
#include "core/app_dirs.h"
#include "core/app_model.h"
#include "core/global_cfg.h"
#include "core/settings_write.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QLocale>
#include <QSettings>
#include <QTranslator>

#include <cstdio>

QString currentLanguageName = QStringLiteral("en_US");
QString languageListPath;

namespace {

void say(const char* format, const QString& argument = QString())
{
    std::printf(format, argument.toLocal8Bit().constData());
    std::fflush(stdout);
}

// Qt's own texts in the language: they come from Qt's translations package, not from the program.
void loadQtCatalogue(QTranslator& qtTranslator, const QString& shortName)
{
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (qtTranslator.load(QStringLiteral("qtbase_") + shortName, folder)) {
        QCoreApplication::installTranslator(&qtTranslator);
        return;
    }
    say("Qt's own texts stay English: qtbase_%s.qm not found in ", shortName);
    say("%s\n", folder);
}

// The system's locale stays when it speaks the language (the C locale counts as English), so a pilot keeps the
// system's own format of that language.
void followLanguage(const QLocale& language)
{
    const QLocale system = QLocale::system();
    // Example: English on an en_GB system keeps en_GB, since only the language is compared; French
    // on an English system makes French the default.
    if (system.language() == language.language())
        return;
    if (language.language() == QLocale::English && system.language() == QLocale::C)
        return;
    QLocale::setDefault(language);
}

} // namespace

bool isEnglishLanguage(int code)
{
    return code == QLocale::English || code == QLocale::C || code == QLocale::AnyLanguage;
}

int languageCode(const QLocale& locale)
{
    return int(locale.language());
}

void loadLanguagePack(MarkupKeepingTranslator& translator, QTranslator& qtTranslator)
{
    qAppModel* model = qAppModel::instance();
    // Reset first, so every early return below leaves it at en_US.
    model->value("language") = QStringLiteral("en_US");
    QSettings settings(QStringLiteral("ZUD"), GlobalCfg::instance()->settingsApp);
    const QString appDir = appdirs::applicationFolder();
    languageListPath = appDir + QStringLiteral("/config.xml");

    if (!settings.contains(QStringLiteral("language"))) {
        const QLocale system = QLocale::system();
        // Takes the system's full name, such as de_DE, which the language menu compares with each
        // entry's short name.
        currentLanguageName = system.name();
        // Only the language code is stored, so an entry of any country of that language matches it
        // later.
        settings.setValue(QStringLiteral("language"), languageCode(system));
        say("Default language : %s\n", QLocale::languageToString(system.language()));
        // Unsaved, the choice is made again from the system at the next start, which is no loss beyond the line.
        writeSettingsOrSay(settings, "the language is not saved");
    }
    const int code = settings.value(QStringLiteral("language")).toInt();
    if (isEnglishLanguage(code)) {
        currentLanguageName = QStringLiteral("en_US"); // the program's own English, whatever the system's variant
        say("Language :English \n");
        followLanguage(QLocale(QLocale::English, QLocale::UnitedStates));
        return;
    }
    // On a first start currentLanguageName keeps the system's name here even though no pack loads.
    if (!QFile::exists(languageListPath)) {
        say("Error:Language config file not found!\n");
        return;
    }
    std::vector<LanguageEntry> entries;
    QString error;
    switch (readLanguageList(languageListPath, entries, &error)) {
    case LanguageListResult::ParseError:
        say("[language]config file parse error:%s\n", error);
        return;
    case LanguageListResult::Unreadable:
        say("Error:Language config file could not be opened: %s\n", languageListPath + QStringLiteral(": ") + error);
        return;
    case LanguageListResult::Missing:
    // Missing here means the list vanished after the check above; with no entries the loop finds
    // nothing and the program stays English.
    case LanguageListResult::Read:
        break;
    }
    for (const LanguageEntry& entry : entries) {
        const QLocale locale(entry.shortName);
        // The first entry of the stored language is taken; when none matches, the function returns
        // silently and the program stays English.
        if (int(locale.language()) != code)
            continue;
        // Set before the pack is tried, so a missing or damaged pack still marks this entry as the
        // current one in the menu.
        currentLanguageName = entry.shortName;
        const QString name = QLocale::languageToString(locale.language());
        const QString path = appDir + QStringLiteral("/language/") + entry.file;
        if (entry.file.isEmpty() || !QFile::exists(path)) {
            say("Error:Language pack \xe3\x80\x90%s\xe3\x80\x91not found!\n", name);
        } else if (!translator.load(path)) {
            say("Error:Language pack \xe3\x80\x90%s\xe3\x80\x91is damaged or unreadable!\n", name);
        } else {
            QCoreApplication::installTranslator(&translator);
            model->value("language") = currentLanguageName;
            say("App set language : %s\n", name);
            loadQtCatalogue(qtTranslator, entry.shortName);
            followLanguage(locale);
        }
        return;
    }
}
