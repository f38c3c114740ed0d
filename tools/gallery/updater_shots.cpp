#include "tools/gallery/gallery.h"
#include "upgrade/debug_mode_check_dlg.h"
#include "upgrade/updater.h"
#include "web/remote_web_view.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

namespace gallery {

namespace {

template <class W>
W* part(QWidget* dialog, const char* name)
{
    return dialog->findChild<W*>(QLatin1String(name));
}

} // namespace

// The firmware update dialog in the states a pilot meets, filled by hand (no web service or upload here), and the
// debug-firmware prompt.
bool shootFirmwareUpdater(const QString& out)
{
    bool ok = true;
    qUpdater updater;
    part<QLabel>(&updater, "label_product")->setText(QStringLiteral("GPS"));
    part<QLabel>(&updater, "label_version_cur")->setText(QStringLiteral("2.1"));
    part<QProgressBar>(&updater, "progressBar")->hide();
    part<qRemoteWebView>(&updater, "webView")
        ->setHtml(QStringLiteral("Checking for GPS firmware updates, please wait..."));
    updater.show();
    ok = saveOnBackdrop(&updater, out, QStringLiteral("firmware_updater_checking")) && ok;

    part<QLabel>(&updater, "label_4")->show();
    part<QLabel>(&updater, "label_version_new")->setText(QStringLiteral("2.3"));
    part<qRemoteWebView>(&updater, "webView")
        ->setHtml(QStringLiteral("<h3>GPS firmware 2.3</h3><ul><li>Faster first fix.</li><li>Steadier heading near "
                                 "power lines.</li></ul>"));
    updater.refreshStatusInfo(QStringLiteral("Download successfully!"), 2);
    part<QPushButton>(&updater, "buttonRefresh")->show();
    part<QPushButton>(&updater, "buttonUpgrade")->setEnabled(true);
    ok = saveOnBackdrop(&updater, out, QStringLiteral("firmware_updater_downloaded")) && ok;

    part<QPushButton>(&updater, "buttonRefresh")->hide();
    part<QPushButton>(&updater, "buttonUpgrade")->setEnabled(false);
    part<QPushButton>(&updater, "buttonExit")->setEnabled(false);
    auto* bar = part<QProgressBar>(&updater, "progressBar");
    bar->setRange(0, 100);
    bar->setValue(45);
    bar->show();
    updater.refreshStatusInfo(QStringLiteral("Upgrading ,please wait..."));
    ok = saveOnBackdrop(&updater, out, QStringLiteral("firmware_updater_uploading")) && ok;

    bar->hide();
    updater.refreshStatusInfo(QStringLiteral("Upgrade failure! Please power cycle device and try again!"), 1);
    auto* result = part<QLabel>(&updater, "label_Result");
    result->setPixmap(QPixmap(QStringLiteral(":/Utility/res/failure.png")));
    result->show();
    part<QPushButton>(&updater, "buttonExit")->setEnabled(true);
    ok = saveOnBackdrop(&updater, out, QStringLiteral("firmware_updater_failure")) && ok;
    updater.hide();

    qDebugModeCheckDlg prompt;
    part<QLineEdit>(&prompt, "lineEditUsername")->setText(QStringLiteral("developer"));
    part<QLabel>(&prompt, "label_tips")->setText(QStringLiteral("Password can not be null"));
    prompt.show();
    ok = saveOnBackdrop(&prompt, out, QStringLiteral("debug_firmware_prompt")) && ok;
    prompt.hide();
    return ok;
}

} // namespace gallery
