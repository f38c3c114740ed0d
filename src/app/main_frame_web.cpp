// The main window's glue to the web-service dialogs (login, software update, announcements), the language choice
// and the end of a disabled version.
#include "app/main_frame.h"

#include "core/app_model.h"
#include "core/prompt.h"
#include "ui/resources_table.h"
#include "web/login.h"
#include "web/newsletter.h"
#include "web/software_updater.h"
#include "web/web_client/data_uploader.h"

#include <QAction>

#include <cstdio>

namespace {

constexpr int kTipMs = 5000;
constexpr int kServerConfigRetries = 2;

} // namespace

void qMainFrame::OnLanguageItemChanged()
{
    const auto* action = qobject_cast<const QAction*>(sender());
    if (action == nullptr)
        return;
    // A choice the settings could not store still holds when the next start has that language anyway (the one they
    // already hold): it is answered as a stored one. Otherwise the warning names the language the next start has,
    // which is not always the one in use (chosen and stored before the settings became read-only).
    if (!LanguageMenu::remember(*action) && !languageMenu->isKept(*action)) {
        languageMenu->checkKept(); // the menu shows the language the next start has
        const QString kept = languageMenu->keptText();
        prompt::show(prompt::Icon::Warning, this, tr("Info"),
                     kept.isEmpty() ? tr("The language could not be saved: the next start keeps the current language.")
                                    : tr("The language could not be saved: the next start is in %1.").arg(kept),
                     {tr("Ok")});
        return;
    }
    prompt::show(prompt::Icon::Information, this, tr("Info"), tr("Please restart the application!"), {tr("Ok")});
}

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

void qMainFrame::showLogin()
{
    const DataUploader* web = DataUploader::instance();
    if (web != nullptr && web->hasServerConfig()) {
        login->showLoginDlg();
        return;
    }
    showTipText(resourceText(res::NetworkErrorText), 1, kTipMs);
}

void qMainFrame::showSoftwareUpdater()
{
    if (!softwareUpdater->isVisible())
        softwareUpdater->exec();
}

void qMainFrame::showTipText(const QString& text, int, int)
{
    emit signal_showTipText(text);
}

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
    if (newsWindow->isVisible())
        return;
    centerWidget(newsWindow);
    newsWindow->exec();
}

void qMainFrame::onSoftwareDisabled()
{
    qAppModel* model = qAppModel::instance();
    model->setSoftwareDisabled(model->value("software"), true);
    prompt::show(prompt::Icon::Information, this, tr("Warning"),
                 tr("Current version of application has been disabled,Please download the latest version!"),
                 {tr("Ok")});
    quitApplication(0);
}
