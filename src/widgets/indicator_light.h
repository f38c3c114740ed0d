#pragma once

#include <QPixmap>
#include <QWidget>

// A light of two pictures, lit and dark, the size of the dark one. It paints itself over the background of the nearest
// ancestor that fills its own (the widgets between are taken as transparent), so switching it repaints the light
// alone: the traffic light switches with nearly every frame received, and a light on the ancestors' backgrounds would
// repaint them all each time.
class IndicatorLight : public QWidget
{
public:
    IndicatorLight(const QPixmap& lit, const QPixmap& dark, QWidget* parent);

    void setLit(bool lit);
    bool isLit() const { return m_lit; }
    // The picture shown now.
    const QPixmap& picture() const { return m_lit ? m_litPicture : m_darkPicture; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_litPicture;
    QPixmap m_darkPicture;
    bool m_lit = false;
};
