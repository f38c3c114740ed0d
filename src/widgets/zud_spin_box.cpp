#include "widgets/zud_spin_box.h"

#include <QKeyEvent>
#include <QTimerEvent>

namespace {

constexpr int kCommitLockMs = 300;

bool isCommitKey(const QKeyEvent* event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

// The commit step shared by both spin boxes; returns false when the key is not Return or Enter.
template <class Box>
bool commitOnEnter(Box* box, QKeyEvent* event, bool& ready, QBasicTimer& lockTimer)
{
    if (!isCommitKey(event))
        return false;
    if (ready) {
        emit box->edited();
        ready = false;
        lockTimer.start(kCommitLockMs, box);
        box->clearFocus();
    }
    return true;
}

template <class Box>
void unlockOnTimer(Box* box, QTimerEvent* event, bool& ready, QBasicTimer& lockTimer)
{
    if (event->timerId() == lockTimer.timerId()) {
        ready = true;
        lockTimer.stop();
    }
    // Other timers (the base's step repeat) are swallowed on purpose.
    (void)box;
}

} // namespace

ZudSpinBox::ZudSpinBox(QWidget* parent) : QSpinBox(parent) {}

ZudSpinBox::~ZudSpinBox() = default;

void ZudSpinBox::timerEvent(QTimerEvent* event)
{
    unlockOnTimer(this, event, ready, lockTimer);
}

void ZudSpinBox::wheelEvent(QWheelEvent* event)
{
    QSpinBox::wheelEvent(event);
    emit manualModify();
}

void ZudSpinBox::keyPressEvent(QKeyEvent* event)
{
    if (event->isAutoRepeat())
        return;
    QSpinBox::keyPressEvent(event);
    if (!commitOnEnter(this, event, ready, lockTimer))
        emit manualModify();
}

ZudDoubleSpinBox::ZudDoubleSpinBox(QWidget* parent) : QDoubleSpinBox(parent) {}

ZudDoubleSpinBox::~ZudDoubleSpinBox() = default;

void ZudDoubleSpinBox::timerEvent(QTimerEvent* event)
{
    unlockOnTimer(this, event, ready, lockTimer);
}

void ZudDoubleSpinBox::keyPressEvent(QKeyEvent* event)
{
    if (event->isAutoRepeat())
        return;
    QDoubleSpinBox::keyPressEvent(event);
    commitOnEnter(this, event, ready, lockTimer);
}
