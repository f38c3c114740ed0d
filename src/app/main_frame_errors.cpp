// The main window's error list and pop-up, its language menu, and its glue to the web-service dialogs.
#include "app/main_frame.h"

#include "core/app_model.h"
#include "web/data_uploader.h"
#include "core/global_cfg.h"
#include "app/language_pack.h"
#include "web/login.h"
#include "app/message_win.h"
#include "web/newsletter.h"
#include "core/prompt.h"
#include "ui/resources_table.h"
#include "web/software_updater.h"
#include "pages/framework/status_word.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTextStream>

#include <cstdio>

namespace {

constexpr int kTipMs = 5000;
// doAutoLogin asks for the server configuration again after a failure only while its counter is
// below this value. With 2, the first two failures each send a new request and the third logs
// offline.
constexpr int kServerConfigRetries = 2;

} // namespace

// Reads an error's help text: the first line becomes the title and the rest the body. It looks in
// the current language's folder first and falls back to en_US. It returns 0 only when a non-empty
// title was read and -1 otherwise. On a failed open, title and body are left untouched.
int qMainFrame::errorHelpFile(const QString& name, QString& title, QString& body) const
{
    // The names come from a replaceable status list: one that could leave the error folder names no file.
    if (!isSafeFileName(name))
        return -1;
    const QString appDir = QCoreApplication::applicationDirPath();
    QString path = appDir + QStringLiteral("/doc/") + language + QStringLiteral("/error/") + name +
                   QStringLiteral(".txt");
    if (!QFile::exists(path))
        path = appDir + QStringLiteral("/doc/en_US/error/") + name + QStringLiteral(".txt");
    QFile file(path);
    // The exists check is repeated because the en_US fallback path may be missing too.
    if (!file.exists() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    QTextStream in(&file);
    in.setEncoding(QStringConverter::System);
    title = in.readLine();
    body = in.readAll();
    // An empty first line counts as failure even when a body was read into the output.
    return title.isEmpty() ? -1 : 0;
}

// Rebuilds the HTML list from the cached status word, adding one paragraph for each set bit in
// errorNames order. Only set bits are numbered, so set bits at the second and fifth entries become
// items 1 and 2. It returns false, leaving the text empty, when no bit is set.
bool qMainFrame::buildErrorList()
{
    errorHtml.clear();
    bool any = false;
    int number = 1;
    const StatusWord word = StatusWord::fromCache();
    for (const auto& [bit, name] : errorNames) {
        if (!word.bit(bit))
            continue;
        any = true;
        QString title;
        QString body;
        errorHtml += QStringLiteral("<p><font color=red><b>") + QString::number(number) + QStringLiteral(".  ");
        if (errorHelpFile(name, title, body) == 0)
            errorHtml += title + QStringLiteral("</b></font>") + QStringLiteral("<br />&nbsp;&nbsp;&nbsp;&nbsp;") +
                         body + QStringLiteral("</p>");
        else
            errorHtml += tr("Error: ( %1 )").arg(bit) + QStringLiteral("</b></font>") + QStringLiteral("</p>");
        ++number;
    }
    return any;
}

// The text is refreshed even while the pop-up is open, and show is called only when it is hidden.
void qMainFrame::onShowErrorMessage()
{
    messageWin->setMessage(errorHtml);
    if (!messageWin->isVisible())
        messageWin->show();
}

void qMainFrame::onErrorButtonClicked()
{
    // The button opens the list as it is now, not as the pop-up last received it.
    messageWin->setMessage(errorHtml);
    // Records what the user was shown.
    shownErrorText = errorHtml;
    messageWin->show();
}

// Builds the menu from the language list. Each action carries the short name in whatsThis and the
// file in its data, and the action group keeps one checked. The button is hidden when no action
// results, as after a parse error or any result other than Read.
void qMainFrame::buildLanguageMenu()
{
    auto* menu = new QMenu(QStringLiteral("Language"), languageButton);
    menu->setStyleSheet(QStringLiteral("background:rgb(29,29,29);color:white"));
    languageGroup = new QActionGroup(languageButton);
    std::vector<LanguageEntry> entries;
    const LanguageListResult result = readLanguageList(languageListPath, entries, nullptr);
    if (result == LanguageListResult::ParseError) {
        std::printf("Error:config file parse error,language set failed!\n");
        std::fflush(stdout);
    } else if (result == LanguageListResult::Read) {
        for (const LanguageEntry& entry : entries) {
            auto* action = new QAction(entry.menuText, menu);
            action->setCheckable(true);
            action->setWhatsThis(entry.shortName);
            action->setData(entry.file);
            connect(action, &QAction::triggered, this, &qMainFrame::OnLanguageItemChanged);
            menu->addAction(action);
            languageGroup->addAction(action);
            languageActions.push_back(action);
            if (entry.shortName == currentLanguageName) {
                action->setChecked(true);
                // The entry matching the current language checks its action and labels the button.
                // English gets only a trailing space, and other languages get "(Language) "
                // appended.
                languageButton->setText(entry.menuText == QLatin1String("English")
                                            ? entry.menuText + QLatin1Char(' ')
                                            : entry.menuText + QStringLiteral("(Language) "));
            }
        }
        languageButton->setMenu(menu);
    }
    if (languageActions.empty())
        languageButton->hide();
    else
        connect(languageButton, &QPushButton::clicked, languageButton, &QPushButton::showMenu);
}

// Takes the locale from the triggering action's short name and stores it under "language". English
// is stored as the int value of QLocale::English and any other language as its languageCode.
// Nothing changes until a restart, as the prompt says. It returns at once when the sender is not
// an action.
void qMainFrame::OnLanguageItemChanged()
{
    const auto* action = qobject_cast<const QAction*>(sender());
    if (action == nullptr)
        return;
    const QLocale locale(action->whatsThis());
    QSettings settings(QStringLiteral("ZUD"), GlobalCfg::instance()->settingsApp);
    if (isEnglishLanguage(languageCode(locale))) {
        settings.setValue(QStringLiteral("language"), int(QLocale::English));
        std::printf("App set language :English \n");
    } else {
        settings.setValue(QStringLiteral("language"), languageCode(locale));
        std::printf("App set language : %s\n", QLocale::languageToString(locale.language()).toLocal8Bit().constData());
    }
    std::fflush(stdout);
    prompt::show(prompt::Icon::Information, this, tr("Info"), tr("Please restart the application!"), {tr("Ok")});
}

// A non-zero status means the server configuration request failed. The retry counter is never
// reset here, so the limit applies to the whole run. On success, auto-login runs only when not
// already logged in.
void qMainFrame::doAutoLogin(int status)
{
    DataUploader* web = DataUploader::instance();
    if (status != 0) {
        if (serverConfigRetries++ < kServerConfigRetries) {
            if (web)
                web->requestServerConfig();
        } else {
            std::printf("Cann't get Server config, offline...\n");
            std::fflush(stdout);
        }
        return;
    }
    if (!login->loginState())
        login->doAutoLogin(0);
}

// Without a server configuration the dialog is not shown. Resource text 177 appears as a tip
// instead, or an empty tip when no resource table exists.
void qMainFrame::showLogin()
{
    const DataUploader* web = DataUploader::instance();
    if (web != nullptr && web->hasServerConfig()) {
        login->showLoginDlg();
        return;
    }
    const qResources* resources = qResources::instance();
    showTipText(resources ? resources->text(177) : QString(), 1, kTipMs);
}

void qMainFrame::showSoftwareUpdater()
{
    // The visibility check keeps the modal exec from running again while the dialog is already
    // open.
    if (!softwareUpdater->isVisible())
        softwareUpdater->exec();
}

// Both int arguments are ignored; the text only goes out through the signal.
void qMainFrame::showTipText(const QString& text, int, int)
{
    emit signal_showTipText(text);
}

// Version 0 shows a "no newsletter" text, and any other version loads the url. The window pops up
// only for a version newer than the saved one, which is saved first. For example, with 3 saved,
// version 4 is saved and shown, and a second 4 is not shown.
void qMainFrame::onShowNewsLetter(QString url, int version)
{
    if (version == 0) {
        newsWindow->setHtml(tr("No newsletter!"));
        newsWindow->enableRefresh();
    } else {
        newsWindow->setUrl(url);
        newsWindow->enableRefresh();
    }
    if (newsWindow->savedNewsVersion() < version) {
        newsWindow->saveNewsVersion(version);
        onShowNewsLetter();
    }
}

void qMainFrame::onShowNewsLetter()
{
    // Returns while already open; otherwise centres the window and runs it modally.
    if (newsWindow->isVisible())
        return;
    centerWidget(newsWindow);
    newsWindow->exec();
}

// Marks the current software value as disabled, shows the warning, and quits once the prompt
// returns.
void qMainFrame::onSoftwareDisabled()
{
    qAppModel* model = qAppModel::instance();
    model->setSoftwareDisabled(model->value("software"), true);
    prompt::show(prompt::Icon::Information, this, tr("Warning"),
                 tr("Current version of application has been disabled,Please download the latest version!"),
                 {tr("Ok")});
    quitApplication(0);
}
