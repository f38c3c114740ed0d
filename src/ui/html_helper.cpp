/*
 * Turns mouse movement over registered widgets into help keys. Each Enter on a widget with a
 * what's-this text pushes its key onto a stack, and each Leave pops one entry. Both signals fire
 * only when the entered key differs from the key on top of the stack. Widgets are watched only
 * after registerWidgets has installed the filter on them.
 */
#include "ui/html_helper.h"

#include "link/console_log.h"

#include <QEvent>
#include <QTabWidget>
#include <QWidget>

qHtmlHelper::qHtmlHelper()
    : qHtmlHelper(nullptr)
{
}

qHtmlHelper::qHtmlHelper(QObject* parent)
    : QObject(parent)
{
}

void qHtmlHelper::registerWidgets(QWidget* root)
{
    if (!root)
        return;
    // findChildren searches recursively, so nested descendants are included, not only direct
    // children.
    const QList<QWidget*> children = root->findChildren<QWidget*>();
    for (QWidget* child : children) {
        if (child->whatsThis().isEmpty())
            continue;
        // Installing twice moves the filter to the front; it never runs twice.
        child->installEventFilter(this);
        m_keys.insert(child->whatsThis());
    }
    // The root is watched whatever its text; eventFilter ignores its events when its what's-this
    // text is empty.
    root->installEventFilter(this);
    m_keys.insert(root->whatsThis());
}

QString qHtmlHelper::helpKey(const QWidget* widget)
{
    // The gain page's inner tabs have a help page each, named after the tab.
    if (widget->objectName() == QLatin1String("Gain_tabWidget")) {
        if (const auto* tabs = qobject_cast<const QTabWidget*>(widget)) {
            // For example, a tab labelled "Input Gain" gives the key "Gain_InputGain".
            QString tab = tabs->tabText(tabs->currentIndex());
            tab.remove(QLatin1Char(' '));
            return QStringLiteral("Gain_") + tab;
        }
    }
    return widget->whatsThis();
}

bool qHtmlHelper::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Enter) {
        const auto* widget = qobject_cast<const QWidget*>(watched);
        if (widget && !widget->whatsThis().isEmpty()) {
            const QString key = helpKey(widget);
            // The first key on an empty stack is pushed but not announced.
            if (m_stack.empty()) {
                m_stack.push_front(key);
            } else if (key != m_stack.front()) {
                m_stack.push_front(key);
                debugPrint(6, "UIEX", "helpChanged,enter2::%s", key.toLocal8Bit().constData());
                emit signal_showToolTip(key);
                emit helpChanged(key);
            } else {
                // A key equal to the enclosing one is still pushed, so the matching Leave has an
                // entry to pop.
                m_stack.push_front(key);
            }
        }
    } else if (event->type() == QEvent::Leave) {
        const auto* widget = qobject_cast<const QWidget*>(watched);
        if (widget && !m_stack.empty() && !widget->whatsThis().isEmpty()) {
            // One entry is popped whatever the key of the widget left; the stack is not matched
            // against that widget.
            m_stack.pop_front();
            if (!m_stack.empty())
                debugPrint(6, "UIEX", "helpChanged,leave2::%s", widget->whatsThis().toLocal8Bit().constData());
        }
    }
    // Events are never consumed; they always continue to their target.
    return QObject::eventFilter(watched, event);
}
