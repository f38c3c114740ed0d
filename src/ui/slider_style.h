#pragma once

#include <QPixmap>
#include <QProxyStyle>

// The style of the read-only sliders that show receiver channels and stick positions: a fixed groove image, a
// handle image whose colour tells the stick state, and tick marks with long red marks at -10000, 0 and 10000.
// Everything other than sliders is drawn by the built-in "Windows" style underneath.
class SliderStyle : public QProxyStyle
{
    Q_OBJECT
public:
    enum Mode {
        Plain = 0,
        Stick = 1,
        Calibration = 2
    };

    explicit SliderStyle(int mode);

    int mode() const { return m_mode; }
    bool isCentered() const { return m_centered; }
    // The stick is in its centre band: a stick style then draws the green handle on its next repaint.
    void setCentered(bool centered) { m_centered = centered; }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;

private:
    void drawTickMarks(const class QStyleOptionSlider* slider, QPainter* painter, const QWidget* widget) const;

    int m_mode;
    bool m_centered = false;
    // Loaded once: a pixmap loaded by path at every paint asks the resource for its time, and that reads the time
    // zone file, for every slider on every pushed value.
    QPixmap m_groove;
    QPixmap m_handle;
    QPixmap m_centredHandle;
};
