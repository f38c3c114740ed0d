#include "ui/message_box_prompt.h"

#include "ui/outside_text.h"

#include <QAbstractButton>
#include <QHash>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTextDocument>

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

// The notices still shown, by id; a box the pilot closed has gone from here with its deletion.
QHash<int, QPointer<QMessageBox>>& shownNotices()
{
    static QHash<int, QPointer<QMessageBox>> notices;
    return notices;
}

// A box may carry outside text (a reply, a file's lines): bounded, its label lays out in time linear in its length.
// The box shows a text that might be rich as rich text, so such a text is bounded as rich text: its tags and
// references are kept whole (a plain text's bound put breaks into a link's address and split "&amp;"). The program's
// own texts have no long unbroken run and no stacked marks, so they pass unchanged.
QString shownText(const prompt::Request& request)
{
    if (Qt::mightBeRichText(request.text))
        return outsidetext::boundRichForLayout(request.text);
    return outsidetext::boundForLayout(request.text);
}

} // namespace

int messageBoxPrompt(const prompt::Request& request)
{
    QMessageBox box(boxIcon(request.icon), request.title, shownText(request), QMessageBox::NoButton, request.parent);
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

prompt::NoticeHandler messageBoxNotices()
{
    prompt::NoticeHandler handler;
    handler.show = [](int id, const prompt::Request& request) {
        auto* box = new QMessageBox(boxIcon(request.icon), request.title, shownText(request), QMessageBox::NoButton,
                                    request.parent);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowModality(Qt::NonModal);
        QList<QPushButton*> buttons;
        for (const QString& text : request.buttons)
            buttons.append(box->addButton(text, QMessageBox::AcceptRole));
        if (request.defaultButton >= 0 && request.defaultButton < buttons.size())
            box->setDefaultButton(buttons[request.defaultButton]);
        shownNotices().insert(id, box);
        QObject::connect(box, &QObject::destroyed, [id] { shownNotices().remove(id); });
        box->show();
    };
    handler.dismiss = [](int id) {
        const QPointer<QMessageBox> box = shownNotices().take(id);
        if (box)
            box->close();
    };
    return handler;
}
