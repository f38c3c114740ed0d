/*
 * Builds the announcements dialog and keeps its "Don't show again" state. The version last offered
 * lives in m_offered and in "news_version" under a group for each series and software value in the
 * application config file. The constructor reads the saved version, ticks the box when it is
 * nonzero, and shows a waiting text with Refresh disabled. setHtml fills the page and enables
 * Refresh again, and onRefresh asks DataUploader for the page again. done saves the state on every
 * close, link clicks go through weblink, and the mouse handlers drag the frameless window by its
 * background.
 */
#include "web/newsletter.h"

#include "core/app_dirs.h"
#include "core/app_model.h"
#include "core/global_cfg.h"
#include "core/settings_write.h"
#include "link/console_log.h"
#include "web/frameless_window.h"
#include "web/http_link.h"
#include "web/remote_web_view.h"
#include "web/web_client/data_uploader.h"

#include <QCheckBox>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

namespace {

QString configGroup()
{
    // The group is "AppConfig_", then the series, "_" and the software value. Series "X" with
    // software "2.1" gives "AppConfig_X_2.1", so each pair keeps its own version.
    return QStringLiteral("AppConfig_") + GlobalCfg::instance()->series + QLatin1Char('_') +
           qAppModel::instance()->value("software");
}

} // namespace

newsletter::newsletter(QWidget* parent)
    : QDialog(parent)
{
    buildForm();
    frameless::setUp(this, QStringLiteral("QWidget#widget{background-image:url(:/Utility/res/newsletter_bg.png);}"));
    m_offered = savedNewsVersion();
    // Only a save with the box ticked stores a nonzero version, so the box starts ticked for one.
    if (m_offered != 0)
        m_dontShow->setChecked(true);
    // Refresh stays disabled until setHtml brings a page.
    m_refresh->setEnabled(false);
    connect(m_view, &qWebView::linkClicked, this, &newsletter::onOpenUrl);
    m_view->setHtml(tr("Refreshing, please wait..."));
}

void newsletter::buildForm()
{
    m_background = frameless::addBackground(this, QStringLiteral("newsletter"), tr("newsletter"), QSize(500, 422));
    m_background->setFixedSize(500, 422);

    auto* top = new QWidget(m_background);
    top->setObjectName(QStringLiteral("widget_3"));
    top->setFixedHeight(6);
    QLabel* title = frameless::addTitle(tr("Announcements"), m_background);
    m_view = new qRemoteWebView(m_background);
    m_view->setObjectName(QStringLiteral("webView"));
    m_view->setStyleSheet(QStringLiteral("#webView {\nborder-radius: 3px; background-color: rgba(255, 193, 25,0%);\n"
                                         "\tbackground-image: url();\n}"));
    m_dontShow = new QCheckBox(tr("Don't show again"), m_background);
    m_dontShow->setObjectName(QStringLiteral("checkBox"));
    m_refresh = new QPushButton(tr("Refresh"), m_background);
    m_refresh->setObjectName(QStringLiteral("pushButton_refresh"));
    auto* close = new QPushButton(tr("Close"), m_background);
    close->setObjectName(QStringLiteral("pushButton_close"));
    auto* bottom = new QWidget(m_background);
    bottom->setObjectName(QStringLiteral("widget_2"));
    bottom->setFixedHeight(4);

    auto* rows = new QVBoxLayout(m_background);
    rows->setContentsMargins(18, 8, 18, 10);
    rows->addWidget(top);
    rows->addWidget(title);
    rows->addWidget(m_view, 1);
    rows->addSpacing(6);
    auto* controls = new QHBoxLayout;
    controls->addWidget(m_dontShow);
    controls->addStretch();
    controls->addWidget(m_refresh);
    controls->addWidget(close);
    rows->addLayout(controls);
    rows->addWidget(bottom);

    connect(close, &QPushButton::clicked, this, &QDialog::close);
    connect(m_refresh, &QPushButton::clicked, this, &newsletter::onRefresh);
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
    QSettings settings(appdirs::appConfigPath(), QSettings::IniFormat);
    settings.beginGroup(configGroup());
    // Read as text and then converted, so a missing or non-numeric value gives 0.
    return settings.value(QStringLiteral("news_version"), QStringLiteral("0")).toString().toInt();
}

void newsletter::saveNewsVersion(int version)
{
    m_offered = version;
    QSettings settings(appdirs::appConfigPath(), QSettings::IniFormat);
    settings.beginGroup(configGroup());
    // Unticked stores 0, so the window opens again for any version; ticked stores the offered
    // version, for example 7.
    settings.setValue(QStringLiteral("news_version"), m_dontShow->isChecked() ? version : 0);
    settings.endGroup();
    const QByteArray file = QFile::encodeName(settings.fileName());
    // A failed or repaired write is only logged; m_offered is already updated in every case.
    switch (writeSettings(settings)) {
    case SettingsWrite::NotWritten:
        debugPrint(3, "News", "Could not write %s", file.constData());
        break;
    case SettingsWrite::WrittenOverDamage:
        debugPrint(2, "News", "%s held lines that could not be read; it was written anew without them",
                   file.constData());
        break;
    case SettingsWrite::Written:
        break;
    }
}

void newsletter::onRefresh()
{
    // Disabled until the next setHtml, so each reload waits for the answer to the previous one.
    m_refresh->setEnabled(false);
    m_view->setHtml(tr("Refreshing, please wait..."));
    if (DataUploader* web = DataUploader::instance())
        web->requestNewsLetter();
}

void newsletter::onOpenUrl(const QUrl& url)
{
    weblink::openInBrowser(url);
}

void newsletter::done(int result)
{
    // Saves the last offered version together with the box as it is at closing time.
    saveNewsVersion(m_offered);
    QDialog::done(result);
}

void newsletter::mousePressEvent(QMouseEvent* event)
{
    // Only a press inside the background starts a drag; the press point is kept in window
    // coordinates.
    if (m_background->geometry().contains(event->position().toPoint())) {
        m_dragging = true;
        m_pressPos = event->position().toPoint();
    }
    QDialog::mousePressEvent(event);
}

void newsletter::mouseMoveEvent(QMouseEvent* event)
{
    // Moves the window so the press point stays under the cursor: a press at (40, 10) with the
    // cursor at (540, 310) puts the window at (500, 300).
    if (m_dragging)
        move(event->globalPosition().toPoint() - m_pressPos);
    QDialog::mouseMoveEvent(event);
}

void newsletter::mouseReleaseEvent(QMouseEvent* event)
{
    // Any release ends the drag, including a press that never started one.
    m_dragging = false;
    QDialog::mouseReleaseEvent(event);
}
