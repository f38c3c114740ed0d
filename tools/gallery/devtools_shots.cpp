/*
 * Photographs the developer tools against a live simulated controller. A DemoSession supplies the
 * device and an AppShell with its window hidden opens the link. The engineering page, its table
 * dialog and a log window are then attached to that link as listeners and grabbed to PNGs. Both
 * listeners are removed before returning, since the page and the log listener are stack objects
 * that end with the function.
 */
#include "gallery.h"

#include "app/app_shell.h"
#include "app/demo/demo_session.h"
#include "app/main_frame.h"
#include "devtools/common_config_dlg.h"
#include "devtools/core/log_frame_listener.h"
#include "devtools/internal_page.h"
#include "devtools/log_text_window.h"
#include "link/dev_io.h"

#include <QTemporaryDir>

#include <cstdio>

namespace gallery {

namespace {

bool saveWidget(QWidget* widget, const QString& out, const QString& name)
{
    const QString path = out + QLatin1Char('/') + name + QStringLiteral(".png");
    return reportSaved(widget->grab().save(path), path);
}

} // namespace

// The developer tools on the simulated controller: nothing in the program shows them, so they are built here as a
// test builds them, listeners of the shell's link.
bool shootDevTools(const QString& out)
{
    // The shell's lock file is placed in this temporary folder, so it is removed with the folder
    // on return.
    QTemporaryDir scratch;
    DemoSession session(DemoOptions{});
    QString error;
    if (!session.prepare(&error)) {
        std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
        return false;
    }
    ShellOptions options;
    options.lockPath = scratch.filePath(QStringLiteral("lock"));
    AppShell shell(options);
    if (shell.start() != AppShell::kRun)
        return false;
    shell.mainWindow()->hide();
    // The 3.5 s wait gives the shell time to open its link; if there is still no link, the
    // function returns false.
    pump(3500);
    opu::DevIo* link = opu::currentDevIo();
    if (link == nullptr)
        return false;

    bool ok = true;
    qInternalPage page(nullptr, 0, 1, 28);
    link->addListener(&page);
    page.resize(900, 620);
    page.show();
    // Queries device ID 1 and waits 1.5 s for replies, then saves one PNG per tab, numbered from
    // 1.
    page.ui.lineEdit_ID->setText(QStringLiteral("1"));
    page.on_BTN_QUERY_clicked();
    pump(1500);
    for (int tab = 0; tab < page.ui.tabWidget_2->count(); ++tab) {
        page.ui.tabWidget_2->setCurrentIndex(tab);
        pump(300);
        // saveWidget comes first in the expression, so it still runs for every tab after an
        // earlier failure.
        ok = saveWidget(&page, out, QStringLiteral("engineering_page_%1").arg(tab + 1)) && ok;
    }

    qCommonConfigDlg* table = page.commonConfigDlg;
    table->resize(760, 620);
    table->show();
    // The read-all request gets 3 s to fill the table before it is grabbed.
    table->onReadAllClicked();
    pump(3000);
    ok = saveWidget(table, out, QStringLiteral("table_dialog")) && ok;
    table->hide();

    // The listener builds its windows with makeShown. The three session commands all carry 3,
    // which is the number later passed to window().
    LogFrameListener logs(LogTextWindow::makeShown);
    logs.setEnabled(true);
    link->addListener(&logs);
    for (const char* line : {"log 3 IMU warm-up done", "log 3 GPS fix: 3D, 12 satellites", "log 3 motors armed"}) {
        session.command(line);
        pump(300);
    }
    pump(1000);
    auto* window = dynamic_cast<LogTextWindow*>(logs.window(3));
    if (window != nullptr) {
        window->resize(560, 260);
        pump(200);
        ok = saveWidget(window, out, QStringLiteral("log_window")) && ok;
    } else {
        // With no window, the failure is still reported under the expected file name.
        ok = reportSaved(false, out + QStringLiteral("/log_window.png"));
    }
    link->removeListener(&logs);
    link->removeListener(&page);
    return ok;
}

} // namespace gallery
