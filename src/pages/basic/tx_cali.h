#pragma once

#include "pages/framework/page_template.h"
#include "params/param_access.h"

#include <array>
#include <memory>
#include <vector>

class QWidget;

namespace Ui {
class qTxCali;
} // namespace Ui

// The setup page of the receiver type and the control-mode switch. Its container relies on the title, the key and
// the template's arguments. While shown it streams the switch channel on push channel 0 (index slot 4) and lights
// the item of the column the switch stands in; PPM is written only after the pilot confirms the warning.
class qTxCali : public qPageTemplate
{
    Q_OBJECT
public:
    qTxCali(QWidget* parent, int helpPaneWidth, int flag, int id);
    ~qTxCali() override;

    // The column from top to bottom: gap, position 0, gap, position 1, gap, position 2, gap.
    const std::vector<QWidget*>& switchColumn() const { return m_column; }
    // The item of the column a switch value lights.
    static int columnItemOf(double switchValue);

public slots:
    void onPageTick() override;
    void onPageEnter() override;
    void onPageLeave() override;
    void onUpdateUI(int index) override;
    void onPpmPressed();
    void onNavigatorDisabled();
    void onShowTipText(QString text);
    void onConnectionChanged(bool connected);

private:
    void showModeSwitchPosition(double value);
    void showShownOnlyModes();
    void writePushChannel(bool on);

    std::unique_ptr<Ui::qTxCali> ui;
    std::vector<QWidget*> m_column;
    params::Param m_receiverType;
    params::Param m_switchChannel;
    // The modes of the two shown-only combos.
    std::array<params::Param, 2> m_shownOnlyModes;
};
