/*
 * Runs the main window on a demo session that starts with statuses 2 and 13 on. It shoots every
 * navigator page, the basic container's receiver, frame, mounting and gain tabs, every advanced
 * tab, the windows over the main window, and the message window. Each shot focuses a page, pumps
 * events so the page can fill in, then grabs the whole window. The helper sets depend on the
 * window still being open, so they run before it closes.
 */
#include "gallery.h"

#include "app/app_shell.h"
#include "app/demo/demo_session.h"
#include "app/main_frame.h"
#include "app/message_win.h"
#include "pages/framework/page_template.h"

#include <QPixmap>
#include <QTemporaryDir>

#include <cstdio>

namespace gallery {

namespace {

bool save(QWidget* widget, const QString& path)
{
    return reportSaved(widget->grab().save(path), path);
}

} // namespace

bool shootMainWindow(const QString& out)
{
    QTemporaryDir scratch;

    DemoOptions demo;
    demo.startCommands = {"status 2 on", "status 13 on"};
    DemoSession session(demo);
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
    qMainFrame* window = shell.mainWindow();
    window->move(0, 0);
    pump(3500); // every parameter read, live values and the error list in

    bool ok = true;
    // The loop indexes these names by page, so the window must have at most five pages.
    static const char* const names[] = {"summary", "basic", "advanced", "upgrade", "info"};
    for (int i = 0; i < window->pageCount(); ++i) {
        window->focusPage(i);
        pump(400);
        ok &= save(window, out + QStringLiteral("/main-%1-%2.png").arg(i).arg(QLatin1String(names[i])));
    }
    window->focusPage(1);
    // Tab 2 of the basic container is the receiver tab, saved as main-1-basic-rc. The frame and
    // gain helpers then focus their own tabs, in the same window.
    if (qPageTemplate* basic = shell.container(1)) {
        basic->focusPage(2);
        pump(400);
        ok &= save(window, out + QStringLiteral("/main-1-basic-rc.png"));
        ok &= shootFrameAndMountingPages(window, basic, out);
        ok &= shootGainTabs(window, basic, out);
    }
    // The advanced tabs in their container's order.
    window->focusPage(2);
    if (qPageTemplate* advanced = shell.container(2)) {
        static const char* const tabs[] = {"motor", "failsafe", "ioc", "gimbal", "voltage", "limits", "gear"};
        for (int tab = 0; tab < advanced->pageCount(); ++tab) {
            // Tabs from index 7 on all save to main-2-advanced-more.png, so for tabs 7 and 8, the
            // picture of tab 8 is the one left.
            const char* name = tab < 7 ? tabs[tab] : "more";
            advanced->focusPage(tab);
            pump(600);
            ok &= save(window, out + QStringLiteral("/main-2-advanced-%1.png").arg(QLatin1String(name)));
        }
    }
    ok &= shootOverWindow(window, out);
    // The message window is grabbed by itself, not drawn over the main window.
    ok &= save(window->messageWindow(), out + QStringLiteral("/error-popup.png"));
    window->close();
    shell.stop();
    return ok;
}

} // namespace gallery
