#pragma once

#include <QString>

#include <string>

namespace testkit {

// Sends standard output to a file while it lives (or until finish), then returns what was written.
class StdoutCapture
{
public:
    StdoutCapture();
    ~StdoutCapture();
    StdoutCapture(const StdoutCapture&) = delete;
    StdoutCapture& operator=(const StdoutCapture&) = delete;

    // What was written so far; standard output keeps going to the file.
    QString text() const;
    // Restores standard output and returns everything written.
    QString finish();

private:
    std::string m_path;
    int m_saved = -1;
};

} // namespace testkit
