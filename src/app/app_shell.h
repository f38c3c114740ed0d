#pragma once

#include "app/markup_keeping_translator.h"

#include <QString>
#include <QTranslator>

#include <functional>
#include <memory>

class InstanceLock;
class QApplication;
class qConnector;
class qCmdManager;
class qGlobalStatusBase;
class qHtmlHelper;
class qMainFrame;
class qPageTemplate;
class qResources;
class qWelcome;
class DataUploader;

namespace opu {
class ConnectorLinkState;
class DevUpgrade;
class QCommandTable;
} // namespace opu

// What differs between the program and the harnesses that run the same start-up (the demo launcher, the tests, the
// screenshots and the benchmark). The program itself uses the defaults.
struct ShellOptions
{
    QString lockPath;        // empty: the lock file in the system's temporary folder
    bool waitForLink = true; // the splash waits for the link (or the skip button)
    // Runs once every service exists, just before the device finder starts (a harness connects its probes here).
    std::function<void()> beforeFinder;
};

// The application's start-up and shutdown, around the event loop that the caller runs: the single-instance guard
// (once it holds, the folders of unpackings that never ended are removed), the resources and the language pack, the
// device link and the parameter service with their threads, the main window with its page containers, the device
// finder and the splash wait; then, after the loop, the threads stop in their order before any window or listener is
// destroyed.
class AppShell
{
public:
    static constexpr int kSplashPumpMs = 50;
    // start() answers this when the event loop should run.
    static constexpr int kRun = -1;

    explicit AppShell(ShellOptions options = {});
    ~AppShell(); // stop()
    AppShell(const AppShell&) = delete;
    AppShell& operator=(const AppShell&) = delete;

    // Needs the application object. Returns kRun, or the exit code when the program must end now (1: another
    // instance runs; 0: this software version is disabled).
    int start();
    // After the event loop; safe to call twice.
    void stop();

    qMainFrame* mainWindow() const { return m_mainFrame; }
    qWelcome* splash() const { return m_splash; }
    qPageTemplate* container(int navigatorIndex) const;
    qGlobalStatusBase* statusContainer() const { return m_status; }

private:
    ShellOptions m_options;
    std::unique_ptr<InstanceLock> m_lock;
    MarkupKeepingTranslator m_translator;
    QTranslator m_qtTranslator; // Qt's own texts (file dialogs, context menus)
    bool m_translatorInstalled = false;
    qResources* m_resources = nullptr;
    DataUploader* m_web = nullptr;
    qWelcome* m_splash = nullptr;
    qConnector* m_connector = nullptr;
    qHtmlHelper* m_helper = nullptr;
    opu::DevUpgrade* m_upgrade = nullptr;
    opu::QCommandTable* m_table = nullptr;
    std::unique_ptr<opu::ConnectorLinkState> m_linkState;
    qCmdManager* m_manager = nullptr;
    qMainFrame* m_mainFrame = nullptr;
    qGlobalStatusBase* m_status = nullptr;
    bool m_started = false;
};

// The program: the application object, start-up, the event loop and shutdown. Returns the process's exit code.
int runApplication(int& argc, char** argv, const ShellOptions& options = {});
