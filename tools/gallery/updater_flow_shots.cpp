#include "gallery.h"
#include "remembered_login.h"

#include "app/app_shell.h"
#include "app/demo/demo_firmware.h"
#include "app/demo/demo_session.h"
#include "app/main_frame.h"
#include "core/app_model.h"
#include "core/prompt.h"
#include "link/connector.h"
#include "sim/web/generated_firmware.h"
#include "sim/web/web_service.h"
#include "upgrade/updater.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <vector>

namespace gallery {

namespace {

constexpr int kImu = 2;
constexpr int kLed = 4;
constexpr int kPmu = 7;
constexpr int kUpgradePage = 3;

// Pumps events until the condition holds; false after timeoutMs.
bool waitFor(const std::function<bool()>& condition, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

bool save(QWidget* widget, const QString& out, const QString& name)
{
    const QString path = out + QLatin1Char('/') + name + QStringLiteral(".png");
    return reportSaved(widget->grab().save(path), path);
}

// Steps run from a timer, so they go on inside the modal loops the program opens (the Tools page runs the update
// dialog by itself when a sensor's firmware is offered). Each step waits at least its pause, then for its condition,
// then acts; a step whose condition does not come within its time ends the run.
class Script : public QObject
{
public:
    struct Step
    {
        const char* what;
        int pauseMs;
        std::function<bool()> ready;
        std::function<void()> act;
        int timeoutMs = 20000;
    };

    explicit Script(std::vector<Step> steps)
        : m_steps(std::move(steps))
    {
        connect(&m_timer, &QTimer::timeout, this, &Script::tick);
        m_timer.start(20);
        m_since.start();
    }
    bool done() const { return m_index >= m_steps.size() || m_failed; }
    bool failed() const { return m_failed; }

private:
    void tick()
    {
        if (done() || m_acting)
            return;
        const Step& step = m_steps[m_index];
        if (m_since.elapsed() < step.pauseMs)
            return;
        if (step.ready && !step.ready()) {
            if (m_since.elapsed() > step.pauseMs + step.timeoutMs) {
                std::fprintf(stderr, "updater flow: %s did not happen\n", step.what);
                m_failed = true;
            }
            return;
        }
        std::fprintf(stderr, "updater flow: %s\n", step.what);
        m_acting = true;
        ++m_index;
        m_since.start();
        if (step.act)
            step.act();
        m_acting = false;
    }

    std::vector<Step> m_steps;
    std::size_t m_index = 0;
    QTimer m_timer;
    QElapsedTimer m_since;
    bool m_failed = false;
    bool m_acting = false;
};

} // namespace

// The update dialog and the Tools page as a pilot meets them in the demo: the main window on the simulated controller,
// logged in to the local web service that offers the simulated modules' firmware; each state reached through the
// dialog's own work (check, download, upload to the simulator's boot loader), the prompts answered here.
bool shootUpdaterFlow(const QString& out)
{
    websim::WebService service;
    addMember(service);
    service.setAnnouncement(QStringLiteral("1"), 0); // its window would hold the run in its own loop
    if (!service.listen(0)) {
        std::fprintf(stderr, "the local web service cannot listen on 127.0.0.1\n");
        return false;
    }
    QDir().mkpath(out + QStringLiteral("/dialogs"));
    QTemporaryDir scratch;
    DemoOptions demo;
    // An IMU firmware without the required third version byte locks the program on the Tools page.
    demo.startCommands = {"module 2 fw=1.2.10.7", "loader-delay 100"};
    DemoSession session(demo);
    QString error;
    if (!session.prepare(&error)) {
        std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
        return false;
    }
    offerSimulatedFirmware(*session.simulator(), service);
    // The IMU's offer is the one that lifts the lock.
    service.offerFirmwareImage(QStringLiteral("t6_imu"), QStringLiteral("1.3.11.7"),
                               websim::generatedFirmware(96 * 1024));
    session.command("upload-version 2 1.3.11.7");
    // Only the IMU's offer opens the dialog by itself; slow answers let the check and the download be seen.
    service.setFirmwareOffer(QStringLiteral("t6"), std::nullopt);
    service.setFirmwareOffer(QStringLiteral("t6_led"), std::nullopt);
    service.setAnswer(QStringLiteral("/firmware"), websim::Answer::Late, 1500);
    service.setAnswer(QStringLiteral("/download"), websim::Answer::Late, 1500);

    AppShell shell(loggedInShellOptions(service, scratch.filePath(QStringLiteral("lock"))));
    if (shell.start() != AppShell::kRun)
        return false;
    qMainFrame* window = shell.mainWindow();
    window->move(0, 0);
    window->activateWindow();
    qUpdater* updater = window->updaterDialog();

    bool ok = true;
    bool successShown = false;
    // Confirmations are taken; the upload's result is pictured while its box would be up.
    // The boxes' titles are the updater's, in the language shown.
    const auto titled = [](const prompt::Request& request, const char* title) {
        return request.title == qUpdater::tr(title) || request.title == QLatin1String(title);
    };
    prompt::setHandler([&](const prompt::Request& request) {
        if (titled(request, "Success") && !successShown) {
            successShown = true; // the IMU's; the LED's second upload ends the same way
            ok = save(updater, out, QStringLiteral("dialogs/firmware_updater_success")) && ok;
        } else if (titled(request, "Failure"))
            ok = save(updater, out, QStringLiteral("dialogs/firmware_updater_failure")) && ok;
        else if (!titled(request, "Warning"))
            return request.escapeButton >= 0 ? request.escapeButton : request.defaultButton;
        return 0;
    });

    QPushButton* upgrade = updater->findChild<QPushButton*>(QStringLiteral("buttonUpgrade"));
    QPushButton* refresh = updater->findChild<QPushButton*>(QStringLiteral("buttonRefresh"));
    QProgressBar* bar = updater->findChild<QProgressBar*>(QStringLiteral("progressBar"));
    const auto shot = [&](QWidget* widget, const char* name) { ok = save(widget, out, QLatin1String(name)) && ok; };
    const auto shown = [&](int module) { return updater->isVisible() && updater->upgradeDeviceId() == module; };
    // As the page opens it: modal, from the event loop.
    const auto open = [&](int module) {
        QTimer::singleShot(0, window, [window, module] { window->runFirmwareUpdater(module); });
    };
    const auto downloaded = [&] { return updater->downloadStatus() == qUpdater::Downloaded; };
    const auto linkUp = [] { return qConnector::instance() != nullptr && qConnector::instance()->isConnected(); };

    Script script({
        {"the IMU lock", 2500, linkUp,
         [&] {
             window->focusPage(kUpgradePage);
             window->notifyNavigatorDisabled(); // as when the pilot asks for another page
         }},
        {"the lock's tip", 300, nullptr, [&] { shot(window, "main-3-upgrade-must-upgrade"); }},
        // The page opens the dialog for the IMU once its check offers the firmware.
        {"the IMU dialog", 0, [&] { return shown(kImu); }, nullptr},
        {"the check", 300, nullptr, [&] { shot(updater, "dialogs/firmware_updater_checking"); }},
        {"the download", 0, [&] { return updater->downloadStatus() == qUpdater::Downloading; }, nullptr},
        {"the release notes", 700, nullptr, [&] { shot(updater, "dialogs/firmware_updater_downloading"); }},
        {"the IMU image", 0, downloaded,
         [&] {
             service.setAnswer(QStringLiteral("/firmware"), websim::Answer::Normal);
             service.setAnswer(QStringLiteral("/download"), websim::Answer::Normal);
         }},
        {"the offer", 300, nullptr,
         [&] {
             shot(updater, "dialogs/firmware_updater_downloaded");
             session.command("loader-fault delay data 200 600");
             upgrade->click();
         }},
        {"the upload's progress", 0, [&] { return bar->isVisible() && bar->maximum() == 100 && bar->value() >= 40; },
         [&] { shot(updater, "dialogs/firmware_updater_uploading"); }},
        {"the IMU upload's end", 0, [&] { return !updater->isVisible(); }, nullptr},
        // The port closes, the device comes back running the new IMU firmware: the lock is gone.
        {"the link back", 3000, linkUp, [&] { window->focusPage(kUpgradePage); }},
        {"the page after the upload", 2500, nullptr,
         [&] {
             shot(window, "main-3-upgrade-after-upload");
             service.setFirmwareOffer(QStringLiteral("t6_pmu"), std::nullopt);
             open(kPmu);
         }},
        {"the PMU check", 300,
         [&] { return shown(kPmu) && updater->pendingReply() == nullptr && refresh->isVisible(); },
         [&] {
             shot(updater, "dialogs/firmware_updater_up_to_date");
             updater->cmdExit();
             service.offerFirmwareImage(QStringLiteral("t6_led"), QStringLiteral("1.0.3.2"),
                                        websim::generatedFirmware(64 * 1024));
             session.command("loader-fault verify-mismatch");
             open(kLed);
         }},
        {"the LED image", 0, [&] { return shown(kLed) && downloaded(); }, [&] { upgrade->click(); }},
        {"the LED upload's end", 0, [&] { return !updater->isVisible(); },
         [&] { session.command("loader-fault off"); }},
        // The LED stays in its loader: the page opens the dialog for it again, and the second upload succeeds.
        {"the forced LED dialog", 0, [&] { return shown(kLed) && downloaded(); },
         [&] {
             shot(updater, "dialogs/firmware_updater_must_upgrade");
             upgrade->click();
         }},
        {"the second LED upload's end", 0, [&] { return !updater->isVisible(); }, nullptr},
        {"the link back after the LED", 3000, linkUp, nullptr},
    });
    ok = waitFor([&] { return script.done(); }, 120000) && !script.failed() && ok;

    std::fprintf(stderr, "updater flow: %s\n", ok ? "done" : "FAILED");
    prompt::setHandler({});
    window->close();
    shell.stop();
    return ok;
}

} // namespace gallery
