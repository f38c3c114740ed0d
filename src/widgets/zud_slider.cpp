/*
 * Turns a stream of valueChanged signals into value_stopChange reports. The first change starts a
 * repeating 300 ms timer, and each tick reports a value that differs from lastValue. After six
 * quiet ticks in a row the timer stops. quietTicks is static, so the ticks of all sliders share
 * one count.
 */
#include "widgets/zud_slider.h"

#include <QPainter>
#include <QTimerEvent>

int ZudSlider::quietTicks = 0;

namespace {
constexpr int kSettleTickMs = 300;
constexpr int kQuietTicksToStop = 5;
} // namespace

ZudSlider::ZudSlider(QWidget* parent)
    : QSlider(parent)
    , lastValue(value())
{
    connect(this, &QSlider::valueChanged, this, &ZudSlider::slot_valueChanged);
}

ZudSlider::~ZudSlider() = default;

void ZudSlider::slot_valueChanged(int)
{
    // The first valueChanged after construction is ignored.
    if (skipFirst) {
        skipFirst = false;
        return;
    }
    if (!settleTimer.isActive())
        settleTimer.start(kSettleTickMs, this);
}

void ZudSlider::value_set()
{
    if (value() != lastValue) {
        lastValue = value();
        quietTicks = 0;
        emit value_stopChange();
        return;
    }
    if (++quietTicks > kQuietTicksToStop) {
        quietTicks = 0;
        settleTimer.stop();
    }
}

void ZudSlider::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == settleTimer.timerId())
        value_set();
}

void ZudSlider::paintEvent(QPaintEvent* event)
{
    QSlider::paintEvent(event);
    if (orientation() != Qt::Vertical || minimum() >= 0)
        return;
    QPainter painter(this);
    painter.setPen(QPen(Qt::red, 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    const float below = -float(minimum());
    const float span = below + float(maximum());
    if (span <= 0.0f)
        return; // an empty range has no zero line to mark
    // For a range of -50 to 50 on a 200 px tall slider, the line is drawn at y 100.
    const int y = int(below * (float(height()) / span));
    painter.drawLine(0, y, width(), y);
}
