/*
 * An interactive chart that draws axes and curves into an off-screen pixmap and copies that pixmap
 * on paint. Zoom levels form a history of PlotBounds, with an index to the shown level. A dragged
 * selection truncates the history after the shown level, appends the zoomed bounds and steps into
 * them; the buttons and + or - move the index. Arrow keys and the wheel shift the shown level in
 * place. Each change to bounds, curves or size calls redrawBuffer. setBounds resets the history to
 * one level and is ignored while paused.
 */
#include "widgets/plotter.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

int safeTicks(int ticks)
{
    return std::max(1, ticks);
}

void snapAxis(double& min, double& max, int& ticks)
{
    // The rough step aims at four intervals; an empty, inverted or non-finite range is left
    // untouched.
    const double gross = (max - min) / 4;
    if (!(gross > 0) || !std::isfinite(gross))
        return;
    // Example: 1.3 to 7.9 gives a rough step of 1.65 and a power of ten of 1. Neither 5 nor 2 is
    // below 1.65, so the step is 1, with 7 ticks and the range 1 to 8. For 0 to 10, the rough step
    // 2.5 becomes 2, with 5 ticks.
    double step = std::pow(10.0, std::floor(std::log10(gross)));
    if (5 * step < gross)
        step *= 5;
    else if (2 * step < gross)
        step *= 2;
    ticks = std::max(4, int(std::ceil(max / step) - std::floor(min / step)));
    min = std::floor(min / step) * step;
    max = std::ceil(max / step) * step;
}

} // namespace

void PlotBounds::shift(int dx, int dy)
{
    // One step is one tick interval: with 0 to 10 over 5 ticks, dx = 1 moves the range to 2 to 12.
    const double xStep = xSpan() / safeTicks(xTicks);
    xMin += dx * xStep;
    xMax += dx * xStep;
    const double yStep = ySpan() / safeTicks(yTicks);
    yMin += dy * yStep;
    yMax += dy * yStep;
}

void PlotBounds::snapToTicks()
{
    snapAxis(xMin, xMax, xTicks);
    snapAxis(yMin, yMax, yTicks);
}

Plotter::Plotter(QWidget* parent)
    : QWidget(parent)
{
    setBackgroundRole(QPalette::Dark);
    setAutoFillBackground(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setFocusPolicy(Qt::StrongFocus);

    const auto makeButton = [this](const QString& icon) {
        auto* button = new QToolButton(this);
        button->setIcon(QIcon(icon));
        button->adjustSize();
        return button;
    };
    zoomInButton = makeButton(QStringLiteral(":/mult/res/mult/zoomin.png"));
    zoomOutButton = makeButton(QStringLiteral(":/mult/res/mult/zoomout.png"));
    pauseButton = makeButton(QStringLiteral(":/mult/res/mult/pause.png"));
    connect(zoomInButton, &QToolButton::clicked, this, &Plotter::zoomIn);
    connect(zoomOutButton, &QToolButton::clicked, this, &Plotter::zoomOut);
    connect(pauseButton, &QToolButton::clicked, this, &Plotter::onPauseClicked);

    // This starts the history with one default level; running is still true here, so the call
    // takes effect.
    setBounds(PlotBounds());
}

Plotter::~Plotter() = default;

QSize Plotter::sizeHint() const
{
    return QSize(600, 400);
}

QSize Plotter::minimumSizeHint() const
{
    return QSize(300, 200);
}

QRect Plotter::plotFrame() const
{
    return QRect(frameMargin, frameMargin, width() - 2 * frameMargin, height() - 2 * frameMargin);
}

void Plotter::setBounds(const PlotBounds& bounds)
{
    // While paused, new ranges are dropped, so the shown chart stays still.
    if (!running)
        return;
    boundsHistory = {bounds};
    historyIndex = 0;
    redrawBuffer();
}

void Plotter::setCurve(int id, const QVector<QPointF>& points)
{
    curves[id] = points;
    redrawBuffer();
}

void Plotter::removeCurve(int id)
{
    curves.remove(id);
    redrawBuffer();
}

void Plotter::zoomIn()
{
    // Zooming in needs a level after the shown one. The in-button is disabled on the last level,
    // and the out-button is re-enabled.
    if (historyIndex >= boundsHistory.size() - 1)
        return;
    ++historyIndex;
    zoomInButton->setEnabled(historyIndex < boundsHistory.size() - 1);
    zoomOutButton->setEnabled(true);
    zoomOutButton->show();
    redrawBuffer();
}

void Plotter::zoomOut()
{
    if (historyIndex <= 0)
        return;
    --historyIndex;
    zoomOutButton->setEnabled(historyIndex > 0);
    zoomInButton->setEnabled(true);
    zoomInButton->show();
    redrawBuffer();
}

void Plotter::onPauseClicked()
{
    running = !running;
    pauseButton->setIcon(
        QIcon(running ? QStringLiteral(":/mult/res/mult/pause.png") : QStringLiteral(":/mult/res/mult/resume.png")));
}

void Plotter::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    // A selection starts only with the left button inside the plot frame.
    if (event->button() != Qt::LeftButton || !plotFrame().contains(pos))
        return;
    selecting = true;
    selection.setTopLeft(pos);
    selection.setBottomRight(pos);
    updateSelectionFrame();
    setCursor(Qt::CrossCursor);
}

