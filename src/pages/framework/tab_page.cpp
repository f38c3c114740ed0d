#include "pages/framework/tab_page.h"

qTabPage::qTabPage(QWidget* parent)
    : QWidget(parent, Qt::WindowFlags())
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
