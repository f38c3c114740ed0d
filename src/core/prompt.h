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

// Replaces the handler that shows the boxes; the shell installs the message boxes at start-up. Without a handler (an
// empty one removes it) a box is only printed to standard output and answered as if it were closed: with its escape
// button, else its default button.
void setHandler(Handler handler);

} // namespace prompt
