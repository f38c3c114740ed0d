/*
 * Makes a widget ignore mouse-wheel events through a filter that swallows them, and marks the
 * widget so that later calls add no second filter.
 */
#include "widgets/wheel_blocker.h"

#include <QEvent>
#include <QObject>
#include <QVariant>
#include <QWidget>

namespace {

class WheelBlocker : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Returning true consumes the wheel event before the widget sees it.
        if (event->type() == QEvent::Wheel)
            return true;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void ignoreWheel(QWidget* widget)
{
    constexpr const char* kMarker = "veltroIgnoresWheel";
    if (widget == nullptr || widget->property(kMarker).toBool())
        return;
    widget->setProperty(kMarker, true);
    // A child of the widget, so it goes with it.
    widget->installEventFilter(new WheelBlocker(widget));
}
