/*
 * Shows one tooltip-style label per process, tracked by the static activeTip: showTip either
 * retargets a visible label or builds a new one, sizes it with setTipText and positions it with
 * placeAt. Each label filters every application event. Clicks, focus, activation and wheel events
 * close it at once, while leaving a widget or moving out of tipRect starts a 300 ms hide through
 * hideTimer. closeNow hides the label and defers its deletion, and the destructor clears
 * activeTip.
 */
#include "widgets/tip_label.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QStyleOption>
#include <QStylePainter>

QTipLabel* QTipLabel::activeTip = nullptr;

namespace {

constexpr int kHideDelayMs = 300;

QPalette& sharedPalette()
{
    // Created on first use from the application's palette; the static's initialisation is thread-safe.
    static QPalette palette = QApplication::palette();
    return palette;
}

} // namespace

QTipLabel::QTipLabel(const QString& text, QWidget* parent)
    : QLabel(parent, Qt::ToolTip | Qt::BypassGraphicsProxyWidget)
{
    // One tip per process: the previous label goes now, even when it only waits for its deferred deletion.
    delete activeTip;
    activeTip = this;

    setForegroundRole(QPalette::ToolTipText);
    setBackgroundRole(QPalette::ToolTipBase);
    setPalette(tipPalette());
    ensurePolished();
    setMargin(1 + style()->pixelMetric(QStyle::PM_ToolTipLabelFrameWidth, nullptr, this));
    setFrameStyle(QFrame::NoFrame);
    setAlignment(Qt::AlignLeft);
    setIndent(1);
    setTextFormat(Qt::PlainText);
    // Installed on the application, so the filter sees events for every object and not only for
    // this label.
    qApp->installEventFilter(this);
    // The style hint is on a 0 to 255 scale, and dividing maps it to the 0.0 to 1.0 window
    // opacity.
    setWindowOpacity(style()->styleHint(QStyle::SH_ToolTipLabel_Opacity, nullptr, this) / 255.0);
    setMouseTracking(true);
    setTipText(text);
}

QTipLabel::~QTipLabel()
{
    // Only the active label clears the pointer, so a label deleted late never hides a newer one from showTip.
    if (activeTip == this)
        activeTip = nullptr;
}

void QTipLabel::showTip(const QPoint& globalPos, const QString& text, QWidget* widget, const QRect& rect)
{
    if (activeTip && activeTip->isVisible()) {
        if (text.isEmpty()) {
            activeTip->scheduleHide();
            return;
        }
        // tipRect is kept in the widget's coordinates, so the cursor is mapped there before
        // tipDiffers tests it.
        const QPoint localPos = widget ? widget->mapFromGlobal(globalPos) : globalPos;
        // Nothing is redone while text, widget and rect still match, so repeated calls for the
        // same hover do not move the tip.
        if (activeTip->tipDiffers(localPos, text, widget)) {
            activeTip->setTipText(text);
            activeTip->setTipRect(widget, rect);
            activeTip->placeAt(globalPos, widget);
        }
        return;
    }
    if (text.isEmpty())
        return;
    auto* label = new QTipLabel(text, nullptr);
    if (QScreen* screen = screenFor(globalPos, widget))
        label->setScreen(screen);
    label->setTipRect(widget, rect);
    label->placeAt(globalPos, widget);
    label->setObjectName(QStringLiteral("qtooltip_label"));
    label->show();
}

void QTipLabel::showTip(const QPoint& globalPos, const QString& text, QWidget* widget)
{
    showTip(globalPos, text, widget, QRect());
}

bool QTipLabel::isShown()
{
    return activeTip && activeTip->isVisible();
}

QString QTipLabel::currentText()
{
    return activeTip ? activeTip->text() : QString();
}

QPalette QTipLabel::tipPalette()
{
    return sharedPalette();
}

void QTipLabel::setTipPalette(const QPalette& palette)
{
    sharedPalette() = palette;
    if (activeTip)
        activeTip->setPalette(palette);
}

QFont QTipLabel::tipFont()
{
    return QApplication::font("QTipLabel");
}

void QTipLabel::setTipFont(const QFont& font)
{
    QApplication::setFont(font, "QTipLabel");
}

void QTipLabel::setTipText(const QString& text)
{
    setText(text);
    const QFontMetrics metrics(font());
    QSize extra(1, 0);
    if (metrics.descent() == 2 && metrics.ascent() >= 11)
        extra.setHeight(1);
    resize(sizeHint() + extra);
    // A new text cancels any pending hide, so a tip retargeted during its 300 ms delay stays up.
    hideTimer.stop();
}

