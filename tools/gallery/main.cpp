// veltro-gallery: renders one set of pictures of the program to PNG files (scripts/screenshot), or sets the language
// the settings name for the sets that follow.
//
//   veltro-gallery main|page-template|dialogs|widgets|limits-gear-adapter|info-logged-in|updater-flow|devtools OUT_DIR
//   veltro-gallery language en|zh
#include "app/language_pack.h"
#include "app/markup_keeping_translator.h"
#include "core/global_cfg.h"
#include "gallery.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLocale>
#include <QSettings>
#include <QTranslator>

#include <cstdio>
#include <cstring>

namespace {

struct Set
{
    const char* name;
    bool (*shoot)(const QString& out);
    bool shell; // the set starts the program's shell, which loads the language pack itself
};

const Set kSets[] = {
    {"main", gallery::shootMainWindow, true},
    {"page-template", gallery::shootPageTemplate, false},
    {"dialogs", gallery::shootDialogs, false},
    {"widgets", gallery::shootWidgets, false},
    {"limits-gear-adapter", gallery::shootLimitsGearAdapter, true},
    {"devtools", gallery::shootDevTools, true},
    {"info-logged-in", gallery::shootInfoLoggedIn, true},
    {"updater-flow", gallery::shootUpdaterFlow, true},
};

} // namespace

namespace gallery {

bool reportSaved(bool ok, const QString& path)
{
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", path.toLocal8Bit().constData());
    return ok;
}

void pump(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

} // namespace gallery

namespace {

// Stores the language as the program's language menu does: Qt's code of it in the settings.
int setLanguage(const char* language)
{
    int code = -1;
    if (std::strcmp(language, "en") == 0)
        code = int(QLocale::English);
    else if (std::strcmp(language, "zh") == 0)
        code = int(QLocale::Chinese);
    if (code < 0) {
        std::fprintf(stderr, "unknown language '%s' (en or zh)\n", language);
        return 2;
    }
    QSettings settings(QStringLiteral("ZUD"), GlobalCfg::instance()->settingsApp);
    settings.setValue(QStringLiteral("language"), code);
    settings.sync();
    return settings.status() == QSettings::NoError ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "language") == 0)
        return setLanguage(argv[2]);
    MarkupKeepingTranslator translator;
    QTranslator qtTranslator;
    for (const Set& set : kSets) {
        if (argc == 3 && std::strcmp(argv[1], set.name) == 0) {
            // The language the settings name, as the program would show it.
            if (!set.shell)
                loadLanguagePack(translator, qtTranslator);
            const QString out = QString::fromLocal8Bit(argv[2]);
            QDir().mkpath(out);
            return set.shoot(out) ? 0 : 1;
        }
    }
    std::fprintf(
        stderr,
        "usage: %s main|page-template|dialogs|widgets|limits-gear-adapter|info-logged-in|updater-flow|devtools "
        "OUT_DIR\n       %s language en|zh\n",
        argv[0], argv[0]);
    return 2;
}
