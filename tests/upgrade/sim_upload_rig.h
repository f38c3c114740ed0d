#pragma once

#include "link/device_finder.h"
#include "link/simple_dev_io.h"
#include "params/command_table.h"
#include "sim/simulator.h"
#include "tests/kit/local_web_service.h"
#include "tests/kit/prompt_recorder.h"
#include "tests/kit/stub_main_frame.h"
#include "ui/resources_table.h"
#include "upgrade/engine/dev_upgrade.h"
#include "upgrade/updater.h"
#include "upgrade/upgrade_page.h"
#include "web/login.h"
#include "web/web_client/data_uploader.h"

#include <QByteArray>
#include <QPushButton>
#include <QString>
#include <QTemporaryDir>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class qCmdManager;
class qConnector;
namespace opu {
class ConnectorLinkState;
} // namespace opu

// The program's upload path against the simulated controller: the real serial link on its pty, found by the device
// finder in the simulator's device tree (so a re-enumeration after an upload reaches the link as a port that went and
// came back), the connector and command manager, the web client logged in to the local web service, the upload engine,
// the upgrade page and the update dialog, which the stand-in main window runs when a page asks for it: shown, so the
// test clicks its buttons, or modally as the main window runs it.
class SimUploadRig
{
public:
    static constexpr int kWaitMs = 15000;

    class Frame : public testkit::StubMainFrame
    {
    public:
        bool firmwareUpdaterVisible() const override { return updater != nullptr && updater->isVisible(); }
        void runFirmwareUpdater(int moduleId) override;
        qLogin* loginDialog() const override { return login.get(); }
        // Made before start and logged in: the page's firmware checks go to the web service.
        std::unique_ptr<qLogin> login;
        qUpdater* updater = nullptr;
        // Set: the dialog runs modally as the main window runs it, and this runs inside its event loop each time it
        // opens for a module.
        std::function<void()> whileModal;
    };

    // Counts the ports the link opened and the module records that arrived, on the thread that delivers them.
    class LinkCounter : public opu::DevListener
    {
    public:
        void onEvent(DevEvent* event) override;
        std::atomic<int> opened{0};
        std::array<std::atomic<int>, 16> records{};
    };

    SimUploadRig();
    ~SimUploadRig();
    SimUploadRig(const SimUploadRig&) = delete;
    SimUploadRig& operator=(const SimUploadRig&) = delete;

    // The simulator runs from construction on, so commands given before start are in force when the program first
    // sees the device. Empty when the link came up through the finder; else what went wrong.
    QString start();
    std::string command(const std::string& line)
    {
        return simulator ? simulator->command(line) : "error: no simulator";
    }
    bool ok(const std::string& line) { return command(line).rfind("ok", 0) == 0; }

    // Serves the image as the module's newest firmware (version 2.3.0.0).
    void offer(int moduleId, const QByteArray& image);
    // Opens the dialog for the module as a page would and waits until its download was accepted.
    bool openAndDownload(int moduleId);
    bool downloaded();
    // Clicks Upgrade and confirms.
    void clickUpgrade();
    QPushButton* button(const char* name) const;
    QString status() const;

    // The simulator's side.
    std::vector<sim::UploadRecord> records();
    bool inLoader(int moduleId);
    // Ports opened so far, records a module sent so far, and whether the controller answers on the open port.
    int opens() const { return counter.opened.load(); }
    int recordsFrom(int moduleId) const { return counter.records.at(std::size_t(moduleId)).load(); }
    bool linkConnected() const;

    QString simulatorError;
    QTemporaryDir dir;
    opu::QCommandTable table;
    qResources resources;
    std::unique_ptr<sim::Simulator> simulator;
    opu::SimpleDevIo link;
    LinkCounter counter;
    std::unique_ptr<qConnector> connector;
    std::unique_ptr<opu::ConnectorLinkState> linkState;
    std::unique_ptr<qCmdManager> manager;
    std::unique_ptr<DeviceFinder> finder;
    testkit::LocalWebService web;
    std::unique_ptr<DataUploader> client;
    std::unique_ptr<opu::DevUpgrade> engine;
    testkit::PromptRecorder prompts;
    Frame frame;
    std::unique_ptr<qUpdater> dialog;
    // Entered once the link is up: its poll asks the modules for their records and stores each one that arrives.
    std::unique_ptr<qUpgradePage> page;
};

// 4099 bytes, the last block short, holding the sync word 55 AA 55 AA inside.
QByteArray syncWordImage();
