// veltro-soak: the program as start-up builds it, against the simulated controller on a pseudo-terminal and the local
// web service, driven for a given time (scripts/soak). Prints resident memory and CPU time; exits 1 when memory keeps
// growing, the link went down, a page change was refused or a write did not reach the controller.
#include "app/app_shell.h"
#include "app/demo/demo_session.h"
#include "app/demo/demo_web.h"
#include "core/app_model.h"
#include "link/connector.h"
#include "soak_driver.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    std::signal(SIGPIPE, SIG_IGN);
    const int seconds = argc == 2 ? std::atoi(argv[1]) : 0;
    if (seconds < 30) {
        std::fprintf(stderr, "Usage: veltro-soak SECONDS (30 or more)\n");
        return 2;
    }
    soak::SoakPlan plan;
    plan.seconds = seconds;
    // Long enough for a full cycle of the pages (caches filled, every page built its help once).
    plan.warmUpSeconds = std::min(60, seconds / 3);

    QApplication app(argc, argv);
    QTemporaryDir dir;
    // The simulator's record of every applied write is for tests; over a long run it would be the growth we look for.
    DemoOptions demo;
    demo.recordWrites = false;
    DemoSession session(demo);
    QString error;
    if (!dir.isValid() || !session.prepare(&error)) {
        std::fprintf(stderr, "veltro-soak: %s\n", qPrintable(error));
        return 2;
    }
    DemoWeb web;
    if (!web.startLocal()) {
        std::fprintf(stderr, "veltro-soak: the local web service cannot listen on 127.0.0.1\n");
        return 2;
    }
    ShellOptions options;
    options.lockPath = dir.filePath(QStringLiteral("lock"));
    options.beforeFinder = [url = web.configUrl().toString()] {
        qAppModel::instance()->value("request_xml_url") = url;
    };
    int code = 0;
    {
        AppShell shell(options);
        // Start-up may already open one while the splash waits for the link.
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [] { soak::closeModalWindows(); });
        closer.start(500);
        if (shell.start() != AppShell::kRun || !qConnector::instance()->isConnected()) {
            std::fprintf(stderr, "veltro-soak: the program did not start with the link up\n");
            return 1;
        }
        closer.stop();
        soak::SoakDriver driver(shell, session, plan);
        driver.start();
        code = QApplication::exec();
        shell.stop();
        std::printf("soak: %s\n", driver.failures().isEmpty() ? "PASS" : "FAIL");
    }
    return code;
}
