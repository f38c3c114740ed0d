/*
 * Points the process's standard output descriptor at a fresh temporary file and keeps a duplicate
 * of the old one; text flushes and reads the file back, and finish restores the saved descriptor
 * once, after which it only reads the file.
 */
#include "tests/kit/stdout_capture.h"

#include <QDir>
#include <QFile>

#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace testkit {

StdoutCapture::StdoutCapture()
{
    static std::atomic<int> serial{0};
    // Flushes so that output buffered before the capture still goes to the old target.
    std::fflush(stdout);
    m_path = QDir::temp().filePath(QStringLiteral("stdout-%1-%2.txt").arg(getpid()).arg(serial++)).toStdString();
    m_saved = ::dup(fileno(stdout));
    const int fd = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ::dup2(fd, fileno(stdout));
    ::close(fd);
}

StdoutCapture::~StdoutCapture()
{
    finish();
}

QString StdoutCapture::text() const
{
    std::fflush(stdout);
    QFile file(QString::fromStdString(m_path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(file.readAll());
}

QString StdoutCapture::finish()
{
    if (m_saved < 0)
        return text();
    const QString out = text();
    ::dup2(m_saved, fileno(stdout));
    ::close(m_saved);
    m_saved = -1;
    return out;
}

} // namespace testkit
