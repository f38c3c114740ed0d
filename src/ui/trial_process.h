#pragma once

#include <QByteArray>
#include <QObject>
#include <QStringList>

#include <sys/types.h>

class QSocketNotifier;

// A child process for a page's trial: started with posix_spawn (the child runs nothing of this program's before it
// executes the new one: no fork of a process with threads, which a thread sanitizer cannot follow), given its input
// on standard input, its standard output read up to a bound, its standard error sent nowhere; watched through
// non-blocking pipes and a pidfd on the GUI thread, so that nothing here ever waits for it. A process killed, or left
// by its owner, is reaped by the application once it has ended.
class qTrialProcess : public QObject
{
    Q_OBJECT
public:
    explicit qTrialProcess(QObject* parent = nullptr);
    // Kills the process if it runs.
    ~qTrialProcess() override;

    // Starts program with arguments and QT_QPA_PLATFORM=offscreen added to this process's environment, and writes
    // input to it; false, with why, when it could not be started.
    bool start(const QString& program, const QStringList& arguments, const QByteArray& input, QString& why);
    void kill();
    bool running() const { return m_pid > 0; }

    // Standard output so far, at most maxOutput bytes of it (overflowed() beyond).
    QByteArray output() const { return m_output; }
    bool overflowed() const { return m_overflowed; }
    void setMaxOutput(qint64 bytes) { m_maxOutput = bytes; }

signals:
    // The process ended: with exitCode, or by signal (then non-zero).
    void ended(int exitCode, int signal);
    void outputOverflowed();

private:
    void writeInput();
    void readOutput();
    void onExit();
    void closeInput();
    void closeOutput();

    pid_t m_pid = -1;
    int m_pidfd = -1;
    int m_in = -1;  // the write end of its standard input
    int m_out = -1; // the read end of its standard output
    QSocketNotifier* m_exitNotifier = nullptr;
    QSocketNotifier* m_inNotifier = nullptr;
    QSocketNotifier* m_outNotifier = nullptr;
    QByteArray m_input;
    qsizetype m_written = 0;
    QByteArray m_output;
    qint64 m_maxOutput = 4096;
    bool m_overflowed = false;
};
