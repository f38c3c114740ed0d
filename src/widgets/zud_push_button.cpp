/*
 * Paints the button from one picture out of skin, held in the current pointer. Press, release,
 * enter, leave and enable changes pick a picture and repaint, and paintEvent draws it with the
 * text beside it or below it. With bgEnabled off, the ordinary push-button drawing is used and
 * toggling relabels the text.
 */
#include "widgets/zud_push_button.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

ZudPushButton::ZudPushButton(QWidget* parent)
    : QPushButton(parent)
{
    connect(this, &QPushButton::toggled, this, &ZudPushButton::checkStateChanged);
}

ZudPushButton::~ZudPushButton() = default;

void ZudPushButton::showPicture(const QPixmap* picture)
{
    current = picture;
    update();
}

void ZudPushButton::pickForEnableState()
{
    // A disabled button keeps its normal or checked picture when no disabled picture is set.
    if (!isEnabled() && !skin[ButtonSkin::Disabled].isNull())
        showPicture(&skin[ButtonSkin::Disabled]);
    else
        showPicture(isChecked() ? &skin[ButtonSkin::Checked] : &skin[ButtonSkin::Normal]);
}

void ZudPushButton::setCheckedState(bool checked)
{
    setChecked(checked);
    if (isCheckable())
        pickForEnableState();
}

void ZudPushButton::clearSkin()
{
    bgEnabled = false;
    skin.clear();
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // bgEnabled is already off here, so a toggle to checked relabels the text "NORM"; current is
    // cleared last, overriding the picture that setCheckedState chose.
    setCheckedState(true);
    current = nullptr;
}

void ZudPushButton::checkStateChanged(bool checked)
{
    if (bgEnabled)
        return;
    setText(checked ? tr("NORM") : tr("REV"));
}

void ZudPushButton::mousePressEvent(QMouseEvent* event)
{
    QPushButton::mousePressEvent(event);
    if (isEnabled())
        showPicture(&skin[ButtonSkin::Pressed]);
}

void ZudPushButton::mouseReleaseEvent(QMouseEvent* event)
{
    QPushButton::mouseReleaseEvent(event);
    if (!isEnabled())
        return;
    if (isChecked())
        showPicture(&skin[ButtonSkin::Checked]);
    else
        showPicture(rect().contains(event->position().toPoint()) ? &skin[ButtonSkin::Hover]
                                                                 : &skin[ButtonSkin::Normal]);
}

void ZudPushButton::enterEvent(QEnterEvent* event)
{
    QPushButton::enterEvent(event);
    if (isEnabled())
        showPicture(isChecked() ? &skin[ButtonSkin::Checked] : &skin[ButtonSkin::Hover]);
}

void ZudPushButton::leaveEvent(QEvent* event)
{
    QPushButton::leaveEvent(event);
    if (isEnabled())
        showPicture(isChecked() ? &skin[ButtonSkin::Checked] : &skin[ButtonSkin::Normal]);
}

void ZudPushButton::changeEvent(QEvent* event)
{
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        pickForEnableState();
}

void ZudPushButton::paintEvent(QPaintEvent* event)
{
    if (!bgEnabled) {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        painter.drawControl(QStyle::CE_PushButton, option);
        return;
    }
    QPainter painter(this);
    const QRect r = event->rect();
    // With no picture, as after clearSkin with bgEnabled turned on again, only the text is drawn,
    // centred.
    if (!current) {
        painter.drawText(r, Qt::AlignCenter, text());
        return;
    }
    const QRect p(0, 0, current->width(), current->height());
    if (!current->isNull()) {
        if (textBeside)
            painter.drawPixmap(0, 0, *current);
        else
            painter.drawPixmap(r.x() + r.width() / 2 - current->width() / 2, 0, *current);
    }
    if (text().isEmpty())
        return;
    // The text takes the rest of the width to the right of the picture, or the rest of the height
    // below it.
    if (textBeside)
        painter.drawText(QRect(p.width(), 0, r.width() - p.width(), p.height()), Qt::AlignCenter, text());
    else
        painter.drawText(QRect(0, p.height(), r.width(), r.height() - p.height()), Qt::AlignCenter, text());
}
