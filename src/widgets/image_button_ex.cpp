/*
 * Lays a picture and a text label side by side, with no margins, and switches both together
 * between a normal, a hover and a focused look. applyLook sets the picture and the style sheet at
 * index 0, 1 or 2 of the caller's array. Hover changes apply only while unfocused. Focus in shows
 * the focused look and focus out the normal one. A press takes focus unless the policy is NoFocus,
 * and a release emits click.
 */
#include "widgets/image_button_ex.h"

#include <QGridLayout>
#include <QLabel>

#include <algorithm>

qImageButtonEx::qImageButtonEx(QWidget* parent)
    : QWidget(parent)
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
    const bool all = skin.load(
        {{ButtonSkin::Normal, normalPath}, {ButtonSkin::Hover, hoverPath}, {ButtonSkin::Focused, focusPath}});
    if (all)
        imageLabel->setPixmap(skin[ButtonSkin::Normal]);
    textLabel->setText(text);
    // Keeps the pointer, not the sheets: applyLook reads indices 0 to 2 later.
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
    // A 24×24 image beside text needing 60×16, with a spacing of 6, gives 90×24.
    return QSize(skin[ButtonSkin::Normal].width() + text.width() + grid->horizontalSpacing(),
                 std::max(skin[ButtonSkin::Normal].height(), text.height()));
}

QSize qImageButtonEx::minimumSizeHint() const
{
    // The same size, so layouts never squeeze the text beside the picture.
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
        applyLook(skin[ButtonSkin::Hover], 1);
}

void qImageButtonEx::leaveEvent(QEvent*)
{
    if (!hasFocus())
        applyLook(skin[ButtonSkin::Normal], 0);
}

void qImageButtonEx::focusInEvent(QFocusEvent*)
{
    applyLook(skin[ButtonSkin::Focused], 2);
}

void qImageButtonEx::focusOutEvent(QFocusEvent*)
{
    // Back to normal even while the pointer is still over it; the hover look returns only with the
    // next enter.
    applyLook(skin[ButtonSkin::Normal], 0);
}

void qImageButtonEx::mousePressEvent(QMouseEvent*)
{
    if (focusPolicy() != Qt::NoFocus)
        setFocus(Qt::MouseFocusReason);
}

void qImageButtonEx::mouseReleaseEvent(QMouseEvent*)
{
    // Emitted on every release delivered here, with no check that the pointer is still over the
    // widget.
    emit click();
}
