/*
 * Builds a fixed-size frameless splash screen with a text label and a hidden skip button. The
 * image named by GlobalCfg's splashImage serves both as the splash pixmap and as the inner
 * widget's background. A single-shot timer shows the skip button after kSkipDelayMs, and the
 * button closes the splash. The empty mousePressEvent keeps a click from closing it as
 * QSplashScreen would.
 */
#include "app/welcome.h"

#include "core/global_cfg.h"
#include "ui/resources_table.h"
#include "ui/widget_background.h"

#include <QLabel>
#include <QPushButton>

qWelcome::qWelcome(QWidget* parent)
    : QSplashScreen(QPixmap())
{
    if (parent != nullptr)
        setParent(parent, windowFlags());
    setWindowTitle(QStringLiteral("qWelcome"));
    resize(521, 330);
    widget = new QWidget(this);
    widget->setObjectName(QStringLiteral("widget"));
    widget->setGeometry(0, 0, 522, 332);
    skip = new QPushButton(widget);
    skip->setObjectName(QStringLiteral("skip"));
    skip->setGeometry(400, 240, 61, 31);
    skip->setFocusPolicy(Qt::NoFocus);
    skip->setFlat(true);
    label = new QLabel(tr("Veltro configures the T6 flight controller and its modules."), widget);
    label->setObjectName(QStringLiteral("label"));
    label->setGeometry(50, 290, 301, 20);
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    label->setStyleSheet(QStringLiteral("QLabel {font:normal 12px;color:white}"));
    skip->hide();
    connect(skip, &QPushButton::clicked, this, &QWidget::close);

    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);

    connect(&timer, &QTimer::timeout, this, &qWelcome::onConnectionTimeout);
    timer.setSingleShot(true);
    // The timer starts in the constructor, so the delay counts from construction, not from when
    // the splash is shown.
    timer.start(kSkipDelayMs);

    if (const qResources* resources = qResources::instance())
        skip->setStyleSheet(resources->text(res::SkipButtonStyle));
    const QString image = GlobalCfg::instance()->splashImage;
    setBackgroundFromPixmap(widget, image, true);
    setPixmap(QPixmap(image));
}

void qWelcome::onConnectionTimeout()
{
    skip->show();
    // Stopping matters only when the slot is called directly before the timer fires.
    timer.stop();
}

// The press is swallowed, so only the skip button or other code closes the splash.
void qWelcome::mousePressEvent(QMouseEvent*) {}
