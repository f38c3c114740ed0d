/*
 * Builds the member login dialog and runs one login at a time through it. checkInput copies the
 * form into the application model, postLogin posts the model's fields to "login_server_url", and
 * replyFinished reads the XML answer. On success it stores the token as "ssid", sets the locked
 * login state, keeps or drops the remembered login in saveLogin and emits signal_LoginOK with
 * whether the login was typed in. On failure it emits showError, which reopens the dialog with the
 * message. doAutoLogin tries the remembered login first and opens the dialog only when there is
 * none.
 */
#include "web/login.h"

#include "core/app_model.h"
#include "core/global_cfg.h"
#include "core/outside_xml.h"
#include "core/prompt.h"
#include "params/md5.h"
#include "ui/allowed_page.h"
#include "web/frameless_window.h"
#include "web/http_link.h"
#include "web/owner_only_settings.h"
#include "web/web_client/percent_decoding.h"
#include "web/web_client/reply_documents.h"

#include <QCheckBox>
#include <QDir>
#include <QDomDocument>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkRequest>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

#include <cstdio>

namespace {

// Red bold text for the message line under the form.
const char* const kMessageStyle = "QLabel {font:bold 12px \"Arial\";color:rgb(222,10,12)}";

// Flushes straight after writing, so the line appears at once even when stdout is buffered.
void logLine(const char* line)
{
    std::fputs(line, stdout);
    std::fflush(stdout);
}

// Until the server configuration names them, the member pages on the build's own web host.
QString builtInMemberPage(const char* path)
{
    QUrl url(GlobalCfg::instance()->serverConfigUrl);
    url.setPath(QLatin1String(path));
    url.setQuery(QString());
    return url.toString();
}

} // namespace

qLogin::qLogin(QWidget* parent)
    : QDialog(parent)
{
    buildForm();
    frameless::setUp(this,
                     QStringLiteral("QWidget#widget{border-image:url(:/res/dlg_bg.png);}\t\t\t\t QLineEdit {padding: "
                                    "1px;border-style: solid;border: 1px solid gray;border-radius: 3px;}"));
    m_password->setEchoMode(QLineEdit::Password);
    m_message->setStyleSheet(QLatin1String(kMessageStyle));
    m_message->clear();
    m_login->setDefault(true);
    // Both signals are connected to this dialog's own slots, so emitting them on the GUI thread
    // runs the modal dialog before the emit returns.
    connect(this, &qLogin::showError, this, &qLogin::showErrorMsg);
    connect(this, &qLogin::signal_showLoginDlg, this, &qLogin::showLoginDlg);
}

qLogin::~qLogin()
{
    // A reply that is still running is aborted and detached, so its signals never reach a
    // destroyed dialog.
    abandonReply();
}

