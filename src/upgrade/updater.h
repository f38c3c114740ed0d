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

public slots:
    void refreshVersionInfo();

private:
    int m_refreshes = 0;
};
