/*
 * Draws sliders from fixed images and leaves every other complex control to the built-in "Windows"
 * style. For a slider it draws the tick marks, the groove image and a handle image. The
 * constructor picks the handle image from the mode. At each paint, a Stick style whose centred
 * flag is set draws the centred image instead. Tick spacing follows the slider's own steps.
 */
#include "ui/slider_style.h"

#include <QPainter>
#include <QPixmap>
#include <QStyleFactory>
#include <QStyleOptionSlider>

#include <climits>

namespace {

// True only for -10000, 0 and 10000, whatever the slider's range.
bool emphasised(int value)
{
    return value == -10000 || value == 0 || value == 10000;
}

} // namespace

// Calibration mode gets its own handle image and every other mode the common one; the centred
// image is drawn only in Stick mode.
SliderStyle::SliderStyle(int mode)
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Windows")))
    , m_mode(mode)
    , m_groove(QStringLiteral(":/mult/res/mult/slider_groove.png"))
    , m_handle(mode == Calibration ? QStringLiteral(":/mult/res/mult/slider_cali.png")
                                   : QStringLiteral(":/mult/res/mult/slider_handler.png"))
    , m_centredHandle(QStringLiteral(":/mult/res/mult/slider_center.png"))
{
}

void SliderStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                     const QWidget* widget) const
{
    if (control != CC_Slider) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (!slider)
        return;

    if (slider->subControls & SC_SliderTickmarks)
        drawTickMarks(slider, painter, widget);
    if (slider->subControls & SC_SliderGroove)
        painter->drawPixmap(0, 4, m_groove);
    if (slider->subControls & SC_SliderHandle) {
        const QRect handle = subControlRect(CC_Slider, slider, SC_SliderHandle, widget);
        painter->drawPixmap(handle, m_mode == Stick && m_centered ? m_centredHandle : m_handle);
    }
}

void SliderStyle::drawTickMarks(const QStyleOptionSlider* slider, QPainter* painter, const QWidget* widget) const
{
    const int tickOffset = pixelMetric(PM_SliderTickmarkOffset, slider, widget);
    const int thickness = pixelMetric(PM_SliderControlThickness, slider, widget);
    const int length = pixelMetric(PM_SliderLength, slider, widget);
    const int available = pixelMetric(PM_SliderSpaceAvailable, slider, widget);
    const QSlider::TickPosition ticks = slider->tickPosition;

    // Uses tickInterval when it is at least 1, else singleStep, unless one single step spans under
    // 3 pixels; for example, singleStep 1 over 0 to 20000 in 200 pixels switches to pageStep.
    int interval = slider->tickInterval;
    if (interval < 1) {
        interval = slider->singleStep;
        if (sliderPositionFromValue(slider->minimum, slider->maximum, interval, available) -
                sliderPositionFromValue(slider->minimum, slider->maximum, 0, available) <
            3)
            interval = slider->pageStep;
    }
    // A zero step would never end the loop.
    if (interval == 0)
        interval = 1;

    const int half = length / 2;
    const int both = ticks == QSlider::TicksBothSides ? 1 : 0;
    const bool above = ticks & QSlider::TicksAbove;
    const bool below = ticks & QSlider::TicksBelow;
    const bool horizontal = slider->orientation == Qt::Horizontal;

    QPen emphasisPen(Qt::red, 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    QPen plainPen(Qt::black);

    painter->save();
    painter->translate(slider->rect.x(), slider->rect.y());
    // Stepping in 64 bits: a range that ends near INT_MAX must end the loop instead of overflowing.
    for (qint64 v = slider->minimum; v <= qint64(slider->maximum) + 1; v += interval) {
        // With interval 1, the step past maximum would draw the maximum twice. With larger
        // intervals, that step is drawn at maximum: 0 to 11 by 4 ticks 0, 4, 8 and 11.
        if (interval == 1 && v == qint64(slider->maximum) + 1)
            break;
        const int c = int(qMin<qint64>(v, slider->maximum));
        const int pos = sliderPositionFromValue(slider->minimum, slider->maximum, c, available) + half;
        // The stepped value can be maximum + 1, outside int, so it is range-checked before the
        // test.
        const bool special = v >= INT_MIN && v <= INT_MAX && emphasised(int(v));
        int mark = (c == slider->minimum || c >= slider->maximum) ? 5 : 3;
        if (special)
            mark = 5;
        painter->setPen(special ? emphasisPen : plainPen);
        if (horizontal) {
            if (above)
                painter->drawLine(pos, tickOffset - both - 1, pos, tickOffset - both - 1 - mark);
            if (below)
                painter->drawLine(pos, tickOffset + thickness + both, pos, tickOffset + thickness + both + mark);
        } else {
            if (above)
                painter->drawLine(tickOffset - both - 1, pos, tickOffset - both - 1 - mark, pos);
            if (below)
                painter->drawLine(tickOffset + thickness + both, pos, tickOffset + thickness + both + mark, pos);
        }
        if (v + interval > qint64(INT_MAX))
            break;
    }
    painter->restore();
}
