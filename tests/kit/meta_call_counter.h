/*
 * Counts the QEvent::MetaCall events that the application-wide filter sees between this object's
 * construction and its destruction.
 */
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

// Counts the queued calls the application delivers while it lives.
class MetaCallCounter : public QObject
{
public:
    MetaCallCounter() { QCoreApplication::instance()->installEventFilter(this); }
    ~MetaCallCounter() override { QCoreApplication::instance()->removeEventFilter(this); }

    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MetaCall)
            ++count;
        // Every event is passed on unchanged, so counting does not alter delivery.
        return QObject::eventFilter(watched, event);
    }
};
