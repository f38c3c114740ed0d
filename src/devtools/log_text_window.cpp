/*
 * A read-only, unwrapped log view in a window of its own; makeShown creates and shows one and
 * hands it back owned through a LogWindow pointer.
 */
#include "devtools/log_text_window.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

LogTextWindow::LogTextWindow(QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_view(new QPlainTextEdit(this))
{
    m_view->setReadOnly(true);
    // Once the view holds kMaxLines blocks, each append drops the oldest line first.
    m_view->setMaximumBlockCount(kMaxLines);
    m_view->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    resize(640, 360);
}

void LogTextWindow::setTitle(const QString& title)
{
    setWindowTitle(title);
}

void LogTextWindow::append(const QString& text)
{
    m_view->appendPlainText(text);
}

std::unique_ptr<LogWindow> LogTextWindow::makeShown()
{
    auto window = std::make_unique<LogTextWindow>();
    window->show();
    return window;
}
