#pragma once

#include <QString>

// A window that shows the lines of one log, as the log-frame listener uses it. Made, fed and destroyed on the GUI
// thread only.
class LogWindow
{
public:
    virtual ~LogWindow() = default;
    virtual void setTitle(const QString& title) = 0;
    // Adds the text as one line.
    virtual void append(const QString& text) = 0;
};
