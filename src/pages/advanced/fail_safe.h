#pragma once

#include "pages/framework/page_template.h"
#include "params/param_access.h"

#include <memory>

namespace Ui {
class qFailSafe;
} // namespace Ui

// The setup page of the failsafe action (hover, go home, go home at the altitude in the box) and of the go-home
// switch, whose live position lights "Standby" or "Start" while the switch is on. The radios, the box and the switch
// follow what the controller reports, shown or hidden. While entered with the switch on, the page streams the switch
// channel on push channel 0. Its container relies on the title, the key and the template's arguments.
class qFailSafe : public qPageTemplate
{
    Q_OBJECT
public:
    qFailSafe(QWidget* parent, int helpPaneWidth, int flag, int id);
    ~qFailSafe() override;

    bool goHomeSwitchIsOn() const { return goHomeSwitchOn; }

public slots:
    void OnSwitchGohomeStatus(bool checked);
    void onPageTick() override;
    void onPageEnter() override;
    void onPageLeave() override;
    void onUpdateUI(int index) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum Option {
        Hover,
        GoHome,
        AltGoHome
    };

    void writeOption(Option option);
    void showReportedOption();
    void showPicture(const QString& path);
    void showGoHomeSwitchPosition(double value);
    void setGoHomeChannelStreaming(bool on);

    std::unique_ptr<Ui::qFailSafe> ui;
    const params::Param m_switch;
    const params::Param m_action;
    const params::Param m_method;
    const params::Param m_channel;
    bool goHomeSwitchOn = false;
    // Between the page's own enter and leave: only then may a report start push channel 0, which the channel-map
    // dialog owns while it runs.
    bool m_entered = false;
    QString currentOptionPicture; // of the option the controller last reported
};
