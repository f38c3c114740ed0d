#pragma once

#include "web/web_client/login_renewal.h"

#include <QDialog>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The member login dialog: logs in to the web service with an e-mail address and a password, keeps the token that
// later queries send ("ssid"), remembers the login for the next start when asked to ("remember", "E-mail" and the
// password as sent, in an owner-only settings file) and logs in again by itself from it.
//
// GUI thread only; the login state alone is also read from elsewhere, under the dialog's lock. Neither the token
// nor the password is ever printed.
class qLogin : public QDialog, public LoginRenewal
{
    Q_OBJECT
public:
    static constexpr qint64 kMaxReplyBytes = 1024 * 1024;
    static constexpr int kTimeoutMs = 30000;

    explicit qLogin(QWidget* parent = nullptr);
    ~qLogin() override;

    bool loginState() const;
    void setLoginState(bool loggedIn) override;
    // Posts the e-mail and password the application model holds (nothing without a login address).
    void postLogin() override;

    // Tests shorten the transfer limit.
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }
    static QString errorText(int code);

signals:
    void loginCanceled();
    void signal_showLoginDlg();
    void signal_LoginOK(int manual);
    void showError(QString& message);

public slots:
    void onLoginButtonClicked();
    void EditValueChanged(QString);
    void reject() override;
    void networkError(QNetworkReply::NetworkError code);
    void replyFinished();
    void doAutoLogin(int);
    void showLoginDlg();
    void showErrorMsg(QString& message);

private:
    void buildForm();
    int checkInput();
    void prepareDialog();
    void setInputsEnabled(bool enabled);
    void saveLogin();
    bool loadSavedLogin();
    void updateLinks();
    void onReplyProgress(qint64 received, qint64 total);
    void abandonReply();

    QLineEdit* m_email = nullptr;
    QLineEdit* m_password = nullptr;
    QCheckBox* m_keep = nullptr;
    QLabel* m_forgot = nullptr;
    QLabel* m_register = nullptr;
    QLabel* m_message = nullptr;
    QPushButton* m_login = nullptr;
    QPushButton* m_cancel = nullptr;

    QNetworkAccessManager m_network;
    QPointer<QNetworkReply> m_reply;
    bool m_replyTooLarge = false;
    int m_timeoutMs = kTimeoutMs;
    int manualLogin = 0;

    mutable QMutex m_lock;
    bool m_loggedIn = false;
};
