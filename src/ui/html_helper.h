#pragma once

#include <QObject>
#include <QSet>
#include <QString>

#include <deque>

class QWidget;

// Turns mouse hovering into help requests. Widgets carry a help key in their "what's this" text; the helper,
// installed as their event filter, keeps a stack of the keys the mouse is inside and announces the key of a newly
// entered inner widget whose key differs from the enclosing one. Leaving never announces anything.
class qHtmlHelper : public QObject
{
    Q_OBJECT
public:
    qHtmlHelper();
    explicit qHtmlHelper(QObject* parent);

    // Watches root and every descendant that has a help key. Widgets created later are not covered.
    void registerWidgets(QWidget* root);

    bool eventFilter(QObject* watched, QEvent* event) override;

    // The stack depth, innermost first; for tests and diagnostics.
    int depth() const { return int(m_stack.size()); }
    // Every help key registered so far.
    const QSet<QString>& keys() const { return m_keys; }

signals:
    void helpChanged(QString key);
    void signal_showToolTip(QString key);

private:
    static QString helpKey(const QWidget* widget);

    std::deque<QString> m_stack;
    QSet<QString> m_keys;
};