void qLogin::buildForm()
{
    // The dialog is a fixed 420 by 250; every widget below is a child of the background widget
    // this returns.
    QWidget* widget = frameless::addBackground(this, QStringLiteral("qLogin"), tr("qLogin"), QSize(420, 250));

    QLabel* title = frameless::addTitle(tr("User Login"), widget);
    auto* line = new QFrame(widget);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    auto* emailLabel = new QLabel(tr("Email"), widget);
    emailLabel->setObjectName(QStringLiteral("label_3"));
    emailLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_email = new QLineEdit(widget);
    m_email->setObjectName(QStringLiteral("lineEditEmail"));
    m_email->setMaxLength(128);
    m_email->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    auto* passwordLabel = new QLabel(tr("Password"), widget);
    passwordLabel->setObjectName(QStringLiteral("label_4"));
    passwordLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_password = new QLineEdit(widget);
    m_password->setObjectName(QStringLiteral("lineEditPassword"));
    m_password->setMaxLength(128);

    m_keep = new QCheckBox(tr("Remember Me"), widget);
    m_keep->setObjectName(QStringLiteral("checkBoxKeep"));
    m_keep->setChecked(true);
    m_forgot = new QLabel(widget);
    m_forgot->setObjectName(QStringLiteral("label_6"));
    m_register = new QLabel(widget);
    m_register->setObjectName(QStringLiteral("label_5"));
    // Rich text with mouse-only interaction: a click emits linkActivated rather than opening the
    // address directly.
    for (QLabel* link : {m_forgot, m_register}) {
        link->setTextFormat(Qt::RichText);
        link->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
        // Through our check, so only http and https reach the browser.
        connect(link, &QLabel::linkActivated, this, [](const QString& url) { weblink::openInBrowser(QUrl(url)); });
    }
    // These stay until updateLinks sets the addresses from the server configuration.
    const QString reg = builtInMemberPage("/member/register");
    const QString forget = builtInMemberPage("/member/forget");
    m_register->setText(weblink::anchor(reg, tr("Register")));
    m_register->setToolTip(allowedpage::plainToolTip(reg));
    m_forgot->setText(weblink::anchor(forget, tr("Forgot?")));
    m_forgot->setToolTip(allowedpage::plainToolTip(forget));

    m_message = new QLabel(QStringLiteral("---"), widget);
    m_message->setObjectName(QStringLiteral("label_MSG"));
    m_message->setWordWrap(true);
    m_login = new QPushButton(tr("Login"), widget);
    m_login->setObjectName(QStringLiteral("pushButton_2"));
    // NoFocus keeps both buttons out of the tab chain, so Tab moves only between the two fields,
    // and Login is still the default button.
    m_login->setFocusPolicy(Qt::NoFocus);
    m_cancel = new QPushButton(tr("Cancel"), widget);
    m_cancel->setObjectName(QStringLiteral("pushButton"));
    m_cancel->setFocusPolicy(Qt::NoFocus);

    auto* rows = new QVBoxLayout(widget);
    rows->setContentsMargins(24, 14, 24, 14);
    auto* grid = new QGridLayout;
    grid->addWidget(title, 0, 0, 1, 2);
    grid->addWidget(line, 1, 0, 1, 2);
    grid->addWidget(emailLabel, 2, 0);
    grid->addWidget(m_email, 2, 1);
    grid->addWidget(passwordLabel, 3, 0);
    grid->addWidget(m_password, 3, 1);
    rows->addLayout(grid);
    auto* options = new QHBoxLayout;
    options->addWidget(m_keep);
    options->addStretch();
    options->addWidget(m_forgot);
    options->addSpacing(12);
    options->addWidget(m_register);
    rows->addLayout(options);
    rows->addWidget(m_message, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_login);
    buttons->addWidget(m_cancel);
    rows->addLayout(buttons);
    setTabOrder(m_email, m_password);

    connect(m_login, &QPushButton::clicked, this, &qLogin::onLoginButtonClicked);
    connect(m_email, &QLineEdit::textChanged, this, &qLogin::EditValueChanged);
    connect(m_password, &QLineEdit::textChanged, this, &qLogin::EditValueChanged);
    connect(m_cancel, &QPushButton::clicked, this, &qLogin::reject);
}

bool qLogin::loginState() const
{
    QMutexLocker lock(&m_lock);
    return m_loggedIn;
}

void qLogin::setLoginState(bool loggedIn)
{
    QMutexLocker lock(&m_lock);
    m_loggedIn = loggedIn;
}

// Maps the service's error numbers to messages. replyFinished also uses 500 for an empty or failed
// reply. An unknown code such as 42 gives "Undefined error message:42".
QString qLogin::errorText(int code)
{
    switch (code) {
    case 500:
        return tr("Network error, can not connect to the server!");
    case 1002:
        return tr("Accounts need to activate,please check you mailbox and activate it!");
    case 3001:
        return tr("User name or password does not match!");
    case 4002:
        return tr("Server is busy, please try again later!");
    default:
        return tr("Undefined error message:%1").arg(code);
    }
}

// Returns 1 when the e-mail is empty and 2 when the password is empty, showing a hint and focusing
// that field. Returns 0 after copying both values into the model.
int qLogin::checkInput()
{
    if (m_email->text().isEmpty()) {
        m_message->setText(tr("Please input your E-mail!"));
        m_email->setFocus();
        return 1;
    }
    if (m_password->text().isEmpty()) {
        m_message->setText(tr("Please input your password!"));
        m_password->setFocus();
        return 2;
    }
    qAppModel* model = qAppModel::instance();
    model->value("email") = m_email->text();
    // With hashLoginPassword set, the model holds the MD5 hex text of the password's Latin-1
    // bytes. saveLogin stores that same form and auto-login sends it, so both depend on this
    // setting.
    if (GlobalCfg::instance()->hashLoginPassword != 0)
        model->value("password") = QString::fromStdString(MD5(m_password->text().toLatin1().toStdString()).toString());
    else
        model->value("password") = m_password->text();
    return 0;
}

void qLogin::onLoginButtonClicked()
{
    // On invalid input the dialog stays open with its hint. Otherwise the inputs are locked, the
    // post starts and the dialog hides until the reply decides.
    if (checkInput() != 0) {
        setInputsEnabled(true);
        return;
    }
    setInputsEnabled(false);
    // 1 marks a typed-in login and signal_LoginOK passes it on; doAutoLogin sets 0.
    manualLogin = 1;
    postLogin();
    hide();
}

void qLogin::setInputsEnabled(bool enabled)
{
    m_email->setEnabled(enabled);
    m_password->setEnabled(enabled);
    m_keep->setEnabled(enabled);
    m_login->setEnabled(enabled);
}