void Plotter::mouseMoveEvent(QMouseEvent* event)
{
    if (!selecting)
        return;
    // Repainting the old frame before moving the corner and the new frame after it erases the
    // previous rectangle and shows the new one.
    updateSelectionFrame();
    selection.setBottomRight(event->position().toPoint());
    updateSelectionFrame();
}

void Plotter::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !selecting)
        return;
    selecting = false;
    updateSelectionFrame();
    unsetCursor();

    QRect r = selection.normalized();
    // A drag under 4 pixels either way zooms nothing.
    if (r.width() < 4 || r.height() < 4)
        return;
    r.translate(-frameMargin, -frameMargin);
    const PlotBounds& p = shownBounds();
    // Pixel-to-value scales. At width 600, margin 50 and an x span of 10, one pixel is 0.02, so a
    // selection starting 100 pixels into the frame sets xMin 2 above the old xMin. The y axis is
    // inverted, so the selection's bottom sets yMin.
    const double dx = p.xSpan() / (width() - 2 * frameMargin);
    const double dy = p.ySpan() / (height() - 2 * frameMargin);
    PlotBounds zoomed;
    zoomed.xMin = p.xMin + dx * r.left();
    zoomed.xMax = p.xMin + dx * r.right();
    zoomed.yMin = p.yMax - dy * r.bottom();
    zoomed.yMax = p.yMax - dy * r.top();
    zoomed.xTicks = p.xTicks;
    zoomed.yTicks = p.yTicks;
    zoomed.snapToTicks();
    // Levels ahead of the shown one are discarded. The new level is added and entered through
    // zoomIn, which also updates the buttons.
    boundsHistory.resize(historyIndex + 1);
    boundsHistory.append(zoomed);
    zoomIn();
}

void Plotter::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Plus:
        zoomIn();
        break;
    case Qt::Key_Minus:
        zoomOut();
        break;
    case Qt::Key_Left:
        boundsHistory[historyIndex].shift(-1, 0);
        redrawBuffer();
        break;
    case Qt::Key_Right:
        boundsHistory[historyIndex].shift(1, 0);
        redrawBuffer();
        break;
    case Qt::Key_Down:
        boundsHistory[historyIndex].shift(0, -1);
        redrawBuffer();
        break;
    case Qt::Key_Up:
        boundsHistory[historyIndex].shift(0, 1);
        redrawBuffer();
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

void Plotter::wheelEvent(QWheelEvent* event)
{
    // A horizontal delta takes priority. A 120-unit notch gives 120 / 8 / 15 = 1 tick step; deltas
    // below 120 truncate to no move.
    const QPoint delta = event->angleDelta();
    if (delta.x() != 0)
        boundsHistory[historyIndex].shift((delta.x() / 8) / 15, 0);
    else
        boundsHistory[historyIndex].shift(0, (delta.y() / 8) / 15);
    redrawBuffer();
}

void Plotter::resizeEvent(QResizeEvent*)
{
    // Buttons are placed from the top-right corner, 5 pixels apart: zoom-out rightmost, zoom-in
    // before it, pause before that.
    const int x = width() - (zoomInButton->width() + zoomOutButton->width() + 10);
    pauseButton->move(x - pauseButton->width() - 5, 5);
    zoomInButton->move(x, 5);
    zoomOutButton->move(x + zoomInButton->width() + 5, 5);
    redrawBuffer();
}

