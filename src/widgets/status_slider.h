#pragma once

#include <QColor>
#include <QSlider>
#include <QStringList>
#include <QVector>

#include <utility>

// A display-only slider whose groove is divided into contiguous, labelled segments: the segment holding the value
// in the highlight colour, flagged segments pale, the others dark, and the style's handle on top at the value.
class qStatusSlider : public QSlider
{
    Q_OBJECT
public:
    explicit qStatusSlider(QWidget* parent = nullptr);
    ~qStatusSlider() override;

    void setColors(const QColor& current, const QColor& normal, const QColor& flagged);
    // Appends [start, end); fails unless start < end and the segment continues the last one.
    bool addSegment(int start, int end, const QString& label, bool flagged);
    int segmentCount() const { return int(segmentRanges.size()); }
    int segmentOf(int value) const;
    int currentSegmentIndex() const { return currentSegment; }
    QColor segmentColor(int index) const;
    void startExample();

public slots:
    void updateStatus(int value);
    void timeExample();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    static int demoValue;

    QVector<std::pair<int, int>> segmentRanges;
    QStringList segmentLabels;
    QVector<bool> segmentFlags;
    QColor currentColor{255, 0, 0};
    QColor normalColor{100, 100, 100};
    QColor flaggedColor{168, 168, 168};
    int currentSegment = -1;
};