// Readies the form for another attempt. The password is always cleared and the e-mail kept, and
// focus goes to the first field still empty.
void qLogin::prepareDialog()
{
    m_message->clear();
    m_password->clear();
    if (m_email->text().isEmpty())
        m_email->setFocus();
    else
        m_password->setFocus();
    setInputsEnabled(true);
}

// Clears the pointer and disconnects the reply from this dialog before aborting it. Then any
// finished or error signal that abort sends reaches neither replyFinished nor networkError.
// deleteLater leaves the freeing to the event loop.
void qLogin::abandonReply()
{
    if (!m_reply)
        return;
    QNetworkReply* reply = m_reply;
    m_reply = nullptr;
    disconnect(reply, nullptr, this, nullptr);
    reply->abort();
    reply->deleteLater();
}

void qLogin::postLogin()
{
    qAppModel* model = qAppModel::instance();
    QByteArray body;
    for (const char* key : {"email", "password", "series", "language"})
        model->appendFormField(body, key);
    const QUrl address(model->value("login_server_url"));
    // A refused address sends nothing and leaves any earlier reply running, because that reply is
    // abandoned only after this check.
    if (!weblink::acceptOrLog(address, "login"))
        return;
    abandonReply();
    QNetworkRequest request(address);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    request.setTransferTimeout(m_timeoutMs);
    // Reset for each request; onReplyProgress sets it when a reply grows too large.
    m_replyTooLarge = false;
    m_reply = m_network.post(request, body);
    connect(m_reply, &QNetworkReply::errorOccurred, this, &qLogin::networkError);
    connect(m_reply, &QNetworkReply::downloadProgress, this, &qLogin::onReplyProgress);
    connect(m_reply, &QNetworkReply::finished, this, &qLogin::replyFinished);
}

void qLogin::onReplyProgress(qint64 received, qint64 total)
{
    // Either the bytes received so far or the announced size can trip the 1 MiB limit, and an
    // unknown size arrives as -1. For example, a reply announcing 2097152 bytes is aborted at its
    // first progress signal, and replyFinished then drops it.
    if (m_reply && (received > kMaxReplyBytes || total > kMaxReplyBytes)) {
        m_replyTooLarge = true;
        m_reply->abort();
    }
}

void qLogin::networkError(QNetworkReply::NetworkError code)
{
    std::printf("Network error : %d\n", int(code));
    std::fflush(stdout);
}

void qLogin::replyFinished()
{
    // Takes the reply out of m_reply first, so a second call for the same reply returns at once.
    QNetworkReply* reply = m_reply;
    if (reply == nullptr)
        return;
    m_reply = nullptr;
    reply->deleteLater();
    // A failed transfer, an HTTP error or an oversized reply reads as no answer at all.
    const QByteArray body = m_replyTooLarge || reply->error() != QNetworkReply::NoError
                                ? QByteArray()
                                : web::percentDecoded(reply->readAll());
    if (m_replyTooLarge)
        logLine("Login reply over 1 MiB, dropped\n");
    QString message;
    // An empty body is shown as error 500 when the dialog reopens, whether nothing arrived or the
    // transfer failed.
    if (body.isEmpty()) {
        message = errorText(500);
        emit showError(message);
        return;
    }
    QDomDocument document;
    outsidexml::Error refused;
    if (!outsidexml::parse(body, document, &refused)) {
        // Logged only: no signal, and the dialog stays closed.
        logLine(("qLogin::XML parse error: " + outsidexml::describe(refused) + QLatin1Char('\n'))
                    .toLocal8Bit()
                    .constData());
        return;
    }
    // Going by what follows, a success carries the token in code and a failure carries its number
    // in errorCode.
    const web::LoginReply result = web::readLoginReply(document.documentElement());
    // The login token is never printed.
    std::printf("Login result:code = %s\n", result.loggedIn ? "***" : (result.code == QLatin1String("0") ? "0" : ""));
    std::fflush(stdout);
    // The token and the login state are set before saveLogin runs and before signal_LoginOK is
    // emitted, so the signal's listeners already find both.
    if (result.loggedIn) {
        qAppModel::instance()->value("ssid") = result.code;
        setLoginState(true);
        saveLogin();
        emit signal_LoginOK(manualLogin);
        return;
    }
    message = errorText(result.errorCode);
    emit showError(message);
}

