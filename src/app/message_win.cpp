/*
 * Builds and runs the error pop-up. The constructor lays out a title row (icon, bold title, flat
 * close button) above a page browser. It wires the close button to hide(), link clicks to
 * onOpenUrl() and the animation group's end to onAnimationFinished(). show() and hide() both go
 * through slide(), which animates the window's geometry between closedRect() and openRect(). Two
 * flags decide whether a call starts a slide: shown (where the slide heads) and settled (no slide
 * running). onAnimationFinished() hides the widget once a slide out ends, and pressing inside the
 * content then moving drags the window.
 */
#include "app/message_win.h"

#include "ui/doc_file.h"
#include "ui/page_links.h"
#include "ui/resources_table.h"
#include "ui/widget_background.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>

namespace {

// The whole virtual desktop (every screen together).
QRect desktopRect()
{
    // Without a primary screen the slide rectangles are worked out for a 1024 by 768 desktop.
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->virtualGeometry() : QRect(0, 0, 1024, 768);
}

} // namespace

// The pop-up stays on top and has no frame; the animation is a child of this widget and drives its
// geometry property.
qMessageWin::qMessageWin(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowStaysOnTopHint)
    , slideAnimation(new QPropertyAnimation(this, "geometry", this))
{
    setWindowTitle(QStringLiteral("Form"));
    resize(300, 220);
    widget = new QWidget(this);
    widget->setObjectName(QStringLiteral("widget"));
    widget->setGeometry(0, 0, 300, 220);
    auto* grid = new QGridLayout(widget);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setVerticalSpacing(6);
    grid->setContentsMargins(13, 16, 13, 15);

    auto* titleRow = new QHBoxLayout;
    titleRow->setObjectName(QStringLiteral("horizontalLayout"));
    titleRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    label = new QLabel(widget);
    label->setObjectName(QStringLiteral("label"));
    label->setPixmap(QPixmap(QStringLiteral(":/res/error.png")));
    label->setFixedSize(24, 24);
    titleRow->addWidget(label);
    label_title = new QLabel(tr("Error"), widget);
    label_title->setObjectName(QStringLiteral("label_title"));
    QFont bold = label_title->font();
    bold.setPointSize(12);
    bold.setBold(true);
    label_title->setFont(bold);
    label_title->setAlignment(Qt::AlignCenter);
    label_title->setMinimumHeight(25);
    titleRow->addWidget(label_title);
    titleRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    pushButton = new QPushButton(widget);
    pushButton->setObjectName(QStringLiteral("pushButton"));
    pushButton->setFixedSize(20, 20);
    pushButton->setFocusPolicy(Qt::NoFocus);
    pushButton->setFlat(true);
    pushButton->setIcon(QIcon(QStringLiteral(":/res/close_button.png")));
    pushButton->setIconSize(QSize(16, 16));
    titleRow->addWidget(pushButton);
    grid->addLayout(titleRow, 0, 0);

    // The error texts come from the documentation folders: pictures they name load from there only.
    textBrowser_Info = new qPageBrowser("Error", widget);
    textBrowser_Info->setObjectName(QStringLiteral("textBrowser_Info"));
    grid->addWidget(textBrowser_Info, 1, 0);

    connect(pushButton, &QPushButton::clicked, this, &qMessageWin::hide);
    setAttribute(Qt::WA_TranslucentBackground);
    setBackgroundFromPixmap(widget, QStringLiteral(":/res/message_win_bg.png"), true);
    // Clicks never navigate inside the view: only anchorClicked reports them, and onOpenUrl()
    // hands them to the desktop browser.
    textBrowser_Info->setOpenLinks(false);
    textBrowser_Info->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    if (const qResources* resources = qResources::instance())
        textBrowser_Info->setStyleSheet(resources->text(res::ScrollBarStyle));
    connect(textBrowser_Info, &QTextBrowser::anchorClicked, this, &qMessageWin::onOpenUrl);

    slideAnimation->setDuration(kSlideMs);
    slideAnimation->setEasingCurve(QEasingCurve::OutBounce);
    connect(&group, &QParallelAnimationGroup::finished, this, &qMessageWin::onAnimationFinished);
}

QRect qMessageWin::openRect()
{
    // Placed 10 pixels from the desktop's right edge, with its bottom 35 pixels above the
    // desktop's bottom: on a 1920 by 1080 desktop it is (1610, 825), 300 by 220.
    const QRect desk = desktopRect();
    return QRect(desk.width() - 310, desk.height() - 255, 300, 220);
}

QRect qMessageWin::closedRect()
{
    // The open rectangle collapsed to zero height at its own bottom edge (height − 35), so the
    // slide grows the pop-up upward from there; on 1920 by 1080 it is (1610, 1045, 300, 0).
    const QRect desk = desktopRect();
    return QRect(desk.width() - 310, desk.height() - 35, 300, 0);
}

void qMessageWin::setMessage(const QString& html)
{
    // The page goes with an empty base URL and the documentation folders.
    textBrowser_Info->showPage(html, {QUrl(), docfile::folders()});
}

QString qMessageWin::message() const
{
    return textBrowser_Info->toHtml();
}

void qMessageWin::slide(const QRect& from, const QRect& to)
{
    // Stopping first makes a slide in either direction start over from its own start rectangle,
    // even mid-slide; the animation joins the group only once, so repeated slides never add it
    // twice.
    group.stop();
    slideAnimation->setStartValue(from);
    slideAnimation->setEndValue(to);
    if (group.indexOfAnimation(slideAnimation) < 0)
        group.addAnimation(slideAnimation);
    group.start();
}

void qMessageWin::show()
{
    // Ignored while a slide in is still running; during a slide out, or once settled, a new slide
    // in starts from the closed rectangle.
    if (!settled && shown)
        return;
    shown = true;
    settled = false;
    slide(closedRect(), openRect());
    QWidget::show();
}

void qMessageWin::hide()
{
    // Ignored while a slide out is still running; an unfinished slide in is turned round into a
    // slide out.
    if (!settled && !shown)
        return;
    // Nothing to slide away while the pop-up is not on screen.
    if (!isVisible()) {
        shown = false;
        return;
    }
    shown = false;
    settled = false;
    slide(openRect(), closedRect());
}

void qMessageWin::onAnimationFinished()
{
    // Only a finished slide out hides the widget; a finished slide in leaves it at the open
    // rectangle.
    if (!shown)
        QWidget::hide();
    settled = true;
}

void qMessageWin::onOpenUrl(QUrl url)
{
    pagelinks::openInBrowser(url);
}

void qMessageWin::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (widget->geometry().contains(at)) {
        dragging = true;
        // The press point in window coordinates; moving puts the window at global cursor − offset,
        // so that point stays under the cursor.
        dragOffset = at;
    }
    QWidget::mousePressEvent(event);
}

void qMessageWin::mouseMoveEvent(QMouseEvent* event)
{
    if (dragging)
        move(event->globalPosition().toPoint() - dragOffset);
    QWidget::mouseMoveEvent(event);
}

void qMessageWin::mouseReleaseEvent(QMouseEvent* event)
{
    dragging = false;
    QWidget::mouseReleaseEvent(event);
}
