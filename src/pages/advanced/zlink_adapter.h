#pragma once

#include "pages/framework/listener_mailbox.h"
#include "pages/framework/page_template.h"
#include "params/device_info.h"

#include <memory>

namespace Ui {
class qZLinkAdapter;
} // namespace Ui

// The page of the receiver bus adapter (module 15 on the controller's bus): the adapter function on or off, the
// adapter's loader, hardware id and firmware from its module-information replies, and its online firmware upgrade.
// No container builds it; one that does registers it as a listener of the device link.
//
// Threads: acceptsDevEvent runs on the listener thread and only posts the module records it parses to the mailbox;
// everything else runs on the GUI thread.
class qZLinkAdapter : public qPageTemplate
{
    Q_OBJECT
public:
    static constexpr int kAdapterModule = 15;
    // Ticks between two queries of the adapter's module information.
    static constexpr int kQueryEveryTicks = 15;

    qZLinkAdapter(QWidget* parent, int helpPaneWidth, int flag, int id);
    ~qZLinkAdapter() override;

    bool acceptsDevEvent(const std::uint8_t* body) override;
    void refreshFromDevice() override;
    void showAdapterVersions(const DeviceInfoRecord& record);

public slots:
    void onPageTick() override;
    void on_BTN_CHK_UPGRADE_clicked();

private:
    std::unique_ptr<Ui::qZLinkAdapter> ui;
    ListenerMailbox<DeviceInfoRecord> m_replies;
};
