#pragma once

#include "pages/framework/listener_mailbox.h"
#include "pages/framework/page_template.h"
#include "params/device_info.h"
#include "upgrade/device_info_dlg.h"
#include "upgrade/upgrade_page_model.h"

#include <QPointer>

#include <array>
#include <cstdint>
#include <memory>

class QLabel;
class QPushButton;
class QTimer;
struct FirmwareDataInfo;

namespace Ui {
class qUpgradePage;
} // namespace Ui

// The page behind "Tools". Device side (upgrade_page.cpp): it polls the bus modules for their module information,
// stores every record that reaches it in the value cache, keeps the (never shown) module table, asks the web service
// once per connection for each module's firmware, locks the navigator when the IMU or the Geomast must be upgraded
// and opens the firmware update dialog through the main window. What it knows and decides about the modules lies
// in its UpgradePageModel; the page asks, shows and opens. Tools (upgrade_page_tools.cpp): the connection
// diagram whose pictures open the module information dialog, the IMU's live sensor values and the configuration
// buttons.
//
// acceptsDevEvent runs on the listener thread and only posts the record to the mailbox, so every record reaches the
// GUI thread; everything else runs on the GUI thread.
class qUpgradePage : public qPageTemplate
{
    Q_OBJECT
public:
    // One bit per row of the module table.
    using ModuleRowMask = UpgradePageModel::ModuleRowMask;
    using enum UpgradePageModel::ModuleRowMask;

    qUpgradePage(QWidget* parent, int helpPaneWidth, int flag, int id);
    ~qUpgradePage() override;

    bool acceptsDevEvent(const std::uint8_t* body) override;
    void refreshFromDevice() override;

    const QString& mustUpgradeMessage() const { return mustUpgradeText; }
    // The texts of a module's table row (loader, hardware id, firmware), empty for a module without a row.
    QStringList moduleTexts(int moduleId) const;
    QString updateButtonText(int moduleId) const;
    bool moduleRowShown(int moduleId) const;
    // The module dialog of the connection diagram, built when first asked for: most sessions never open it, and its
    // backdrops are large pictures.
    DeviceInfoDlg* moduleDialog();
    const Ui::qUpgradePage& form() const { return *ui; }

    bool canUpgrade();
    void upgradeDevice(int moduleId);
    void showModuleRows(int mask, bool visible);
    void clearModuleRows(int mask);
    void checkMissingModules();
    void requestFirmwareCheck(int bit);
    int pendingFirmwareChecks();
    void addPendingFirmwareChecks(int mask);
    void clearPendingFirmwareChecks();

    static double vectorMagnitude(double x, double y, double z);

signals:
    void checkFirmwareUpdates(int mask);

public slots:
    void onPageTick() override;
    void onPageEnter() override;
    void onPageLeave() override;
    void onTimeout2();
    void onConnectionChanged(bool connected);
    void onLoginOK(int code);
    void onCheckFirmUpdates(int mask = 0);
    void onFirmwareCheckResult(FirmwareDataInfo& info);
    void onGetAddressResult(int) {}
    void onFwVersionCheck(int difference);
    void onDeviceUpgrade(int moduleId);
    void onNavigatorDisabled();
    void onShowTipText(QString text);
    void on_BTN_MC_clicked() { upgradeDevice(1); }
    void on_BTN_IMU_clicked() { upgradeDevice(2); }
    void on_BTN_GPS_clicked() { upgradeDevice(3); }
    void on_BTN_LED_clicked() { upgradeDevice(4); }
    void on_BTN_PMU_clicked() { upgradeDevice(7); }
    void on_BTN_RECEIVER_clicked() { upgradeDevice(9); }
    void on_BTN_NV08C_clicked() { upgradeDevice(10); }
    void on_BTN_GLONASS_clicked() { upgradeDevice(11); }
    // Tools.
    void onDeviceClicked();
    void onExportButtonClicked();
    void onImportButtonClicked();
    void onResetButtonClicked();
    void on_BTN_RESET_BLUETOOTH_INFO_clicked();
    void on_pushButtonChangeTab_clicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct ModuleRow
    {
        int bit = 0;
        QLabel* name = nullptr;
        QLabel* loader = nullptr;
        QLabel* hardwareId = nullptr;
        QLabel* firmware = nullptr;
        QPushButton* button = nullptr;
    };

    void showRecord(DeviceInfoRecord record);
    void showModuleInfo(int moduleId);
    void showMainControllerInfo();
    void showReceiverInfo();
    void checkMustUpgrade(int moduleId);
    QString mustUpgradeMessageOf(UpgradePageModel::MustUpgrade reason) const;
    const ModuleRow* rowOfModule(int moduleId) const;
    bool linkUp() const;
    bool refuseWithoutLink();

    // Tools.
    void setupConnectionDiagram();
    // The diagram's pictures take a megabyte or more: loaded when the page is first entered, not with the page.
    void loadDiagramPictures();
    void refreshConnectionDiagram();
    void emptyConnectionDiagram(bool linkUp);
    void refreshSensors();
    void setSensorPush(bool on);
    void disableSensorEdits();

    std::unique_ptr<Ui::qUpgradePage> ui;
    std::array<ModuleRow, 8> rows{};
    UpgradePageModel modules;
    // Owned by the main window; the page deletes it only when there is none.
    QPointer<DeviceInfoDlg> deviceInfoDlg;
    std::array<QPushButton*, 5> diagramButtons{};
    ListenerMailbox<DeviceInfoRecord> replies;
    QString mustUpgradeText;
    QTimer* pollTimer = nullptr;
    // The page was entered and not left since; an upgrade leaves and re-enters only such a page.
    bool entered = false;
    bool diagramPicturesLoaded = false;
};
