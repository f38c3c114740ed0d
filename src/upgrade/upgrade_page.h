#pragma once

#include "pages/framework/listener_mailbox.h"
#include "pages/framework/page_template.h"
#include "params/device_info.h"

#include <vector>

class QGroupBox;

// The page behind "Tools": it takes the module-information replies of the bus (its container registers it as a
// listener), stores each module record in the value cache, shows the modules' loader, hardware id and firmware
// versions, and asks the main window for the firmware version check once the main controller's record arrived after
// the link came up. While it is shown, the main window's tips and the navigator lock's message appear on its tip
// label.
class qUpgradePage : public qPageTemplate
{
    Q_OBJECT
public:
    qUpgradePage(QWidget* parent, int helpPaneWidth, int flag, int id);

    bool acceptsDevEvent(const std::uint8_t* body) override;
    void refreshFromDevice() override;

    const QString& mustUpgradeMessage() const { return mustUpgradeText; }
    // The texts of a module's row (loader, hardware id, firmware), empty for a module without a row.
    QStringList moduleTexts(int moduleId) const;

public slots:
    void onPageTick() override;
    void onPageEnter() override;
    void onPageLeave() override;
    void onConnectionChanged(bool connected);
    void onFwVersionCheck(int difference);
    void onNavigatorDisabled();
    void onShowTipText(QString text);

private:
    struct ModuleRow
    {
        int moduleId = 0;
        QLabel* name = nullptr;
        QLabel* loader = nullptr;
        QLabel* hardwareId = nullptr;
        QLabel* firmware = nullptr;
    };

    void buildForm();
    void showRecord(DeviceInfoRecord record);
    void clearRow(ModuleRow& row);
    ModuleRow* rowOf(int moduleId);
    const ModuleRow* rowOf(int moduleId) const;

    ListenerMailbox<DeviceInfoRecord> replies;
    bool fwCheckDone = false;
    QString mustUpgradeText;
    QGroupBox* groupBox_modules = nullptr;
    QLabel* label_tip = nullptr;
    std::vector<ModuleRow> rows;
    bool mainSignalsConnected = false;
};
