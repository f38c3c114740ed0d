/*
 * Builds the lock row's widgets inside the given row widget and drives their blinking. The row
 * holds a right-aligned yellow notice and a 24-pixel unlock button, and both stay hidden with the
 * row until setLocked shows it.
 */
#include "app/lock_row.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>

namespace {

// %1 is the button's normal image; hovering or pressing always shows locked2.
const char* const
    kLockedSheet = "QPushButton {border-image:url(%1);} QPushButton:hover {border-image:url(:/res/locked2.png);} "
                   "QPushButton:pressed {border-image:url(:/res/locked2.png);}";

QString lockedSheet(const char* normalImage)
{
    return QString::fromLatin1(kLockedSheet).arg(QLatin1String(normalImage));
}

} // namespace

LockRow::LockRow(QWidget* lockRow)
    : row(lockRow)
{
    auto* grid = new QGridLayout(row);
    grid->setContentsMargins(0, 7, 30, 0);
    grid->setSpacing(5);
    grid->addItem(new QSpacerItem(5, 5, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 0);
    label = new QLabel(tr("Controller was locked"), row);
    label->setStyleSheet(QStringLiteral("color:yellow"));
    label->setFixedWidth(230);
    QFont font = label->font();
    font.setBold(true);
    font.setPixelSize(16);
    label->setFont(font);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->hide();
    grid->addWidget(label, 0, 1);
    button = new QPushButton(row);
    button->setFixedSize(24, 24);
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolTip(tr("Click to unlock"));
    button->setStyleSheet(lockedSheet(":/res/locked.png"));
    grid->addWidget(button, 0, 2);
    row->hide();
}

void LockRow::setLocked(bool locked)
{
    row->setVisible(locked);
}

bool LockRow::isShown() const
{
    // isHidden tests the row's own flag, so the row counts as shown even while its window is
    // hidden.
    return !row->isHidden();
}

void LockRow::blink()
{
    if (!isShown()) {
        label->hide();
        return;
    }
    // Each call flips the phase. On shows locked3 and the notice, off shows locked and hides the
    // notice, so two calls make one full blink.
    blinkOn = !blinkOn;
    button->setStyleSheet(lockedSheet(blinkOn ? ":/res/locked3.png" : ":/res/locked.png"));
    label->setVisible(blinkOn);
}
