#pragma once

#include "pages/framework/listener_mailbox.h"
#include "pages/framework/page_template.h"
#include "params/device_info.h"
#include "ui_internal_page.h"

#include <QByteArray>

#include <atomic>
#include <cstdint>

namespace opu {
class DevIo;
} // namespace opu
class qCommonConfigDlg;

// The engineering page: raw access to the link and the modules on the bus for development and the factory. It opens
// a port by name, sets the link's CRC seed, pings, enters upgrade or upgrades a module by device id, writes a module's
// hardware id, sends single table requests by index and shows each parameter reply's header and records in hex, and
// queries, loads and dumps the parameter table. Nothing in the program creates it; tests build it directly.
//
// Threads: acceptsDevEvent runs on the listener thread and only copies, by value, what the GUI thread shows (the hex
// texts as signal arguments, module records through a mailbox); every widget and GlobalCfg::crcSeed are touched on
// the GUI thread only.
class qInternalPage : public qPageTemplate
{
    Q_OBJECT
public:
    qInternalPage(QWidget* parent, int helpPaneWidth, int flag, int id);
    ~qInternalPage() override;

    void refreshFromDevice() override;
    bool acceptsDevEvent(const std::uint8_t* body) override;

    // ORs the eight byte groups' bit spin boxes into bytes[0..7].
    void collectBitBytes(std::uint8_t* bytes) const;

    Ui_qInternalPage ui;
    qCommonConfigDlg* commonConfigDlg = nullptr;

signals:
    void refreshHexOutput(const QByteArray& header, const QByteArray& body);

public slots:
    void onPageTick() override;
    void onPageEnter() override;
    void onPageLeave() override;
    void on_BTN_FACTORY_TEST_clicked();
    void on_BTN_TEST_clicked();
    void on_BTN_OPEN_clicked();
    void on_BTN_SET_CRC_clicked();
    void onWriteLedHWInfo();
    void onDumpButtonClicked();
    void changeConnection(bool connected);
    void on_pushButtonUpdate_clicked();
    void on_pushButtonTest_clicked();
    void onUpgradeButtonClicked();
    void on_BTN_QUERY_clicked();
    void on_BTN_QUERY_ALL_clicked();
    void on_BTN_REQUEST_clicked();
    void on_BTN_RESET_clicked();
    void on_BTN_RESET_ALL_clicked();
    void on_BTN_DUMP_clicked();
    void on_BTN_WRITE_clicked();
    void on_BTN_LOAD_CFG_clicked();
    void onRefreshHexOutput(const QByteArray& header, const QByteArray& body);
    void onQueryCommandFinished(int count);
    void on_checkBox_AUTO_clicked(bool checked);
    void on_BTN_COMMON_clicked();
    void on_checkBox_ShowId_clicked(bool checked);

private:
    void clearPanes();
    std::uint8_t deviceIdFrom(const QLineEdit* field) const;
    void startUpgrade(std::uint8_t deviceId);

    opu::DevIo* m_io;
    ListenerMailbox<DeviceInfoRecord> m_replies{8};
    DeviceInfoRecord m_deviceInfo;
    // The developer typed a device id since the last module reply: a reply must not change their choice.
    bool m_deviceIdEdited = false;
};

// The container of the engineering page, as a main-window page.
class qInternalPageBase : public qPageTemplate
{
    Q_OBJECT
public:
    qInternalPageBase(QWidget* parent, int helpPaneWidth, int flag, int id);

    void enterPage() override;
    void leavePage() override;

    qInternalPage* page = nullptr;
};
