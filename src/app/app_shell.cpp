/*
 * Starts and stops the desktop application. start takes the single-instance lock, loads resources,
 * translations and style, and leaves early when another instance runs or the software is disabled.
 * Otherwise it wires the device link to its listeners, builds the main frame and its pages, starts
 * the device finder, and shows the frame once the splash is done. stop tears these down roughly in
 * reverse, stopping the link threads first, and runs at most once per start. runApplication ties
 * both to the Qt event loop.
 */
#include "app/app_shell.h"

#include "app/channel_map_seam.h"
#include "dialogs/channel_map_dlg.h"

#include "app/instance_lock.h"
#include "app/language_pack.h"
#include "app/main_frame.h"
#include "app/page_containers.h"
#include "app/shutdown.h"
#include "app/welcome.h"
#include "core/app_model.h"
#include "core/global_cfg.h"
#include "core/prompt.h"
#include "devtools/core/dev_tools_link.h"
#include "dialogs/config_mgr.h"
#include "link/connector.h"
#include "link/device_finder.h"
#include "link/frame_codec.h"
#include "link/simple_dev_io.h"
#include "params/command_manager.h"
#include "params/command_table.h"
#include "params/connector_link_state.h"
#include "ui/app_style.h"
#include "ui/html_helper.h"
#include "ui/main_window_ref.h"
#include "ui/message_box_prompt.h"
#include "ui/resources_table.h"
#include "upgrade/engine/dev_upgrade.h"
#include "web/web_client/data_uploader.h"
#include "web/web_client/doc_archive.h"
#include "widgets/page_button.h"

#include <QApplication>
#include <QIcon>
#include <QPixmapCache>
#include <QThread>

#include <cstdio>
#include <cstdlib>

namespace {

// A developer build would write the application model to "model.xml" here; this build has none.
void saveModelOnExit() {}

void registerExitHandlerOnce()
{
    // The static is initialized only once, so repeated starts register the exit handler a single
    // time.
    static const bool registered = std::atexit(saveModelOnExit) == 0;
    (void)registered;
}

} // namespace

AppShell::AppShell(ShellOptions options)
    : m_options(std::move(options))
{
}

AppShell::~AppShell()
{
    stop();
}

qPageTemplate* AppShell::container(int navigatorIndex) const
{
    // Null when there is no frame yet or the page is not a qPageTemplate.
    return m_mainFrame ? dynamic_cast<qPageTemplate*>(m_mainFrame->page(navigatorIndex)) : nullptr;
}