void QTipLabel::scheduleHide()
{
    // A running timer is not restarted, so repeated Leave or move events do not push the hide
    // further out.
    if (!hideTimer.isActive())
        hideTimer.start(kHideDelayMs, this);
}

void QTipLabel::closeNow()
{
    close();
    // close only hides the label; deleteLater then deletes it, and its destructor clears
    // activeTip.
    deleteLater();
}

void QTipLabel::setTipRect(QWidget* widget, const QRect& rect)
{
    if (!tipRect.isNull() && !widget) {
        qWarning("QToolTip::setTipRect: Cannot pass null widget if rect is set");
        return;
    }
    tipWidget = widget;
    tipRect = rect;
}

bool QTipLabel::tipDiffers(const QPoint& localPos, const QString& text, QObject* widget) const
{
    // For example, the same text and widget with the cursor at (50, 5), outside a rect of (0, 0,
    // 40, 20), counts as different, so showTip reapplies the tip.
    return text != this->text() || widget != tipWidget.data() || (!tipRect.isNull() && !tipRect.contains(localPos));
}

QScreen* QTipLabel::screenFor(const QPoint& globalPos, QWidget* widget)
{
    if (QScreen* screen = QGuiApplication::screenAt(globalPos))
        return screen;
    if (widget && widget->screen())
        return widget->screen();
    return QGuiApplication::primaryScreen();
}

void QTipLabel::placeAt(const QPoint& globalPos, QWidget* widget)
{
    QScreen* screen = screenFor(globalPos, widget);
    const QRect s = screen ? screen->geometry() : QRect(0, 0, 0, 0);
    const int w = width();
    const int h = height();
    // The tip starts 2 px right of and 21 px below the cursor; a 100 px wide tip at x 1900 on a
    // 1920 px screen would reach 2002, so it flips left to 1798.
    QPoint p = globalPos + QPoint(2, 21);
    if (p.x() + w > s.x() + s.width())
        p.rx() -= w + 4;
    if (p.y() + h > s.y() + s.height())
        p.ry() -= h + 24;
    // After flipping, the clamps pull the label back inside the screen; when it is wider than the
    // screen the left edge wins, and when taller the bottom edge wins.
    if (p.y() < s.y())
        p.setY(s.y());
    if (p.x() + w > s.x() + s.width())
        p.setX(s.x() + s.width() - w);
    if (p.x() < s.x())
        p.setX(s.x());
    if (p.y() + h > s.y() + s.height())
        p.setY(s.y() + s.height() - h);
    move(p);
}

bool QTipLabel::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
    case QEvent::Wheel:
        closeNow();
        break;
    case QEvent::Leave:
        scheduleHide();
        break;
    case QEvent::MouseMove:
        // Only moves over the tip's own widget count, and their position is already in that
        // widget's coordinates, the space tipRect uses.
        if (watched == tipWidget && !tipRect.isNull() &&
            !tipRect.contains(static_cast<QMouseEvent*>(event)->position().toPoint()))
            scheduleHide();
        break;
    default:
        break;
    }
    // Returning false lets every filtered event reach its target; the tip only watches.
    return false;
}

void QTipLabel::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == hideTimer.timerId()) {
        hideTimer.stop();
        closeNow();
    }
}

void QTipLabel::mouseMoveEvent(QMouseEvent* event)
{
    // Mouse tracking is on, so these events arrive without a button; with no rect set, moving over
    // the label never hides it.
    if (tipRect.isNull())
        return;
    QPoint pos = event->globalPosition().toPoint();
    if (tipWidget)
        pos = tipWidget->mapFromGlobal(pos);
    if (!tipRect.contains(pos))
        scheduleHide();
    QLabel::mouseMoveEvent(event);
}

void QTipLabel::paintEvent(QPaintEvent* event)
{
    {
        // The painter is scoped so that it ends before QLabel::paintEvent opens its own painter on
        // the same widget.
        QStylePainter painter(this);
        QStyleOptionFrame option;
        option.initFrom(this);
        painter.drawPrimitive(QStyle::PE_PanelTipLabel, option);
    }
    QLabel::paintEvent(event);
}

void QTipLabel::resizeEvent(QResizeEvent* event)
{
    QStyleHintReturnMask mask;
    QStyleOption option;
    option.initFrom(this);
    if (style()->styleHint(QStyle::SH_ToolTip_Mask, &option, this, &mask))
        setMask(mask.region);
    QLabel::resizeEvent(event);
}
