#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// Every message box of the program goes through here, so that tests can script the answers.
namespace prompt {

enum class Icon {
    Information,
    Warning,
    Critical,
    Question
};

struct Request
{
    Icon icon = Icon::Information;
    QWidget* parent = nullptr;
    QString title;
    QString text;
    QStringList buttons;   // texts, left to right
    int defaultButton = 0; // index into buttons
    int escapeButton = -1; // index into buttons; -1: closing the box answers the default
};

// Returns the index of the button chosen.
using Handler = std::function<int(const Request&)>;

int show(const Request& request);

// A box with the given buttons (one "OK" when none are given); returns the index of the chosen one.
int show(Icon icon, QWidget* parent, const QString& title, const QString& text, const QStringList& buttons = {},
         int defaultButton = 0, int escapeButton = -1);

// A box that does not wait for an answer (its buttons only close it): it stays until the pilot closes it or dismiss()
// does, so that the code that raised it can take it back once its cause is gone. Returns the box's id (never 0).
int notify(const Request& request);
int notify(Icon icon, QWidget* parent, const QString& title, const QString& text);
// Closes the box of that id; nothing when it is closed already.
void dismiss(int id);

struct NoticeHandler
{
    std::function<void(int id, const Request& request)> show;
    std::function<void(int id)> dismiss;
};

// Replaces the handler that shows the boxes; the shell installs the message boxes at start-up. Without a handler (an
// empty one removes it) a box is only printed to standard output and answered as if it were closed: with its escape
// button, else its default button.
void setHandler(Handler handler);
// The same for the boxes that do not wait; without a handler a notice is only printed to standard output.
void setNoticeHandler(NoticeHandler handler);

} // namespace prompt
