#pragma once

#include "devtools/core/log_window.h"

#include <QWidget>

#include <memory>

class QPlainTextEdit;

// A top-level window with the lines of one log, read-only. It keeps the newest kMaxLines lines, so a chatty log
// cannot grow without end.
class LogTextWindow : public QWidget, public LogWindow
{
    Q_OBJECT
public:
    static constexpr int kMaxLines = 5000;

    explicit LogTextWindow(QWidget* parent = nullptr);

    void setTitle(const QString& title) override;
    void append(const QString& text) override;

    QPlainTextEdit* view() const { return m_view; }

    // A shown window, for the log-frame listener.
    static std::unique_ptr<LogWindow> makeShown();

private:
    QPlainTextEdit* m_view;
};
