#pragma once

#include <QDialog>
#include <QString>

namespace Ui {
class qDebugModeCheckDlg;
} // namespace Ui

// The prompt for the user name and password of a debug-firmware check. It stays open until both are given or the
// user cancels; the update dialog reads user and password after it was accepted.
class qDebugModeCheckDlg : public QDialog
{
    Q_OBJECT
public:
    explicit qDebugModeCheckDlg(QWidget* parent = nullptr);
    ~qDebugModeCheckDlg() override;

    QString user;
    QString password;

public slots:
    void onOK();
    void onCancel();

private:
    Ui::qDebugModeCheckDlg* ui;
};
