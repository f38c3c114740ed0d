/*
 * Builds the title bar's language button and menu from the language list and relates menu entries
 * to the stored language setting. fill runs once from the constructor and collects the checkable
 * actions. isKept, keptText and checkKept compare each action's short name, kept in whatsThis,
 * with the setting. remember writes a chosen action's language back and undoes the change when the
 * write fails.
 */
#include "app/language_menu.h"

#include "app/language_pack.h"
#include "core/global_cfg.h"
#include "core/settings_write.h"

#include <QAction>
#include <QActionGroup>
#include <QFile>
#include <QGridLayout>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QVariant>

#include <cstdio>

LanguageMenu::LanguageMenu(QWidget* menus)
{
    auto* grid = new QGridLayout(menus);
    grid->setContentsMargins(0, 4, 10, 0);
    grid->setSpacing(0);
    languageButton = new QPushButton(menus);
    languageButton->setFlat(true);
    languageButton->setFocusPolicy(Qt::NoFocus);
    languageButton->setStyleSheet(QStringLiteral("background:rgb(29,29,29);color:white;border:0px;"));
    grid->addWidget(languageButton, 0, 0);
    fill();
}

void LanguageMenu::fill()
{
    // The menu and the action group are children of the button, so they live as long as it does;
    // the group keeps one entry checked at a time.
    auto* menu = new QMenu(QStringLiteral("Language"), languageButton);
    menu->setStyleSheet(QStringLiteral("background:rgb(29,29,29);color:white"));
    auto* group = new QActionGroup(languageButton);
    std::vector<LanguageEntry> list;
    QString error;
    const LanguageListResult result = readLanguageList(languageListPath, list, &error);
    // A Missing list prints nothing. In that case, as after either error, no menu is set and the
    // button hides below.
    if (result == LanguageListResult::ParseError) {
        std::printf("Error:config file parse error,language set failed!\n");
        std::fflush(stdout);
    } else if (result == LanguageListResult::Unreadable) {
        std::printf("Error:Language config file could not be opened: %s: %s\n",
                    QFile::encodeName(languageListPath).constData(), error.toLocal8Bit().constData());
        std::fflush(stdout);
    } else if (result == LanguageListResult::Read) {
        for (const LanguageEntry& entry : list) {
            auto* action = new QAction(entry.menuText, menu);
            action->setCheckable(true);
            action->setWhatsThis(entry.shortName);
            action->setData(entry.file);
            menu->addAction(action);
            group->addAction(action);
            entries.push_back(action);
            if (entry.shortName == currentLanguageName) {
                action->setChecked(true);
                // English is named with a trailing space; any other menu text X becomes
                // "X(Language) ".
                languageButton->setText(entry.menuText == QLatin1String("English")
                                            ? entry.menuText + QLatin1Char(' ')
                                            : entry.menuText + QStringLiteral("(Language) "));
            }
        }
        languageButton->setMenu(menu);
    }
    if (entries.empty())
        languageButton->hide();
    else
        QObject::connect(languageButton, &QPushButton::clicked, languageButton, &QPushButton::showMenu);
}

bool LanguageMenu::isKept(const QAction& entry) const
{
    const QVariant stored = QSettings(QStringLiteral("ZUD"), GlobalCfg::instance()->settingsApp)
                                .value(QStringLiteral("language"));
    // With no setting stored, the kept entry is the one checked at start.
    if (!stored.isValid())
        return entry.whatsThis() == currentLanguageName;
    const int code = languageCode(QLocale(entry.whatsThis()));
    // English, the C locale and any language all match each other: a stored English code keeps an
    // en_GB entry, and a stored C code keeps en_US.
    return isEnglishLanguage(stored.toInt()) ? isEnglishLanguage(code) : code == stored.toInt();
}

QString LanguageMenu::keptText() const
{
    // The first matching entry wins.
    for (const QAction* action : entries) {
        if (isKept(*action))
            return action->text();
    }
    return QString();
}

void LanguageMenu::checkKept()
{
    for (QAction* action : entries)
        action->setChecked(isKept(*action));
}

bool LanguageMenu::remember(const QAction& entry)
{
    const QLocale locale(entry.whatsThis());
    const QString key = QStringLiteral("language");
    QSettings settings(QStringLiteral("ZUD"), GlobalCfg::instance()->settingsApp);
    const QVariant before = settings.value(key);
    const bool english = isEnglishLanguage(languageCode(locale));
    // Every English-like code is stored as QLocale::English, so the loader and isKept read one
    // value for all of them.
    settings.setValue(key, english ? int(QLocale::English) : languageCode(locale));
    const QByteArray file = QFile::encodeName(settings.fileName());
    switch (writeSettings(settings)) {
    case SettingsWrite::NotWritten:
        std::printf("Error:could not write the settings file %s, the language is not saved\n", file.constData());
        std::fflush(stdout);
        // QSettings keeps a change it could not write, for this process and for its next write of the file.
        if (before.isValid())
            settings.setValue(key, before);
        else
            settings.remove(key);
        return false;
    // A write that dropped unreadable lines still stored the choice, so it goes on to report
    // success.
    case SettingsWrite::WrittenOverDamage:
        std::printf("The settings file %s held lines that could not be read; it was written anew without them\n",
                    file.constData());
        break;
    case SettingsWrite::Written:
        break;
    }
    // The log names the language through QLocale, not through the menu text.
    if (english)
        std::printf("App set language :English \n");
    else
        std::printf("App set language : %s\n", QLocale::languageToString(locale.language()).toLocal8Bit().constData());
    std::fflush(stdout);
    return true;
}
