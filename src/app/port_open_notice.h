#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QWidget;
class qConnector;

// Tells the pilot why the controller's port cannot be opened and what to do about it, in a box that does not wait for
// an answer (prompt::notify): the box closes itself once the port opens, whoever mended the cause, or once the port is
// unplugged. The link tells a failure only when it lasts (see SimpleDevIo), so a port that udev gives the user a moment
// late raises no box.
class PortOpenNotice : public QObject
{
    Q_OBJECT
public:
    // ruleFiles: where the udev rule lies once installed (udevrule::installedPaths()); the remedy told depends on it.
    PortOpenNotice(QWidget* window, QStringList ruleFiles);

    // Follows the connector's failed, opened and unplugged ports (queued: they come from the link's threads).
    void watch(const qConnector* connector);

    // What the box says about a port refused with that error; empty for the errors that are not the pilot's to mend.
    static QString text(const QString& port, int error, bool ruleInstalled);
    bool isShown() const { return m_notice != 0; }

public slots:
    void portOpenFailed(const QString& port, int error);
    void portOpened();
    void portGone();

private:
    QWidget* m_window;
    QStringList m_ruleFiles;
    int m_notice = 0; // the box shown, or 0
};
