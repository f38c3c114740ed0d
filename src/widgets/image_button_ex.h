#pragma once

#include "widgets/button_skin.h"

#include <QWidget>

class QLabel;

// A picture with a text label beside it, with a normal, a hover and a focused look; a release emits click().
class qImageButtonEx : public QWidget
{
    Q_OBJECT
public:
    explicit qImageButtonEx(QWidget* parent = nullptr);
    ~qImageButtonEx() override;

    // styles points to three sheets (normal, hover, focused) that outlive the button. True when all three images
    // loaded; the text and styles are taken either way.
    bool setup(const QString& text, const QString* styles, const QString& normalPath, const QString& hoverPath,
               const QString& focusPath);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void click();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void applyLook(const QPixmap& picture, int style);

    ButtonSkin skin;
    const QString* styles = nullptr;
    QLabel* imageLabel = nullptr;
    QLabel* textLabel = nullptr;
};
