#pragma once

#include "link/dev_io.h"

#include <QDialog>

// The firmware update dialog. The main window owns it and adds it as a listener of the device link; its heartbeat
// refreshes the version display while the dialog is visible. This build has the window and the refresh; checking,
// downloading and uploading come with the firmware upgrade.
class qUpdater : public QDialog, public opu::DevListener
{
    Q_OBJECT
public:
    explicit qUpdater(QWidget* parent = nullptr);
    ~qUpdater() override;

    void onEvent(DevEvent* event) override;
    int refreshCount() const { return m_refreshes; }

    // The module whose firmware the dialog checks, downloads and uploads.
    void setUpgradeDeviceId(int moduleId) { m_deviceId = moduleId; }
    int upgradeDeviceId() const { return m_deviceId; }
    // Asks the dialog to refresh for the selected module (signal_EnterPage).
    void enterPage();

signals:
    void signal_EnterPage();

public slots:
    void refreshVersionInfo();

private:
    int m_refreshes = 0;
    int m_deviceId = 0;
};
