/*
 * Runs the debug-firmware credential prompt: OK copies both fields into the public user and
 * password members and accepts only when neither is empty, while Cancel rejects.
 */
#include "upgrade/debug_mode_check_dlg.h"

#include "ui_debug_mode_check_dlg.h"

qDebugModeCheckDlg::qDebugModeCheckDlg(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::qDebugModeCheckDlg)
{
    ui->setupUi(this);
    ui->lineEditPassword->setEchoMode(QLineEdit::Password);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    ui->label_tips->clear();
    connect(ui->pushButtonOK, &QPushButton::clicked, this, &qDebugModeCheckDlg::onOK);
    connect(ui->pushButtonCancel, &QPushButton::clicked, this, &qDebugModeCheckDlg::onCancel);
}

qDebugModeCheckDlg::~qDebugModeCheckDlg()
{
    delete ui;
}

void qDebugModeCheckDlg::onOK()
{
    // Both fields are stored before the checks, so after a refused OK the members still hold what
    // was typed; only the first empty field gets the hint and the focus.
    user = ui->lineEditUsername->text();
    password = ui->lineEditPassword->text();
    if (user.isEmpty()) {
        ui->label_tips->setText(tr("User name can not be null"));
        ui->lineEditUsername->setFocus();
        return;
    }
    if (password.isEmpty()) {
        ui->label_tips->setText(tr("Password can not be null"));
        ui->lineEditPassword->setFocus();
        return;
    }
    accept();
}

void qDebugModeCheckDlg::onCancel()
{
    reject();
}
