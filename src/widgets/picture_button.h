#pragma once

#include <QPixmap>
#include <QPushButton>

// A push button that paints a background picture with its text placed left, right or centred on it, and may take
// its shape from a mask picture.
class PictureButton : public QPushButton
{
    Q_OBJECT
    Q_PROPERTY(QPixmap Background READ background WRITE setBackground)
    Q_PROPERTY(QPixmap BackgroundMask READ backgroundMask WRITE setBackgroundMask)
    Q_PROPERTY(int indent READ indent WRITE setIndent)
    Q_PROPERTY(Alignment textAlignment READ textAlignment WRITE setTextAlignment)
public:
    enum Alignment {
        Left = 0,
        Right = 1,
        Center = 2
    };
    Q_ENUM(Alignment)

    explicit PictureButton(QWidget* parent = nullptr);
    ~PictureButton() override;

    QPixmap background() const { return m_background; }
    void setBackground(const QPixmap& pixmap) { m_background = pixmap; }
    QPixmap backgroundMask() const { return m_mask; }
    void setBackgroundMask(const QPixmap& pixmap) { m_mask = pixmap; }
    int indent() const { return m_indent; }
    void setIndent(int pixels) { m_indent = pixels; }
    Alignment textAlignment() const { return m_alignment; }
    void setTextAlignment(Alignment alignment) { m_alignment = alignment; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPixmap m_background;
    QPixmap m_mask;
    int m_indent = 0;
    Alignment m_alignment = Center;
};
