/*
 * A slider used as a status display. The program sets the value through updateStatus, and mouse
 * input is ignored. paintEvent draws the contiguous segments from addSegment as coloured, labelled
 * blocks, with the style's handle on top. Each added segment widens the slider's range to cover
 * it, and currentSegment records which segment holds the value.
 */
#include "widgets/status_slider.h"

#include <QPainter>
#include <QStyleOptionSlider>
#include <QStylePainter>
#include <QTimer>

#include <algorithm>

// One counter is shared by every slider running the demo.
int qStatusSlider::demoValue = 0;

qStatusSlider::qStatusSlider(QWidget* parent)
    : QSlider(parent)
{
    setRange(-1000, 1000);
    // With no segments, value 0 lies in none, so currentSegment stays -1 and nothing repaints.
    updateStatus(0);
}

qStatusSlider::~qStatusSlider() = default;

void qStatusSlider::setColors(const QColor& current, const QColor& normal, const QColor& flagged)
{
    currentColor = current;
    normalColor = normal;
    flaggedColor = flagged;
}

bool qStatusSlider::addSegment(int start, int end, const QString& label, bool flagged)
{
    if (start >= end)
        return false;
    // Segments must be contiguous: after [0, 100), only a segment starting at 100 is accepted, and
    // then only the maximum grows.
    if (!segmentRanges.isEmpty()) {
        if (segmentRanges.last().second != start)
            return false;
        setMaximum(end);
    } else {
        setMaximum(end);
        setMinimum(start);
    }
    segmentRanges.append({start, end});
    segmentLabels.append(label);
    segmentFlags.append(flagged);
    return true;
}

int qStatusSlider::segmentOf(int value) const
{
    for (int i = 0; i < segmentRanges.size(); ++i)
        if (segmentRanges[i].first <= value && value < segmentRanges[i].second)
            return i;
    return -1;
}

QColor qStatusSlider::segmentColor(int index) const
{
    // A flagged segment keeps its pale colour even while it holds the value; an index out of range
    // counts as not flagged.
    if (segmentFlags.value(index))
        return flaggedColor;
    return index == currentSegment ? currentColor : normalColor;
}

void qStatusSlider::updateStatus(int value)
{
    const int segment = segmentOf(value);
    // A repaint is forced when the value crosses into another segment, because block colours
    // change then.
    if (segment != currentSegment)
        update();
    currentSegment = segment;
    setValue(value);
}

void qStatusSlider::startExample()
{
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &qStatusSlider::timeExample);
    timer->start(15);
}

void qStatusSlider::timeExample()
{
    // The demo steps 10 every 15 ms and wraps to the minimum once past the maximum; setValue keeps
    // the slider's value within range.
    demoValue += 10;
    updateStatus(demoValue);
    if (demoValue > maximum())
        demoValue = minimum();
    update();
}

// The value is the program's to set: the mouse never moves it.
void qStatusSlider::mousePressEvent(QMouseEvent*) {}
void qStatusSlider::mouseReleaseEvent(QMouseEvent*) {}
void qStatusSlider::mouseMoveEvent(QMouseEvent*) {}

void qStatusSlider::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    const QRect r = rect();
    const int w = width();
    const int h = height();
    const int fontPx = h / 2;
    const int textTop = int(h / 4.5);
    currentSegment = segmentOf(value());

    QFont font = painter.font();
    font.setPixelSize(std::max(1, fontPx));
    painter.setFont(font);
    painter.setPen(QColor(255, 255, 255));

    const double span = double(maximum()) - double(minimum());
    int prev = 0;
    for (int i = 0; i < segmentRanges.size(); ++i) {
        // Each block ends at its end value's share of the width. Over 0 to 200 and 400 pixels, [0,
        // 50) ends at 100, and the next block starts there.
        const int right = span > 0 ? int((segmentRanges[i].second - double(minimum())) / span * w) : w;
        const QRect segment(r.x() + prev, r.y(), right - prev, h);
        painter.fillRect(segment, segmentColor(i));
        if (!segmentLabels[i].isEmpty())
            painter.drawText(QRect(segment.x(), segment.y() + textTop, segment.width(), fontPx), Qt::AlignCenter,
                             segmentLabels[i]);
        prev = right;
    }

    QStyleOptionSlider option;
    initStyleOption(&option);
    option.minimum = minimum();
    option.maximum = maximum();
    option.sliderPosition = value();
    // The handle loses the enabled state while the value lies outside every segment. The groove is
    // drawn only when there are no segments.
    option.state = currentSegment >= 0 ? QStyle::State_Enabled : QStyle::State_None;
    option.palette.setColor(QPalette::Window, QColor(0, 0, 0));
    option.subControls = segmentRanges.isEmpty() ? (QStyle::SC_SliderGroove | QStyle::SC_SliderHandle)
                                                 : QStyle::SC_SliderHandle;
    option.orientation = Qt::Horizontal;
    painter.drawComplexControl(QStyle::CC_Slider, option);
}
