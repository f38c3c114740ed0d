#include "ui/message_box_prompt.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>

namespace {

QMessageBox::Icon boxIcon(prompt::Icon icon)
{
    switch (icon) {
    case prompt::Icon::Information:
        return QMessageBox::Information;
    case prompt::Icon::Warning:
        return QMessageBox::Warning;
    case prompt::Icon::Critical:
        return QMessageBox::Critical;
    case prompt::Icon::Question:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

} // namespace

int messageBoxPrompt(const prompt::Request& request)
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
    const int chosen = static_cast<int>(buttons.indexOf(static_cast<QPushButton*>(box.clickedButton())));
    if (chosen >= 0)
        return chosen;
    return request.escapeButton >= 0 ? request.escapeButton : request.defaultButton;
}
