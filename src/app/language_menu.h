#pragma once

#include <QString>

#include <vector>

class QAction;
class QPushButton;
class QWidget;

// The language button of the title bar and its menu, one checkable entry per language of the language list, the
// current one checked and named on the button. Without a readable list the button hides.
class LanguageMenu
{
public:
    explicit LanguageMenu(QWidget* menus);

    QPushButton* button() const { return languageButton; }
    const std::vector<QAction*>& actions() const { return entries; }

    // Stores the language of a chosen entry for the next start; false, with a log line, when the settings file could
    // not be written, and then the setting is as it was: a later write of the file must not store the choice.
    static bool remember(const QAction& entry);
    // Checks the entry of the language the next start has, as the settings hold it (the language in use when they
    // hold none), after a choice that could not be stored.
    void checkKept();
    // Whether entry is of the language the next start has, as checkKept judges it.
    bool isKept(const QAction& entry) const;
    // The menu text of the language the next start has; empty when no entry is of it.
    QString keptText() const;

private:
    void fill();

    QPushButton* languageButton = nullptr;
    std::vector<QAction*> entries;
};
