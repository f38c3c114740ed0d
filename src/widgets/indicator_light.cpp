#include "widgets/indicator_light.h"

#include <QPainter>

IndicatorLight::IndicatorLight(const QPixmap& lit, const QPixmap& dark, QWidget* parent)
    : QWidget(parent)
    , m_litPicture(lit)
    , m_darkPicture(dark)
{
    // Everything under the light is painted here, so nothing behind it repaints when it switches.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedSize(dark.size());
}

void IndicatorLight::setLit(bool lit)
{
    if (lit == m_lit)
        return;
    m_lit = lit;
    // Painted now rather than on a posted request: that request would cost the GUI thread a second pass through its
    // event loop for each switch.
    repaint();
}

void IndicatorLight::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The background of the ancestor that fills one, laid as that ancestor lays it (from its own origin).
    QWidget* filled = parentWidget();
    while (filled != nullptr && !filled->autoFillBackground() && !filled->isWindow())
        filled = filled->parentWidget();
    if (filled != nullptr) {
        const QBrush background = filled->palette().brush(filled->backgroundRole());
        const QPoint offset = mapTo(filled, QPoint(0, 0));
        if (background.style() == Qt::TexturePattern) {
            painter.drawTiledPixmap(rect(), background.texture(), offset);
        } else {
            painter.setBrushOrigin(-offset);
            painter.fillRect(rect(), background);
        }
    }
    painter.drawPixmap(0, 0, picture());
}
