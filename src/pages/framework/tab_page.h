#pragma once

#include "link/dev_io.h"
#include "widgets/value_look.h"

#include <QString>
#include <QWidget>

#include <atomic>
#include <cstdint>

class qWebView;

// The root of every page and page container: a widget that carries what its tab or navigator button shows (title and
// icons) and the settings of its help pane, and a device listener that lets a page react to single frames without
// touching a widget on the listener thread.
//
// A frame is tested by acceptsDevEvent on the listener thread; an accepted one raises the refresh-pending flag and
// queues one refreshFromDevice on the GUI thread. Frames accepted while a refresh is queued are covered by it; the
// flag drops as the refresh starts, so a frame accepted during the refresh queues one more. What acceptsDevEvent
// copies for the refresh must be handed over under a lock (ListenerMailbox) or published by an atomic flag set after
// the copy (takePendingFlag).
//
// A page is a listener only when its container registers it; it leaves the link when destroyed.
class qTabPage : public QWidget, public opu::DevListener
{
    Q_OBJECT
public:
    explicit qTabPage(QWidget* parent = nullptr);
    ~qTabPage() override;

    virtual const QString& pageTitle() const { return title; }
    // Three resource texts (normal, hover, focused), or null for a page without icons.
    virtual const QString* pageIcons() const { return icons; }
    // GUI thread, after an accepted frame.
    virtual void refreshFromDevice() {}
    // Listener thread: does this frame (body from its length field) concern the page. Never touches a widget.
    virtual bool acceptsDevEvent(const std::uint8_t* body);
    virtual void enterPage() {}
    virtual void leavePage() {}

    void onEvent(DevEvent* event) override;

    bool isRefreshPending() const { return refreshPending.load(); }
    qWebView* helpPane() const { return helpView; }

signals:
    void devValueChanged();

private slots:
    void onUpdate();

protected:
    QString title;
    const QString* icons = nullptr;
    std::atomic<bool> refreshPending{false};
    qWebView* helpView = nullptr;
    QString docDir;
    QString language;
};

// Consumes a flag that acceptsDevEvent raised: true once when it was set (and clears it), false otherwise.
bool takePendingFlag(bool* flag);
bool takePendingFlag(std::atomic<bool>* flag);
