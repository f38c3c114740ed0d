#include "widgets/image_button_ex.h"

#include <QGridLayout>
#include <QLabel>

#include <algorithm>

qImageButtonEx::qImageButtonEx(QWidget* parent) : QWidget(parent)
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    imageLabel = new QLabel(this);
    textLabel = new QLabel(this);
    grid->addWidget(imageLabel, 0, 0);
    grid->addWidget(textLabel, 0, 1);
}

qImageButtonEx::~qImageButtonEx() = default;

bool qImageButtonEx::setup(const QString& text, const QString* styles_, const QString& normalPath,
                           const QString& hoverPath, const QString& focusPath)
{
    const bool normalOk = normalPixmap.load(normalPath);
    const bool hoverOk = hoverPixmap.load(hoverPath);
    const bool focusOk = focusPixmap.load(focusPath);
    const bool all = normalOk && hoverOk && focusOk;
    if (all)
        imageLabel->setPixmap(normalPixmap);
    textLabel->setText(text);
    styles = styles_;
    if (styles)
        textLabel->setStyleSheet(styles[0]);
    adjustSize();
    return all;
}

QSize qImageButtonEx::sizeHint() const
{
    const auto* grid = static_cast<QGridLayout*>(layout());
    const QSize text = textLabel->minimumSizeHint();
    return QSize(normalPixmap.width() + text.width() + grid->horizontalSpacing(),
                 std::max(normalPixmap.height(), text.height()));
}

QSize qImageButtonEx::minimumSizeHint() const
{
    return sizeHint();
}

void qImageButtonEx::applyLook(const QPixmap& picture, int style)
{
    imageLabel->setPixmap(picture);
    if (styles)
        textLabel->setStyleSheet(styles[style]);
}

void qImageButtonEx::enterEvent(QEnterEvent*)
{
    if (!hasFocus())
        applyLook(hoverPixmap, 1);
}

void qImageButtonEx::leaveEvent(QEvent*)
{
    if (!hasFocus())
        applyLook(normalPixmap, 0);
}

void qImageButtonEx::focusInEvent(QFocusEvent*)
{
    applyLook(focusPixmap, 2);
}

void qImageButtonEx::focusOutEvent(QFocusEvent*)
{
    applyLook(normalPixmap, 0);
}

void qImageButtonEx::mousePressEvent(QMouseEvent*)
{
    if (focusPolicy() != Qt::NoFocus)
        setFocus(Qt::MouseFocusReason);
}

void qImageButtonEx::mouseReleaseEvent(QMouseEvent*)
{
    emit click();
}
