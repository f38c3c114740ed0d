#include "pages/framework/tab_page.h"

#include "link/console_log.h"
#include "link/frame_codec.h"
#include "ui/resources_table.h"

#include <QAbstractSpinBox>

#include <cstring>

namespace {
constexpr std::uint16_t kDeviceInfoReplyLength = 63;
constexpr int kDeviceRecordOffset = 27;
constexpr int kDeviceRecordSize = 32;
} // namespace

qTabPage::qTabPage(QWidget* parent) : QWidget(parent, Qt::WindowFlags())
{
    connect(this, &qTabPage::devValueChanged, this, &qTabPage::onUpdate, Qt::AutoConnection);
    title = tr("Default");
    setFocusPolicy(Qt::NoFocus);
}

qTabPage::~qTabPage()
{
    // Leave the link before the page's parts go, so no delivery reaches a half-destroyed page.
    if (opu::DevIo* link = io())
        link->removeListener(this);
}

bool qTabPage::acceptsDevEvent(const std::uint8_t*)
{
    return false;
}

void qTabPage::onEvent(DevEvent* event)
{
    if (event == nullptr || event->type != DevEventFrame || event->data == nullptr)
        return;
    if (!acceptsDevEvent(static_cast<const std::uint8_t*>(event->data)))
        return;
    // The refresh already queued (or running) covers this frame.
    if (refreshPending.exchange(true))
        return;
    emit devValueChanged();
}

void qTabPage::onUpdate()
{
    // Cleared before the refresh reads anything: a frame accepted while it runs queues one more refresh instead of
    // being left unshown.
    refreshPending.store(false);
    refreshFromDevice();
}

void setValueStyleSheet(QObject* object, int kind)
{
    auto* widget = qobject_cast<QWidget*>(object);
    const qResources* resources = qResources::instance();
    if (widget == nullptr || resources == nullptr || kind < 0 || kind > 2)
        return;
    widget->setStyleSheet(resources->text(97 + kind));
}

bool takePendingFlag(bool* flag)
{
    if (flag == nullptr || !*flag)
        return false;
    *flag = false;
    return true;
}

bool takePendingFlag(std::atomic<bool>* flag)
{
    return flag != nullptr && flag->exchange(false);
}

bool parseDeviceInfoReply(std::uint8_t* out, const std::uint8_t* body, std::uint16_t expectedId)
{
    if (out == nullptr || body == nullptr)
        return false;
    const std::uint16_t command = bodyCommand(body);
    if (command != expectedId)
        return false;
    const std::uint16_t length = bodyLength(body);
    if (length != kDeviceInfoReplyLength) {
        debugPrint(3, "Protocol", "Ack Len:%d,desire Len:%d ,ID = 0x%.4x", length, kDeviceInfoReplyLength, command);
        return false;
    }
    std::memcpy(out, body + kDeviceRecordOffset, kDeviceRecordSize);
    return true;
}
