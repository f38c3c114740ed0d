#pragma once

#include <QString>
#include <QWidget>

#include <map>

class qLogin;
class qSoftwareUpdater;

// The main window as the pages, dialogs and status list reach it: the services they call and the signals they
// connect while entered. The application shell's window implements it; mainFrame is null until it exists.
class qMainFrameBase : public QWidget
{
    Q_OBJECT
public:
    explicit qMainFrameBase(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags())
        : QWidget(parent, flags)
    {
    }

    // Moves w so that it is centred on the window.
    virtual void centerWidget(QWidget* w) = 0;
    // Runs the channel map dialog while the link is up; otherwise says that the controller is not connected.
    virtual void showChannelMapDialog() = 0;
    virtual void showConfigManager(bool exportMode) = 0;
    virtual void showLogin() = 0;
    virtual void showSoftwareUpdater() = 0;
    // Whether the firmware update dialog is open.
    virtual bool firmwareUpdaterVisible() const = 0;
    // Runs the firmware update dialog modally for the module with that id.
    virtual void runFirmwareUpdater(int moduleId) = 0;
    // Compares the main controller's firmware with this program and emits fwVersionCheck with the difference.
    virtual void checkFirmwareVersion() = 0;
    // A navigator press refused by the lock: emits s_navigator_disabled.
    virtual void notifyNavigatorDisabled() = 0;
    // Emits signal_showTipText; the numbers are not used.
    virtual void showTipText(const QString& text, int, int) = 0;
    // Ends the run with exit code 0, threads stopped in order.
    virtual void quitApplication(int) = 0;
    // Reads all parameters unless a boot loader or an upload stands in the way.
    virtual void _loadAllParameters() = 0;
    // Restores every parameter of the controller to its default and reads them all again; then arms again what the
    // link's coming up armed (the status push, the shown page's streams), which the controller forgot with the rest.
    virtual void restoreDefaultSettings() = 0;
    // The window's member login and application update dialogs, for the info and upgrade pages; none without a
    // window that holds them.
    virtual qLogin* loginDialog() const { return nullptr; }
    virtual qSoftwareUpdater* softwareUpdaterDialog() const { return nullptr; }

    // Bit offset in "global.status" to error name, filled by the status list at start-up.
    std::map<int, QString> errorNames;

public slots:
    virtual void focusPage(int index) = 0;
    virtual void onShowNewsLetter() = 0;

signals:
    void s_navigator_disabled();
    void fwVersionCheck(int difference);
    void signal_showTipText(QString text);
};

extern qMainFrameBase* mainFrame;

// The navigator index of the "Tools" container.
constexpr int upgradePageIndex = 3;
