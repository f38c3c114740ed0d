// veltro-demo: the application against the simulated controller (started here on a pseudo-terminal and found by the
// real device finder in a fake device tree), or against an existing port.
#include "app/app_shell.h"
#include "app/demo/demo_console.h"
#include "app/demo/demo_firmware.h"
#include "app/demo/demo_session.h"
#include "app/demo/demo_web.h"
#include "core/app_model.h"
#include "core/resident_memory.h"
#include "link/connector.h"
#include "ui/message_box_prompt.h"

#include <QApplication>
#include <QTimer>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// clang-format off
const char* const kUsage =
    "Usage: veltro-demo [options]\n"
    "Runs Veltro against the simulated T6 controller, or against an existing port.\n"
    "\n"
    "  --port PATH        use this port (e.g. /dev/ttyACM0 or a veltro-sim link) instead of the simulator\n"
    "  --log FILE         the simulator's frame log, one JSON line per frame\n"
    "  --no-pilot         nobody moves the transmitter's sticks\n"
    "  --exec COMMAND     a simulator command to run before it is plugged in (may be repeated),\n"
    "                     e.g. --exec \"status 2 on\" or --exec \"loader 1 on\"\n"
    "  --offline          no web service (the local one is started otherwise)\n"
    "  --web URL          use the web service whose configuration document is at URL\n"
    "  --lock PATH        the single-instance lock file (default: the one veltro uses)\n"
    "  --startup-report   print link-up, window-shown and ready (with the resident memory), then close\n"
    "  --help             this text\n"
    "\n"
    "Standard input takes the simulator's commands (\"help\" lists them); \"quit\" closes the window.\n";
// clang-format on

void say(const char* line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    std::signal(SIGPIPE, SIG_IGN);
    DemoOptions demo;
    ShellOptions shell;
    bool report = false;
    bool offline = false;
    QString webUrl;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg == "--port" && hasValue) {
            demo.port = QString::fromLocal8Bit(argv[++i]);
        } else if (arg == "--log" && hasValue) {
            demo.logPath = argv[++i];
        } else if (arg == "--exec" && hasValue) {
            demo.startCommands.emplace_back(argv[++i]);
        } else if (arg == "--lock" && hasValue) {
            shell.lockPath = QString::fromLocal8Bit(argv[++i]);
        } else if (arg == "--offline") {
            offline = true;
        } else if (arg == "--web" && hasValue) {
            webUrl = QString::fromLocal8Bit(argv[++i]);
        } else if (arg == "--no-pilot") {
            demo.pilot = false;
        } else if (arg == "--startup-report") {
            report = true;
        } else {
            std::fprintf(stderr, "veltro-demo: unknown or incomplete option '%s'\n\n%s", arg.c_str(), kUsage);
            return 2;
        }
    }

    QApplication app(argc, argv);
    prompt::setHandler(messageBoxPrompt);
    prompt::setNoticeHandler(messageBoxNotices());
    DemoSession session(demo);
    QString error;
    if (!session.prepare(&error)) {
        std::fprintf(stderr, "veltro-demo: %s\n", error.toLocal8Bit().constData());
        return 2;
    }
    DemoWeb web;
    if (!webUrl.isEmpty()) {
        web.useExisting(QUrl(webUrl));
    } else if (!offline && !web.startLocal()) {
        std::fprintf(stderr, "veltro-demo: the local web service cannot listen on 127.0.0.1\n");
        return 2;
    }
    if (web.localService() != nullptr && session.simulator() != nullptr)
        offerSimulatedFirmware(*session.simulator(), *web.localService());
    if (!web.configUrl().isEmpty()) {
        // Set once the shell has written the build's address, before the window first asks for it.
        shell.beforeFinder = [url = web.configUrl().toString()] {
            qAppModel::instance()->value("request_xml_url") = url;
        };
    }
    if (report) {
        // Reported from the thread that notices the link, the moment it does.
        shell.beforeFinder = [web = shell.beforeFinder] {
            if (web)
                web();
            qConnector* connector = qConnector::instance();
            QObject::connect(
                connector, &qConnector::connectionChanged, connector,
                [](bool up) {
                    if (up)
                        say("link-up");
                },
                Qt::DirectConnection);
        };
    }
    int code = 0;
    {
        // Listening before the start: a window the start-up runs modally (the login) must not hold back the commands.
        DemoConsole console(session);
        AppShell appShell(shell);
        code = appShell.start();
        if (code == AppShell::kRun && console.quitRequested()) {
            appShell.stop();
            code = 0;
        } else if (code == AppShell::kRun) {
            if (report) {
                say("window-shown");
                // Connected and settled: every parameter read, the heartbeat running.
                QTimer::singleShot(1500, [] {
                    std::printf("ready rss-kb %ld\n", residentKilobytes());
                    std::fflush(stdout);
                    // Every window: the sign-in dialog may be up by now, and its own loop would outlive the main
                    // window alone.
                    QApplication::closeAllWindows();
                });
            }
            QApplication::exec();
            appShell.stop();
            code = 0;
        }
    }
    return code;
}
