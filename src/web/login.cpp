#include "web/login.h"

#include "core/global_cfg.h"
#include "link/console_log.h"

#include <QSettings>

qLogin::qLogin(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("Login"));
}

bool qLogin::loginState() const
{
    QMutexLocker lock(&m_lock);
    return m_loggedIn;
}

void qLogin::doAutoLogin(int)
{
    QSettings settings(QStringLiteral("ZUD"), GlobalCfg::instance()->settingsApp);
    if (settings.value(QStringLiteral("remember")).toInt() == 1) {
        debugPrint(2, "Login", "Automatic login is not available in this build");
        return;
    }
    emit signal_showLoginDlg();
}

void qLogin::showLoginDlg()
{
    exec();
}
