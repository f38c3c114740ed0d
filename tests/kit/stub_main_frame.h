#pragma once

#include "params/param_access.h"
#include "ui/main_frame_base.h"

#include <functional>
#include <vector>

namespace testkit {

// The main window as pages and the status list reach it, bound as mainFrame while it lives: it passes tips on as its
// interface says and does nothing else.
class StubMainFrame : public qMainFrameBase
{
public:
    StubMainFrame() { mainFrame = this; }
    ~StubMainFrame() override
    {
        if (mainFrame == this)
            mainFrame = nullptr;
    }

    void centerWidget(QWidget*) override {}
    // Runs where the channel-map dialog would.
    void showChannelMapDialog() override
    {
        ++channelMapRuns;
        if (onChannelMapDialog)
            onChannelMapDialog();
    }
    void showConfigManager(bool) override {}
    void showLogin() override {}
    void showSoftwareUpdater() override {}
    bool firmwareUpdaterVisible() const override { return firmwareUpdaterOpen; }
    void runFirmwareUpdater(int moduleId) override { firmwareUpdaterRuns.push_back(moduleId); }
    void checkFirmwareVersion() override {}
    void notifyNavigatorDisabled() override {}
    void showTipText(const QString& text, int, int) override { emit signal_showTipText(text); }
    void quitApplication(int) override {}
    void _loadAllParameters() override {}
    void restoreDefaultSettings() override { params::resetAllAndReadAll(); }
    void focusPage(int) override {}
    void onShowNewsLetter() override {}

    int channelMapRuns = 0;
    std::function<void()> onChannelMapDialog;
    bool firmwareUpdaterOpen = false;
    std::vector<int> firmwareUpdaterRuns;
};

} // namespace testkit
