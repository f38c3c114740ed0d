#pragma once

#include "widgets/button_skin.h"

#include <QPushButton>

// A borderless push button drawn only as a picture, with a normal, a hover and a pressed image. Scroll buttons and
// the title-bar buttons use it.
class qImageButton : public QPushButton
{
    Q_OBJECT
public:
    explicit qImageButton(QWidget* parent = nullptr);
    ~qImageButton() override;

    // Loads all three images; sets the normal one as the picture only when all three loaded. Always resizes the
    // button to its size hint (the normal image's size). True only when all three loaded.
    bool setPixmaps(const QString& normalPath, const QString& hoverPath, const QString& pressedPath);
    void setHoverEnabled(bool on) { hoverEnabled = on; }
    bool isHoverEnabled() const { return hoverEnabled; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void showPicture(const QPixmap& picture);

    ButtonSkin skin;
    bool hoverEnabled = true;
    bool hovered = false;
};
