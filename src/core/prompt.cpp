#include "core/prompt.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

#include <mutex>

namespace prompt {
namespace {

std::mutex s_lock;
Handler s_handler;

QMessageBox::Icon boxIcon(Icon icon)
{
    switch (icon) {
    case Icon::Information: return QMessageBox::Information;
    case Icon::Warning: return QMessageBox::Warning;
    case Icon::Critical: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

int showMessageBox(const Request& request)
{
    QMessageBox box(boxIcon(request.icon), request.title, request.text, QMessageBox::NoButton, request.parent);
    QList<QPushButton*> buttons;
    for (const QString& text : request.buttons)
        buttons.append(box.addButton(text, QMessageBox::AcceptRole));
    if (request.defaultButton >= 0 && request.defaultButton < buttons.size())
        box.setDefaultButton(buttons[request.defaultButton]);
    if (request.escapeButton >= 0 && request.escapeButton < buttons.size())
        box.setEscapeButton(buttons[request.escapeButton]);
    box.exec();
    const int chosen = buttons.indexOf(static_cast<QPushButton*>(box.clickedButton()));
    if (chosen >= 0)
        return chosen;
    return request.escapeButton >= 0 ? request.escapeButton : request.defaultButton;
}

} // namespace

int show(const Request& request)
{
    Request complete = request;
    if (complete.buttons.isEmpty())
        complete.buttons << QCoreApplication::translate("prompt", "OK");
    Handler handler;
    {
        std::lock_guard lock(s_lock);
        handler = s_handler;
    }
    return handler ? handler(complete) : showMessageBox(complete);
}

int show(Icon icon, QWidget* parent, const QString& title, const QString& text, const QStringList& buttons,
         int defaultButton, int escapeButton)
{
    Request request;
    request.icon = icon;
    request.parent = parent;
    request.title = title;
    request.text = text;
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

} // namespace prompt
