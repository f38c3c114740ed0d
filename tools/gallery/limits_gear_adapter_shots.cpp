/*
 * Starts a fresh program shell on a demo session whose start commands hold the gear switch up,
 * enable the radius limit and gimbal output, and add an adapter module to the bus. It then shoots
 * three tabs of the advanced container in the main window, and the adapter page on its own. The
 * session, shell and scratch lock folder live only for this call.
 */
#include "gallery.h"

#include "app/app_shell.h"
#include "app/demo/demo_session.h"
#include "app/main_frame.h"
#include "link/dev_io.h"
#include "pages/advanced/zlink_adapter.h"
#include "pages/framework/page_template.h"

#include <QTemporaryDir>

#include <cstdio>

namespace gallery {

namespace {

// kAdvanced is the navigator's page index. The other three are tab indices in the advanced
// container and must follow its order as the main set names it: motor 0, failsafe 1, ioc 2, gimbal
// 3, voltage 4, limits 5, gear 6.
constexpr int kAdvanced = 2;
constexpr int kGimbalTab = 3;
constexpr int kLimitsTab = 5;
constexpr int kGearTab = 6;

} // namespace

bool shootLimitsGearAdapter(const QString& out)
{
    QTemporaryDir scratch;
    DemoOptions demo;
    // The gear switch held up, the gimbal output on (the main set shows it off), and the adapter on the bus.
    demo.startCommands = {
        "set g_real.input.channel[COMMAND_GEAR]_0 -9000", "set g_config.advanced_function.radius_limit_enabled_0 1",
        "set g_config.advanced_function.pantilt_enabled_0 1", "module 15 fw=1.4.0.0 loader=2.1.0.0 hw=ZLA01 sub=3",
        "set g_config.device.zlink_adapter_0 1"};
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
    pump(3500);

    bool ok = true;
    window->focusPage(kAdvanced);
    // A null container skips the three tab pictures, leaving ok true, and only the adapter picture
    // is written.
    if (qPageTemplate* advanced = shell.container(kAdvanced)) {
        for (const auto& [tab, name] :
             {std::pair{kGimbalTab, "gimbal-on"}, std::pair{kLimitsTab, "limits"}, std::pair{kGearTab, "gear"}}) {
            advanced->focusPage(tab);
            pump(600);
            ok &= reportSaved(window->grab().save(out + QStringLiteral("/advanced-%1.png").arg(QLatin1String(name))),
                              out + QStringLiteral("/advanced-%1.png").arg(QLatin1String(name)));
        }
    }

    // No container shows the adapter page: it is shot alone, a listener of the link as a container would make it.
    qZLinkAdapter adapter(nullptr, 0, 0, PageId::IntelligenceGear + 1);
    // With no current link, the adapter is still shown and shot, but it is not a listener of the
    // link.
    opu::DevIo* link = opu::currentDevIo();
    if (link != nullptr)
        link->addListener(&adapter);
    adapter.show();
    adapter.enterPage();
    pump(2500);
    const QString path = out + QStringLiteral("/adapter.png");
    ok &= reportSaved(adapter.grab().save(path), path);
    // leavePage and removeListener undo enterPage and addListener before the local adapter goes
    // out of scope, so the link does not keep listening to it.
    adapter.leavePage();
    if (link != nullptr)
        link->removeListener(&adapter);
    window->close();
    shell.stop();
    return ok;
}

} // namespace gallery
