#pragma once

#include <QMap>
#include <QPixmap>
#include <QPointF>
#include <QVector>
#include <QWidget>

class QToolButton;

// The axis ranges of one zoom level of the plotter.
struct PlotBounds
{
    double xMin = 0;
    double xMax = 10;
    int xTicks = 5;
    double yMin = 0;
    double yMax = 10;
    int yTicks = 5;

    double xSpan() const { return xMax - xMin; }
    double ySpan() const { return yMax - yMin; }
    // Moves the ranges by whole tick steps.
    void shift(int dx, int dy);
    // Widens each axis to round tick steps (1, 2 or 5 times a power of ten), with at least 4 ticks. An axis without
    // a positive span is left as it is.
    void snapToTicks();
};

// A chart of numbered curves over a labelled grid. The user zooms into a dragged rectangle, steps through the zoom
// levels with two buttons or + and -, scrolls with the arrow keys or the wheel, and can pause new axis ranges.
class Plotter : public QWidget
{
    Q_OBJECT
public:
    static constexpr int frameMargin = 50;

    explicit Plotter(QWidget* parent = nullptr);
    ~Plotter() override;

    void setBounds(const PlotBounds& bounds);
    void setCurve(int id, const QVector<QPointF>& points);
    void removeCurve(int id);

    const PlotBounds& shownBounds() const { return boundsHistory[historyIndex]; }
    int zoomLevels() const { return int(boundsHistory.size()); }
    int zoomLevel() const { return historyIndex; }
    bool isRunning() const { return running; }
    // The drawn chart, as the next paint shows it.
    const QPixmap& image() const { return buffer; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public slots:
    void zoomIn();
    void zoomOut();
    void onPauseClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRect plotFrame() const;
    void updateSelectionFrame();
    void redrawBuffer();
    void drawAxes(QPainter* painter) const;
    void paintCurves(QPainter* painter) const;

    QToolButton* zoomInButton = nullptr;
    QToolButton* zoomOutButton = nullptr;
    QToolButton* pauseButton = nullptr;
    QMap<int, QVector<QPointF>> curves;
    QVector<PlotBounds> boundsHistory;
    int historyIndex = 0;
    bool selecting = false;
    QRect selection;
    QPixmap buffer;
    bool running = true;
};