void qLogin::saveLogin()
{
    qAppModel* model = qAppModel::instance();
    model->value("currentloginUser") = model->value("email");
    const bool keep = m_keep->isChecked();
    QSettings settings(QStringLiteral("ZUD"), GlobalCfg::instance()->settingsApp);
    // Records the three keys before any change. An invalid value means the key was absent, and the
    // rollback below then removes it again.
    const QStringList keys{QStringLiteral("E-mail"), QStringLiteral("Password"), QStringLiteral("remember")};
    QVariantList before;
    for (const QString& key : keys)
        before << settings.value(key);
    // Kept: the e-mail, the password in the form the model holds, and remember set to 1. Not kept:
    // remember set to 0 and both credentials removed.
    if (keep) {
        settings.setValue(QStringLiteral("E-mail"), model->value("email"));
        settings.setValue(QStringLiteral("Password"), model->value("password"));
        settings.setValue(QStringLiteral("remember"), 1);
    } else {
        settings.setValue(QStringLiteral("remember"), 0);
        settings.remove(QStringLiteral("E-mail"));
        settings.remove(QStringLiteral("Password"));
    }
    if (syncOwnerOnly(settings) == OwnerOnlySync::NotWritten) {
        // QSettings keeps changes it could not write, for this process and for its next write of the file: the
        // settings go back to what the file holds, and the box tells whether this login is remembered there.
        for (qsizetype i = 0; i < keys.size(); ++i) {
            if (before.at(i).isValid())
                settings.setValue(keys.at(i), before.at(i));
            else
                settings.remove(keys.at(i));
        }
        // thisLogin holds only when the file, after the rollback, already remembers exactly this
        // e-mail and password; the check box is set to match.
        const bool remembered = settings.value(QStringLiteral("remember")).toInt() == 1;
        const bool thisLogin = remembered &&
                               settings.value(QStringLiteral("E-mail")).toString() == model->value("email") &&
                               settings.value(QStringLiteral("Password")).toString() == model->value("password");
        m_keep->setChecked(thisLogin);
        const QString file = QDir::toNativeSeparators(settings.fileName());
        // Warns only when the file disagrees with the choice. Either keep was asked but another
        // login or none is stored, or keep was declined but a login is still remembered.
        if (keep && !thisLogin)
            prompt::notify(prompt::Icon::Warning, parentWidget(), tr("Remember Me"),
                           tr("You are logged in, but the login will not be remembered: the settings file %1 could "
                              "not be written.")
                               .arg(file));
        else if (!keep && remembered)
            prompt::notify(prompt::Icon::Warning, parentWidget(), tr("Remember Me"),
                           tr("The login is still remembered: the settings file %1 could not be written.").arg(file));
    }
    // A kept login closes the dialog as Accepted when the dialog is hidden, as it is after a
    // button login or an auto-login.
    if (keep && !isVisible())
        accept();
}

bool qLogin::loadSavedLogin()
{
    QSettings settings(QStringLiteral("ZUD"), GlobalCfg::instance()->settingsApp);
    // Nothing is loaded unless remember is 1 and both saved values are longer than three
    // characters; "a@b" is refused.
    if (!settings.contains(QStringLiteral("remember")) || settings.value(QStringLiteral("remember")).toInt() != 1)
        return false;
    const QString email = settings.value(QStringLiteral("E-mail")).toString();
    const QString password = settings.value(QStringLiteral("Password")).toString();
    if (email.size() <= 3 || password.size() <= 3)
        return false;
    qAppModel* model = qAppModel::instance();
    model->value("email") = email;
    model->value("password") = password;
    return true;
}

void qLogin::doAutoLogin(int)
{
    // A usable saved login is posted at once with manual set to 0 and no dialog shown; otherwise
    // the dialog opens through signal_showLoginDlg.
    if (loadSavedLogin()) {
        manualLogin = 0;
        postLogin();
        return;
    }
    emit signal_showLoginDlg();
}

void qLogin::updateLinks()
{
    qAppModel* model = qAppModel::instance();
    const QString reg = model->value("reg_server_url");
    // A refused registration address leaves both links as they were. A refused password-reset
    // address gives the Forgot link an empty address.
    if (!weblink::acceptOrLog(QUrl(reg), "registration"))
        return;
    m_register->setText(weblink::anchor(reg, tr("Register")));
    m_register->setToolTip(allowedpage::plainToolTip(reg));
    QString forget = model->value("forget_password_url");
    if (!weblink::acceptOrLog(QUrl(forget), "password reset"))
        forget.clear();
    m_forgot->setText(weblink::anchor(forget, tr("Forgot?")));
    m_forgot->setToolTip(allowedpage::plainToolTip(forget));
}

void qLogin::showLoginDlg()
{
    prepareDialog();
    updateLinks();
    // exec blocks until the dialog closes, so whoever triggered this slot waits here.
    exec();
}

void qLogin::showErrorMsg(QString& message)
{
    // prepareDialog runs first because it clears the message line, which is then set to the error.
    prepareDialog();
    m_message->setText(tr("Error:") + message);
    updateLinks();
    exec();
}

void qLogin::EditValueChanged(QString)
{
    m_message->clear();
}

void qLogin::reject()
{
    // Cancel, Escape and closing the window all come through here, so loginCanceled is emitted
    // before the dialog closes as rejected.
    emit loginCanceled();
    QDialog::reject();
}
