/*
 * Sends blocking boxes and non-waiting notices to the installed handlers, or prints them to
 * standard output when no handler is set. One mutex guards both handlers. Each call copies its
 * handler under the lock and calls the copy after the lock is released, so a handler that blocks
 * or replaces a handler does not retake s_lock. Notice ids come from an atomic counter.
 */
#include "core/prompt.h"

#include <QCoreApplication>

#include <atomic>
#include <cstdio>
#include <mutex>

namespace prompt {
namespace {

std::mutex s_lock;
Handler s_handler;
NoticeHandler s_noticeHandler;
std::atomic<int> s_lastNotice{0};

// Core draws no windows: with nobody to ask, the box is left on the console and dismissed.
int answerUnattended(const Request& request)
{
    // An escape index of -1, or any index outside the list, falls back to the default button, as
    // closing the box would.
    const int chosen = request.escapeButton >= 0 && request.escapeButton < request.buttons.size()
                           ? request.escapeButton
                           : request.defaultButton;
    const QString answer = request.buttons.value(chosen);
    std::printf("[prompt] %s: %s [%s]\n", request.title.toLocal8Bit().constData(),
                request.text.toLocal8Bit().constData(), answer.toLocal8Bit().constData());
    std::fflush(stdout);
    return chosen;
}

Request requestOf(Icon icon, QWidget* parent, const QString& title, const QString& text)
{
    Request request;
    request.icon = icon;
    request.parent = parent;
    request.title = title;
    request.text = text;
    return request;
}

} // namespace

int show(const Request& request)
{
    Request complete = request;
    // A request without buttons gets one translated "OK", so a handler always sees at least one
    // button.
    if (complete.buttons.isEmpty())
        complete.buttons << QCoreApplication::translate("prompt", "OK");
    Handler handler;
    {
        std::lock_guard lock(s_lock);
        handler = s_handler;
    }
    return handler ? handler(complete) : answerUnattended(complete);
}

int show(Icon icon, QWidget* parent, const QString& title, const QString& text, const QStringList& buttons,
         int defaultButton, int escapeButton)
{
    Request request = requestOf(icon, parent, title, text);
    request.buttons = buttons;
    request.defaultButton = defaultButton;
    request.escapeButton = escapeButton;
    return show(request);
}

void setHandler(Handler handler)
{
    std::lock_guard lock(s_lock);
    s_handler = std::move(handler);
}

int notify(const Request& request)
{
    Request complete = request;
    if (complete.buttons.isEmpty())
        complete.buttons << QCoreApplication::translate("prompt", "OK");
    // The counter is incremented before it is read, so the first id is 1 and 0 never names a box.
    // An id is taken even when no handler shows the notice.
    const int id = ++s_lastNotice;
    NoticeHandler handler;
    {
        std::lock_guard lock(s_lock);
        handler = s_noticeHandler;
    }
    if (handler.show) {
        handler.show(id, complete);
    } else {
        std::printf("[prompt] %s: %s\n", complete.title.toLocal8Bit().constData(),
                    complete.text.toLocal8Bit().constData());
        std::fflush(stdout);
    }
    return id;
}

int notify(Icon icon, QWidget* parent, const QString& title, const QString& text)
{
    return notify(requestOf(icon, parent, title, text));
}

void dismiss(int id)
{
    NoticeHandler handler;
    {
        std::lock_guard lock(s_lock);
        handler = s_noticeHandler;
    }
    // With id 0 or without a dismiss handler nothing happens, and a printed notice has nothing to
    // close.
    if (id != 0 && handler.dismiss)
        handler.dismiss(id);
}

void setNoticeHandler(NoticeHandler handler)
{
    std::lock_guard lock(s_lock);
    s_noticeHandler = std::move(handler);
}

} // namespace prompt
