#include "gallery.h"
#include "remembered_login.h"

#include "app/app_shell.h"
#include "app/demo/demo_session.h"
#include "app/main_frame.h"
#include "core/app_model.h"
#include "sim/web/web_service.h"

#include <QApplication>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace gallery {

bool shootInfoLoggedIn(const QString& out)
{
    websim::WebService service;
    addMember(service);
    if (!service.listen(0)) {
        std::fprintf(stderr, "the local web service cannot listen on 127.0.0.1\n");
        return false;
    }

    QTemporaryDir scratch;
    DemoOptions demo;
    DemoSession session(demo);
    QString error;
    if (!session.prepare(&error)) {
        std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
        return false;
    }
    AppShell shell(loggedInShellOptions(service, scratch.filePath(QStringLiteral("lock"))));
    if (shell.start() != AppShell::kRun)
        return false;
    qMainFrame* window = shell.mainWindow();
    window->move(0, 0);
    window->activateWindow(); // the window asks for the service's configuration when first active
    window->focusPage(window->pageCount() - 1);
    // A prompt the service's answers raise (an announcement, an offer) would hold the run in its own loop.
    QTimer dismiss;
    QObject::connect(&dismiss, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    dismiss.start(200);
    pump(4000); // the service's configuration, the login and the software check in

    const QString path = out + QStringLiteral("/main-4-info-logged-in.png");
    const bool ok = reportSaved(window->grab().save(path), path);
    window->close();
    shell.stop();
    return ok;
}

} // namespace gallery
