#pragma once

#include <QDialog>
#include <QMutex>

// The member login dialog. The main window owns it and asks it to log in automatically once the server
// configuration is known. This build holds its state and signals; the login exchange comes with the web services.
class qLogin : public QDialog
{
    Q_OBJECT
public:
    explicit qLogin(QWidget* parent = nullptr);

    // True after a successful login (read under the dialog's lock).
    bool loginState() const;

public slots:
    // Logs in with the remembered e-mail and password when the settings say so, else asks for the dialog.
    void doAutoLogin(int);
    void showLoginDlg();

signals:
    void signal_LoginOK(int code);
    void loginCanceled();
    void signal_showLoginDlg();

private:
    mutable QMutex m_lock;
    bool m_loggedIn = false;
};
