/*
 * Turns the connector's port events into at most one warning box that does not wait for an answer.
 * portOpenFailed builds the text from the error number and from whether the udev rule is in
 * effect, then replaces any box already shown; portOpened and portGone close it. m_notice holds
 * the shown box's handle, or 0, and each slot takes it and zeroes it in one step before
 * dismissing. Events arrive only after watch has been called, and since they are queued every slot
 * runs on this object's thread.
 */
#include "app/port_open_notice.h"

#include "app/udev_rule.h"
#include "core/prompt.h"
#include "link/connector.h"

#include <QWidget>

#include <cerrno>
#include <utility>

// The window is the QObject parent, so the notice goes with it; a null window gives the box an
// empty title.
PortOpenNotice::PortOpenNotice(QWidget* window, QStringList ruleFiles)
    : QObject(window)
    , m_window(window)
    , m_ruleFiles(std::move(ruleFiles))
{
}

void PortOpenNotice::watch(const qConnector* connector)
{
    connect(connector, &qConnector::portOpenFailed, this, &PortOpenNotice::portOpenFailed, Qt::QueuedConnection);
    connect(connector, &qConnector::portOpened, this, &PortOpenNotice::portOpened, Qt::QueuedConnection);
    connect(connector, &qConnector::portGone, this, &PortOpenNotice::portGone, Qt::QueuedConnection);
}

QString PortOpenNotice::text(const QString& port, int error, bool ruleInstalled)
{
    // EACCES and EPERM are treated alike; whether the rule is in effect only changes the remedy,
    // from installing the rule to plugging in again.
    if ((error == EACCES || error == EPERM) && ruleInstalled)
        return tr("The controller's port %1 cannot be opened: no permission, although the udev rule is installed. "
                  "The port belongs to the session of another user logged in at this machine, or the controller was "
                  "plugged in before the rule was installed: plug it in again.")
            .arg(port);
    if (error == EACCES || error == EPERM)
        return tr("The controller's port %1 cannot be opened: no permission: install the udev rule, or join the "
                  "dialout group and log in again.")
            .arg(port);
    // With the rule in effect ModemManager keeps off a controller plugged in since.
    if (error == EBUSY && ruleInstalled)
        return tr("The controller's port %1 cannot be opened: in use by another program (for example ModemManager, "
                  "which the installed udev rule keeps off a controller plugged in after it). Close that program, or "
                  "plug the controller in again.")
            .arg(port);
    if (error == EBUSY)
        return tr("The controller's port %1 cannot be opened: in use by another program (for example ModemManager). "
                  "Close that program, or install the udev rule, which keeps ModemManager off the port.")
            .arg(port);
    // Any other error, ENOENT for example, gives empty text, so portOpenFailed shows nothing and
    // leaves a box already shown as it is.
    return {};
}

void PortOpenNotice::portOpenFailed(const QString& port, int error)
{
    // The rule files are checked on each failure, not once, so a rule installed while the program
    // runs changes the next message.
    const QString told = text(port, error, udevrule::isInstalled(m_ruleFiles));
    if (told.isEmpty())
        return;
    // One box at a time: a later failure (a new plug-in) replaces the earlier one.
    prompt::dismiss(std::exchange(m_notice, 0));
    // The earlier handle has been taken and m_notice zeroed before the new box is made.
    m_notice = prompt::notify(prompt::Icon::Warning, m_window, m_window ? m_window->windowTitle() : QString(), told);
}

void PortOpenNotice::portOpened()
{
    // Any box is closed whatever it said, because the port now opens.
    prompt::dismiss(std::exchange(m_notice, 0));
}

void PortOpenNotice::portGone()
{
    // What the box says is about a port that is no more.
    prompt::dismiss(std::exchange(m_notice, 0));
}
