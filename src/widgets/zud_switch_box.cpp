/*
 * Builds the switch from two checkable push buttons in an exclusive button group, laid side by
 * side in a grid with no margins or spacing. A click on either button runs a slot that stores the
 * new state, redraws both sides through setStatus and emits statusChanged. setStatus sets the
 * checked state, icon and border image of both sides and records the state in on, which setIcons
 * reads to pick which side gets the active picture. setSize fixes the whole widget and gives each
 * button half its width.
 */
#include "widgets/zud_switch_box.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QPushButton>

ZudSwitchBox::ZudSwitchBox(QWidget* parent)
    : QWidget(parent)
{
    // Neither the widget nor its buttons take keyboard focus, so a click leaves the focus where it
    // was.
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(false);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    onButton = new QPushButton(this);
    offButton = new QPushButton(this);
    for (QPushButton* button : {onButton, offButton}) {
        button->setCheckable(true);
        button->setFocusPolicy(Qt::NoFocus);
    }
    group = new QButtonGroup(this);
    group->setExclusive(true);
    group->addButton(onButton);
    group->addButton(offButton);
    grid->addWidget(onButton, 0, 0);
    grid->addWidget(offButton, 0, 1);
    connect(onButton, &QPushButton::clicked, this, &ZudSwitchBox::_switchON);
    connect(offButton, &QPushButton::clicked, this, &ZudSwitchBox::_switchOFF);
    // Each side starts 70 by 25, and the off side starts selected; the icons are still empty
    // pixmaps until setIcons loads them.
    setSize(140, 25);
    setStatus(false);
}

ZudSwitchBox::~ZudSwitchBox() = default;

void ZudSwitchBox::setStatus(bool value)
{
    // Both sides are set on every call, so the result never depends on the state before; the on
    // side always uses the left images, the off side the right.
    if (value) {
        onButton->setChecked(true);
        onButton->setIcon(QIcon(activeIcon));
        onButton->setStyleSheet(QStringLiteral("border-image:url(:/Utility/res/btn_left_on.png);"));
        offButton->setChecked(false);
        offButton->setIcon(QIcon(inactiveIcon));
        offButton->setStyleSheet(QStringLiteral("border-image:url(:/Utility/res/btn_right_off.png);"));
    } else {
        onButton->setChecked(false);
        onButton->setIcon(QIcon(inactiveIcon));
        onButton->setStyleSheet(QStringLiteral("border-image:url(:/Utility/res/btn_left_off.png);"));
        offButton->setChecked(true);
        offButton->setIcon(QIcon(activeIcon));
        offButton->setStyleSheet(QStringLiteral("border-image:url(:/Utility/res/btn_right_on.png);"));
    }
    on = value;
}

bool ZudSwitchBox::setIcons(const QString& inactivePath, const QString& activePath)
{
    // Both loads run before the check, so a failure of one does not keep the other from loading;
    // the buttons get new icons only when both loaded.
    const bool activeOk = activeIcon.load(activePath);
    const bool inactiveOk = inactiveIcon.load(inactivePath);
    if (activeOk && inactiveOk) {
        (on ? onButton : offButton)->setIcon(QIcon(activeIcon));
        (on ? offButton : onButton)->setIcon(QIcon(inactiveIcon));
    }
    resize(sizeHint());
    return activeOk && inactiveOk;
}

void ZudSwitchBox::setTexts(const QString& onText, const QString& offText)
{
    onButton->setText(onText);
    offButton->setText(offText);
}

void ZudSwitchBox::setSize(int width, int height)
{
    // An odd width is raised by one so the two halves fill it exactly: 141 becomes 142, each side
    // 71.
    if (width % 2 != 0)
        width += 1;
    resize(width, height);
    setFixedSize(width, height);
    for (QPushButton* button : {onButton, offButton}) {
        QSizePolicy policy(QSizePolicy::Maximum, QSizePolicy::Maximum);
        policy.setHorizontalStretch(0);
        policy.setVerticalStretch(0);
        policy.setHeightForWidth(button->sizePolicy().hasHeightForWidth());
        button->setSizePolicy(policy);
        button->setFixedSize(width / 2, height);
    }
    adjustSize();
}

void ZudSwitchBox::_switchON()
{
    on = true;
    setStatus(true);
    emit statusChanged(true);
}

void ZudSwitchBox::_switchOFF()
{
    on = false;
    setStatus(false);
    emit statusChanged(false);
}

// The widget itself reacts to no mouse event and paints nothing; its two buttons do.
void ZudSwitchBox::mousePressEvent(QMouseEvent*) {}
void ZudSwitchBox::mouseReleaseEvent(QMouseEvent*) {}
void ZudSwitchBox::enterEvent(QEnterEvent*) {}
void ZudSwitchBox::leaveEvent(QEvent*) {}
void ZudSwitchBox::paintEvent(QPaintEvent*) {}
