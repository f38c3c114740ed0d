#include "web/newsletter.h"

#include "core/app_model.h"
#include "core/global_cfg.h"
#include "ui/web_view.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

namespace {

QString configGroup()
{
    return QStringLiteral("AppConfig_") + GlobalCfg::instance()->series + QLatin1Char('_') +
           qAppModel::instance()->value("software");
}

} // namespace

newsletter::newsletter(QWidget* parent)
    : QDialog(parent)
    , m_view(new qTextWebView(this))
    , m_dontShow(new QCheckBox(tr("Don't show again"), this))
    , m_refresh(new QPushButton(tr("Refresh"), this))
{
    setWindowTitle(tr("Newsletter"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_view, 1);
    auto* row = new QHBoxLayout;
    row->addWidget(m_dontShow);
    row->addStretch();
    row->addWidget(m_refresh);
    layout->addLayout(row);
    m_refresh->setEnabled(false);
    resize(640, 480);
}

void newsletter::setHtml(const QString& html)
{
    enableRefresh();
    m_view->setHtml(html);
}

void newsletter::setUrl(const QString& url)
{
    m_view->load(QUrl(url));
}

void newsletter::enableRefresh()
{
    m_refresh->setEnabled(true);
}

bool newsletter::isRefreshEnabled() const
{
    return m_refresh->isEnabled();
}

int newsletter::savedNewsVersion() const
{
    QSettings settings(QStringLiteral("app.conf"), QSettings::IniFormat);
    settings.beginGroup(configGroup());
    return settings.value(QStringLiteral("news_version"), 0).toInt();
}

void newsletter::saveNewsVersion(int version)
{
    m_offered = version;
    QSettings settings(QStringLiteral("app.conf"), QSettings::IniFormat);
    settings.beginGroup(configGroup());
    settings.setValue(QStringLiteral("news_version"), m_dontShow->isChecked() ? version : 0);
}