void Plotter::updateSelectionFrame()
{
    const QRect r = selection.normalized();
    // Only the four one-pixel edges of the selection are repainted, not its inside.
    update(r.left(), r.top(), r.width(), 1);
    update(r.left(), r.top(), 1, r.height());
    update(r.left(), r.bottom(), r.width(), 1);
    update(r.right(), r.top(), 1, r.height());
}

void Plotter::redrawBuffer()
{
    buffer = QPixmap(size());
    // An empty widget size gives a null pixmap, which cannot be painted into; a repaint is still
    // scheduled.
    if (buffer.isNull()) {
        update();
        return;
    }
    buffer.fill(palette().color(backgroundRole()));
    QPainter painter(&buffer);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setFont(font());
    painter.setBackground(palette().brush(backgroundRole()));
    drawAxes(&painter);
    paintCurves(&painter);
    update();
}

void Plotter::drawAxes(QPainter* painter) const
{
    const QRect f = plotFrame();
    if (!f.isValid())
        return;
    const PlotBounds& b = shownBounds();
    const int xTicks = safeTicks(b.xTicks);
    const int yTicks = safeTicks(b.yTicks);
    const QPen gridPen(palette().dark().color().lighter(150));
    const QPen tickPen(palette().light().color());

    for (int i = 0; i <= xTicks; ++i) {
        // Ticks span f.width() - 1 pixels so the last line lands on the frame's right column;
        // integer division rounds positions down.
        const int x = f.left() + (i * (f.width() - 1)) / xTicks;
        painter->setPen(gridPen);
        painter->drawLine(x, f.top(), x, f.bottom());
        painter->setPen(tickPen);
        painter->drawLine(x, f.bottom(), x, f.bottom() + 5);
        painter->drawText(QRect(x - 50, f.bottom() + 5, 100, 20), Qt::AlignHCenter | Qt::AlignTop,
                          QString::number(b.xMin + i * b.xSpan() / xTicks, 'g', 6));
    }
    for (int j = 0; j <= yTicks; ++j) {
        // Rows count up from the frame's bottom, since values grow up the screen.
        const int y = f.bottom() - (j * (f.height() - 1)) / yTicks;
        painter->setPen(gridPen);
        painter->drawLine(f.left(), y, f.right(), y);
        painter->setPen(tickPen);
        painter->drawLine(f.left() - 5, y, f.left(), y);
        painter->drawText(QRect(f.left() - 50, y - 10, 45, 20), Qt::AlignRight | Qt::AlignVCenter,
                          QString::number(b.yMin + j * b.ySpan() / yTicks, 'g', 6));
    }
    painter->setPen(tickPen);
    painter->drawRect(f.adjusted(0, 0, -1, -1));
}

void Plotter::paintCurves(QPainter* painter) const
{
    static const Qt::GlobalColor colours[6] = {Qt::red,       Qt::darkRed, Qt::green,
                                               Qt::darkGreen, Qt::yellow,  Qt::darkYellow};
    const QRect f = plotFrame();
    if (!f.isValid())
        return;
    const PlotBounds& b = shownBounds();
    // A zero span has no scale to map points with.
    if (!(b.xSpan() > 0) || !(b.ySpan() > 0))
        return;
    painter->setClipRect(f.adjusted(1, 1, -1, -1));
    for (auto it = curves.cbegin(); it != curves.cend(); ++it) {
        QPolygonF line;
        for (const QPointF& point : it.value()) {
            const double x = f.left() + (point.x() - b.xMin) * (f.width() - 1) / b.xSpan();
            const double y = f.bottom() - (point.y() - b.yMin) * (f.height() - 1) / b.ySpan();
            line.append(QPointF(x, y));
        }
        // The colour comes from the curve id modulo 6, so ids 0 and 6 share red; the id is cast to
        // unsigned first.
        painter->setPen(QPen(colours[unsigned(it.key()) % 6], 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter->drawPolyline(line);
    }
}

void Plotter::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    // The chart is already in buffer; only the live selection rectangle and the focus frame are
    // drawn over it.
    painter.drawPixmap(0, 0, buffer);
    if (selecting) {
        painter.setPen(palette().light().color());
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(selection.normalized().adjusted(0, 0, -1, -1));
    }
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.backgroundColor = palette().dark().color();
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
    }
}
