#pragma once

#include "pages/framework/page_template.h"
#include "params/param_access.h"

#include <memory>

namespace Ui {
class qIOC;
} // namespace Ui

// The setup page of the intelligent orientation control: the switch, and the mode each position of the IOC receiver
// switch selects (position 0 always off). The mode boxes show the controller's modes only, and light the position the
// switch is in while IOC is on. While entered with IOC on, the page streams the IOC channel on push channel 0. Its
// container relies on the title, the key and the template's arguments.
class qIOC : public qPageTemplate
{
    Q_OBJECT
public:
    qIOC(QWidget* parent, int helpPaneWidth, int flag, int id);
    ~qIOC() override;

    bool iocIsEnabled() const { return iocEnabled; }

public slots:
    void onIocSwitchClicked(bool checked);
    void onPageTick() override;
    void onPageEnter() override;
    void onPageLeave() override;
    void onUpdateUI(int index) override;

private:
    void initModeCombos();
    void setIocEnabled(bool on);
    void setIocChannelSubscription(bool on);
    void updateIocIndicator(double value);

    std::unique_ptr<Ui::qIOC> ui;
    const params::Param m_switch;
    const params::Param m_channel;
    bool iocEnabled = false;
    // Between the page's own enter and leave: only then may a report start push channel 0, which the channel-map
    // dialog owns while it runs.
    bool m_entered = false;
};
