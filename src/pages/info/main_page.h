#pragma once

#include "pages/framework/page_template.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class GainsPanel;
class QLabel;
class QMenu;
class QSlider;
class SliderStyle;

namespace Ui {
class MainPage;
} // namespace Ui

// The summary page of the whole configuration, the page the user sees first: the settings of the other pages at a
// glance, five live receiver channels and the battery voltage (streamed on push channel 0 at frequency 12 while
// shown), the online-help link, the channel-map button, and the six flight gains, editable here, with the knob that
// scales each in flight. Its container relies on the title (the resource text "View"), the key "view" and the
// template's arguments. Entering reads nothing: the summary shows what the controller reports (all of it is read
// when the link comes up).
class qMainPage : public qPageTemplate
{
    Q_OBJECT
public:
    qMainPage(QWidget* parent, int helpPaneWidth, int flag, int id);
    ~qMainPage() override;

    QMenu* knobMenu() const;

public slots:
    void onPageTick() override;
    void onConnectionChanged(bool up);
    // Writes the six gains in one frame; refused while any of them has not been reported since the link came up.
    bool WriteGain();
    void onUpdateUI(int index) override;
    void onGetAddressResult(int status);

private:
    void showFailsafeText();
    void showChannelMonitor();
    void showBatteryVoltage();
    void showStickStates();
    void buildSummaryRows();

    struct SummaryRow
    {
        params::Param param;
        std::function<void(std::int64_t value)> show;
    };

    std::unique_ptr<Ui::MainPage> ui;
    GainsPanel* m_gains = nullptr;
    std::vector<SummaryRow> m_summaryRows;
    // The channel sliders, the style each was given and the centre state it was last drawn with.
    struct MonitorSlider
    {
        QSlider* slider = nullptr;
        const SliderStyle* style = nullptr;
        bool centeredShown = false;
    };
    std::array<MonitorSlider, 5> m_monitorSliders{};
    // The live readings the tick shows, and the value each text was last made from (none: to be made at the next).
    struct LiveReading
    {
        params::Param param;
        QSlider* slider = nullptr;
        QLabel* label = nullptr;
        std::optional<std::int64_t> shown{};
    };
    std::array<LiveReading, 5> m_channels{};
    LiveReading m_battery{};
};
