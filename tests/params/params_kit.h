#pragma once

// Helpers shared by the parameter-service tests.

#include "params/link_state.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <atomic>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace paramskit {

// Sends standard output to a file while it lives; finish() restores it and returns what was written.
class StdoutCapture
{
public:
    StdoutCapture()
    {
        std::fflush(stdout);
        m_path = QDir::temp().filePath(QStringLiteral("stdout-%1.txt").arg(getpid())).toStdString();
        m_saved = dup(fileno(stdout));
        const int fd = open(m_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, fileno(stdout));
        ::close(fd);
    }
    ~StdoutCapture() { finish(); }
    QString finish()
    {
        if (m_saved < 0)
            return m_text;
        std::fflush(stdout);
        dup2(m_saved, fileno(stdout));
        ::close(m_saved);
        m_saved = -1;
        QFile file(QString::fromStdString(m_path));
        if (file.open(QIODevice::ReadOnly))
            m_text = QString::fromLatin1(file.readAll());
        return m_text;
    }

private:
    std::string m_path;
    int m_saved = -1;
    QString m_text;
};

// A connection state the test sets; bound while it lives.
class FakeLinkState : public opu::LinkState
{
public:
    FakeLinkState() { opu::setLinkState(this); }
    ~FakeLinkState() override { opu::setLinkState(nullptr); }

    bool isConnected() const override { return connected.load(); }
    int loaderMask() const override { return mask.load(); }
    void reconnect() override { ++reconnects; }

    std::atomic<bool> connected{true};
    std::atomic<int> mask{0};
    std::atomic<int> reconnects{0};
};

// Switches the C library to a German locale (decimal comma), building it in a temporary folder when the system has
// none. False when neither works.
inline bool useGermanLocale()
{
    if (std::setlocale(LC_ALL, "de_DE.UTF-8"))
        return true;
    const QString dir = QDir::temp().filePath(QStringLiteral("locales"));
    QDir().mkpath(dir);
    QProcess::execute(QStringLiteral("localedef"), {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"),
                                                    QStringLiteral("UTF-8"), dir + QStringLiteral("/de_DE.UTF-8")});
    setenv("LOCPATH", dir.toLocal8Bit().constData(), 1);
    return std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
}

} // namespace paramskit
