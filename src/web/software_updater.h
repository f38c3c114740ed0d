#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class qRemoteWebView;
struct SoftwareInfo;

// The application update dialog: the running and the offered version, the offered version's release notes, and an
// Upgrade button that opens its download in the desktop's browser. Closing it while the offered update is mandatory
// ends the run (through the main window's quit hook); Upgrade never does.
//
// GUI thread only. The main window owns it and runs it modally; the info page hands it each check result.
class qSoftwareUpdater : public QDialog
{
    Q_OBJECT
public:
    explicit qSoftwareUpdater(QWidget* parent = nullptr);

    // Shows the offered update and runs the dialog (unless it is already open).
    void showSoftwareInfo(SoftwareInfo& info);
    // Back to "No Updates!"; does not open the dialog.
    void showNoUpdates();

    bool mustUpdate() const { return m_mustUpdate; }
    qRemoteWebView* view() const { return m_view; }

public slots:
    void onRefreshButtonClicked();
    void onUpdateButtonClicked();
    // Every way of closing (Close, Escape, the window manager) comes here.
    void reject() override;

private:
    void buildForm();

    QLabel* m_version = nullptr;
    QLabel* m_newVersionLabel = nullptr;
    QLabel* m_newVersion = nullptr;
    QLabel* m_mandatory = nullptr;
    qRemoteWebView* m_view = nullptr;
    QPushButton* m_upgrade = nullptr;
    QPushButton* m_refresh = nullptr;
    QPushButton* m_close = nullptr;
    QString m_downloadUrl;
    bool m_mustUpdate = false;
};