int AppShell::start()
{
    QApplication* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    qAppModel* model = qAppModel::instance();
    GlobalCfg* cfg = GlobalCfg::instance();
    // Set before any early return, so stop, which the destructor also calls, still releases what
    // was made.
    m_started = true;

    model->setAppState(qAppModel::Idle);
    m_lock = std::make_unique<InstanceLock>(m_options.lockPath.isEmpty() ? InstanceLock::defaultPath()
                                                                         : m_options.lockPath);
    // The check only records the result; the resources load first so that the refusal can be shown
    // in the program's own text.
    const bool alreadyRunning = !m_lock->acquire();

    m_resources = new qResources(app);
    m_web = new DataUploader(app);
    std::printf("Product:%s \n", cfg->series.toLocal8Bit().constData());
    std::fflush(stdout);
    applyApplicationStyle();

    loadLanguagePack(m_translator, m_qtTranslator);
    // Only a non-empty translator is recorded as installed; stop removes the translators only in
    // that case.
    m_translatorInstalled = !m_translator.isEmpty();
    m_resources->loadResources();
    m_resources->setDeveloperBuild(false);
    QApplication::setWindowIcon(QIcon(m_resources->text(res::AppIcon)));
    qConfigMgr::setStyleLookup([](int slot) { return resourceText(slot); });

    if (alreadyRunning) {
        std::printf("%s\n", m_resources->text(res::AlreadyRunningText).toLocal8Bit().constData());
        std::fflush(stdout);
        prompt::show(prompt::Icon::Information, nullptr, m_resources->text(res::AppTitle),
                     m_resources->text(res::AlreadyRunningText));
        // runApplication returns this code without entering the event loop.
        return 1;
    }
    // What an unpacking killed half-way left goes; an instance of another TMPDIR (another single-instance lock) may
    // be unpacking into the same folder, and its folder holds its own lock.
    if (m_lock->held())
        web::removeStaleStages(m_web->documentTarget());

    // Before any listener exists: each takes the current link when it is built.
    opu::SimpleDevIo* link = opu::SimpleDevIo::instance();
    opu::setCurrentDevIo(link);

    model->value("series") = cfg->series;
    model->value("software") = formatVersion(cfg->version);
    model->value("doc_version") = cfg->docVersion;
    // 0 is returned before any window exists; runApplication enters the event loop only for kRun.
    if (!model->isSoftwareEnabled())
        return 0;
    model->value("request_xml_url") = cfg->serverConfigUrl;

    m_splash = new qWelcome;
    m_splash->show();
    // Lets the splash paint before the slower construction below.
    QCoreApplication::processEvents();

    m_connector = new qConnector(app);
    // The connector's model and console: the developer tools' own, with the console's table left empty.
    opu::registerDevTools();
    m_helper = new qHtmlHelper(app);
    m_upgrade = new opu::DevUpgrade;
    m_table = new opu::QCommandTable(app);
    m_linkState = std::make_unique<opu::ConnectorLinkState>(m_connector, link);
    // Published globally; stop clears it before the object is destroyed.
    opu::setLinkState(m_linkState.get());
    m_manager = new qCmdManager(app);

    link->addListener(m_upgrade);
    link->addListener(m_connector);
    link->addListener(m_table);
    link->addListener(m_manager);

    // The frame checksum settings come from the configuration before the command table loads and
    // before the device finder starts.
    frameCrcSeed = cfg->crcSeed;
    frameCrcEnabled = cfg->checksumOn;
    m_table->loadConfig(QStringLiteral(":/Config/cmdTable.txt"));

    setChannelMapDialogFactory([](QWidget* parent) {
        auto* dialog = new ChannelMapDlg(parent);
        return ChannelMapDialogHooks{dialog, [dialog] { dialog->onDialogEnter(); },
                                     [dialog] { dialog->onDialogLeave(); }};
    });
    m_mainFrame = new qMainFrame;
    // The global copy is what the navigator notifier below reads.
    mainFrame = m_mainFrame;
    setMainWindowWidget(m_mainFrame);
    setNavigatorDisabledNotifier([] {
        if (mainFrame)
            mainFrame->notifyNavigatorDisabled();
    });
    // The pages are created without a parent; the frame owns those it is given. The status page is
    // never added, so stop deletes it separately.
    auto* basic = new qBasicPageBase(nullptr, 240, 0, PageId::BasicPageBase);
    basicPageBase = basic;
    auto* summary = new qMainPageBase(nullptr, 0, 0, PageId::MainPageBase);
    auto* advanced = new qAdvancedPageBase(nullptr, 240, 0, PageId::AdvancedPageBase);
    auto* info = new qInfoPageBase(nullptr, 0, 0, PageId::SinglePageBase);
    auto* upgrade = new qUpgradePageBase(nullptr, 0, 0, PageId::SinglePageBase);
    m_status = new qGlobalStatusBase(nullptr, 0, 0, PageId::SinglePageBase);

    m_mainFrame->setAttribute(Qt::WA_TranslucentBackground);
    m_mainFrame->addPage(summary);
    m_mainFrame->addPage(basic);
    m_mainFrame->addPage(advanced);
    m_mainFrame->addPage(upgrade);
    m_mainFrame->addPage(info);
    m_mainFrame->layoutNavigator();
    // Index 0 is summary, the first page added.
    m_mainFrame->focusPage(0);

    if (m_options.beforeFinder)
        m_options.beforeFinder();
    setCommDeviceListener(link);
    startDeviceFinder();

    // Waits only when asked to. Each pass handles events, then sleeps kSplashPumpMs; the wait ends
    // when the link connects or the splash is closed.
    while (m_options.waitForLink && !m_connector->isConnected() && m_splash->isVisible()) {
        QCoreApplication::processEvents();
        QThread::msleep(kSplashPumpMs);
    }
    m_mainFrame->show();
    m_splash->finish(m_mainFrame);
    // Closed for good: its pictures need not stay in memory while the program runs, nor those that start-up loaded
    // once and no widget holds (the pixmap cache keeps every picture loaded by file name until it is full).
    delete m_splash;
    m_splash = nullptr;
    QPixmapCache::clear();

    model->setAppState(qAppModel::Idle);
    registerExitHandlerOnce();
    return kRun;
}

void AppShell::stop()
{
    if (!m_started)
        return;
    // Cleared first, so a second call from the destructor returns at once.
    m_started = false;
    // The threads first, while every window and listener still exists.
    if (m_manager != nullptr)
        stopLinkThreads();
    setCommDeviceListener(nullptr);

    // Cleared before the frame it notifies is deleted.
    setNavigatorDisabledNotifier({});
    delete m_mainFrame; // with the containers added to it
    m_mainFrame = nullptr;
    delete m_status;
    m_status = nullptr;
    basicPageBase = nullptr;
    delete m_upgrade;
    m_upgrade = nullptr;
    delete m_splash;
    m_splash = nullptr;

    delete m_manager; // waits for its writer thread, already stopped
    m_manager = nullptr;
    opu::setLinkState(nullptr);
    m_linkState.reset();
    delete m_table;
    m_table = nullptr;
    delete m_helper;
    m_helper = nullptr;
    delete m_connector;
    m_connector = nullptr;
    delete m_web;
    m_web = nullptr;
    // Cleared before the resources are deleted.
    qConfigMgr::setStyleLookup({});
    delete m_resources;
    m_resources = nullptr;
    if (m_translatorInstalled) {
        QCoreApplication::removeTranslator(&m_translator);
        QCoreApplication::removeTranslator(&m_qtTranslator);
    }
    m_translatorInstalled = false;
    // Released last, once everything of this instance is gone.
    m_lock.reset();
}

int runApplication(int& argc, char** argv, const ShellOptions& options)
{
    QApplication app(argc, argv);
    // Installed before the shell starts, so the refusal prompt in start appears as a message box.
    prompt::setHandler(messageBoxPrompt);
    prompt::setNoticeHandler(messageBoxNotices());
    AppShell shell(options);
    const int code = shell.start();
    if (code != AppShell::kRun)
        return code;
    QApplication::exec();
    // Runs while the QApplication still exists; the destructor's later call then does nothing.
    shell.stop();
    return 0;
}
