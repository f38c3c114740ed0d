#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>

// Counts the events of one type an object receives while the counter lives; by default the application, which sees
// every object's (queued calls, for instance).
class EventCounter : public QObject
{
public:
    explicit EventCounter(QEvent::Type type, QObject* watched = QCoreApplication::instance())
        : m_type(type)
        , m_watched(watched)
    {
        watched->installEventFilter(this);
    }
    ~EventCounter() override
    {
        if (m_watched)
            m_watched->removeEventFilter(this);
    }

    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == m_type)
            ++count;
        return QObject::eventFilter(watched, event);
    }

private:
    QEvent::Type m_type;
    QPointer<QObject> m_watched;
};
