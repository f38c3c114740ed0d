/*
 * Runs a program as a child through posix_spawn and talks to it over two nonblocking pipes. Its
 * standard input gets the given input, its standard output is gathered into m_output up to
 * m_maxOutput, and its standard error goes to /dev/null. A pidfd notifier runs onExit, which reaps
 * the child, drains what is left and emits ended. A child still running at destruction is killed
 * and handed to a Reaper for reaping.
 */
#include "ui/trial_process.h"

#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

void closeFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// A notifier may be the one whose signal runs now: it goes once that has returned.
void dropNotifier(QSocketNotifier*& notifier)
{
    if (notifier != nullptr) {
        notifier->setEnabled(false);
        notifier->deleteLater();
    }
    notifier = nullptr;
}

// Strings for a call that takes char* const[]: they live as long as this does.
class CStrings
{
public:
    void add(QByteArray text) { m_texts.push_back(std::move(text)); }
    std::vector<char*> pointers()
    {
        std::vector<char*> all;
        for (QByteArray& text : m_texts)
            all.push_back(text.data());
        all.push_back(nullptr);
        return all;
    }

private:
    std::vector<QByteArray> m_texts;
};

// Ends a process left behind: once it has ended, it is reaped and this goes with it.
class Reaper : public QObject
{
public:
    // Parented to the application so it outlives its maker; the pidfd turns readable when the
    // child ends.
    Reaper(pid_t pid, int pidfd)
        : QObject(QCoreApplication::instance())
        , m_pid(pid)
        , m_pidfd(pidfd)
    {
        auto* ended = new QSocketNotifier(m_pidfd, QSocketNotifier::Read, this);
        connect(ended, &QSocketNotifier::activated, this, &Reaper::reap);
    }
    ~Reaper() override
    {
        int status = 0;
        ::waitpid(m_pid, &status, WNOHANG);
        closeFd(m_pidfd);
    }

private:
    void reap()
    {
        int status = 0;
        // A result of 0 means the child still runs and the next activation tries again; a reaped
        // pid or an error both end the Reaper.
        if (::waitpid(m_pid, &status, WNOHANG) != 0)
            deleteLater();
    }

    pid_t m_pid;
    int m_pidfd;
};

} // namespace

qTrialProcess::qTrialProcess(QObject* parent)
    : QObject(parent)
{
}

qTrialProcess::~qTrialProcess()
{
    closeFd(m_in);
    closeFd(m_out);
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        new Reaper(m_pid, m_pidfd); // takes the pidfd
        // Cleared so the closeFd below leaves the Reaper's descriptor open.
        m_pidfd = -1;
    }
    closeFd(m_pidfd);
}

bool qTrialProcess::start(const QString& program, const QStringList& arguments, const QByteArray& input, QString& why)
{
    CStrings argv;
    argv.add(QFile::encodeName(program));
    for (const QString& argument : arguments)
        argv.add(argument.toLocal8Bit());
    CStrings envp;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        // Any QT_QPA_PLATFORM of this process is dropped so the child always gets offscreen.
        if (std::strncmp(*variable, "QT_QPA_PLATFORM=", 16) != 0)
            envp.add(QByteArray(*variable));
    }
    envp.add(QByteArrayLiteral("QT_QPA_PLATFORM=offscreen"));

    int in[2] = {-1, -1};
    int out[2] = {-1, -1};
    // Close-on-exec keeps other children from inheriting the pipes; the dup2 copies on 0 and 1
    // lose the flag and survive the exec. If only the second pipe fails, closeFd skips the -1
    // ends.
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) {
        why = QString::fromLocal8Bit(std::strerror(errno));
        for (int* fd : {&in[0], &in[1], &out[0], &out[1]})
            closeFd(*fd);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // It starts with no signal blocked or ignored, whatever this process does with them (it ignores SIGPIPE).
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigfillset(&defaults);
    // These two cannot be reset to default, so they leave the set.
    sigdelset(&defaults, SIGKILL);
    sigdelset(&defaults, SIGSTOP);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    std::vector<char*> args = argv.pointers();
    std::vector<char*> env = envp.pointers();
    // The program path is used as given, with no PATH search; the result is an error number, not
    // errno.
    const int failed = ::posix_spawn(&m_pid, args.front(), &actions, &attributes, args.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // The child's ends close here so reading sees end of file once the child closes its output.
    closeFd(in[0]);
    closeFd(out[1]);
    m_in = in[1];
    m_out = out[0];
    if (failed != 0) {
        m_pid = -1;
        why = QString::fromLocal8Bit(std::strerror(failed));
        closeInput();
        closeOutput();
        return false;
    }
    ::fcntl(m_in, F_SETFL, O_NONBLOCK);
    ::fcntl(m_out, F_SETFL, O_NONBLOCK);
    m_pidfd = int(::syscall(SYS_pidfd_open, m_pid, 0));
    // Without a pidfd no exit notice would come, so the child is killed and reaped here.
    if (m_pidfd < 0) {
        why = QStringLiteral("no pidfd: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        kill();
        int status = 0;
        ::waitpid(m_pid, &status, 0); // killed: it ends at once
        m_pid = -1;
        closeInput();
        closeOutput();
        return false;
    }
    m_exitNotifier = new QSocketNotifier(m_pidfd, QSocketNotifier::Read, this);
    connect(m_exitNotifier, &QSocketNotifier::activated, this, &qTrialProcess::onExit);
    m_outNotifier = new QSocketNotifier(m_out, QSocketNotifier::Read, this);
    connect(m_outNotifier, &QSocketNotifier::activated, this, &qTrialProcess::readOutput);
    m_input = input;
    m_written = 0;
    m_inNotifier = new QSocketNotifier(m_in, QSocketNotifier::Write, this);
    connect(m_inNotifier, &QSocketNotifier::activated, this, &qTrialProcess::writeInput);
    // Writes what the pipe takes now; empty input closes standard input at once.
    writeInput();
    return true;
}

void qTrialProcess::kill()
{
    if (m_pid > 0)
        ::kill(m_pid, SIGKILL);
}

void qTrialProcess::writeInput()
{
    // For example, 100000 bytes into a pipe that takes 65536 stop at EAGAIN, and the write
    // notifier resumes the rest. Reaching the end closes the pipe so the child sees end of input.
    while (m_in >= 0 && m_written < m_input.size()) {
        const ssize_t put = ::write(m_in, m_input.constData() + m_written, size_t(m_input.size() - m_written));
        if (put < 0 && errno == EAGAIN)
            return; // the notifier says when it takes more
        if (put <= 0)
            break; // it no longer reads
        m_written += put;
    }
    closeInput();
}

void qTrialProcess::readOutput()
{
    char chunk[4096];
    while (m_out >= 0) {
        const ssize_t got = ::read(m_out, chunk, sizeof chunk);
        if (got < 0 && errno == EAGAIN)
            return;
        if (got <= 0) {
            closeOutput();
            return;
        }
        // A chunk that would pass the limit is dropped whole: with 8000 kept, a limit of 10000 and
        // 4096 read, 12096 overflows. Exactly reaching the limit is kept.
        if (m_output.size() + got > m_maxOutput) {
            m_overflowed = true;
            closeOutput();
            emit outputOverflowed();
            return;
        }
        m_output.append(chunk, got);
    }
}

void qTrialProcess::onExit()
{
    int status = 0;
    if (m_pid <= 0 || ::waitpid(m_pid, &status, WNOHANG) != m_pid)
        return;
    // Cleared first so a later kill or the destructor leaves the reaped pid alone.
    m_pid = -1;
    readOutput(); // what it wrote before it ended
    closeInput();
    closeOutput();
    dropNotifier(m_exitNotifier);
    closeFd(m_pidfd);
    // A signal ends it with exit code 0 and that signal; a normal exit reports signal 0.
    if (WIFSIGNALED(status))
        emit ended(0, WTERMSIG(status));
    else
        emit ended(WEXITSTATUS(status), 0);
}

void qTrialProcess::closeInput()
{
    // The notifier goes before the descriptor closes, so none watches a closed descriptor.
    dropNotifier(m_inNotifier);
    closeFd(m_in);
}

void qTrialProcess::closeOutput()
{
    dropNotifier(m_outNotifier);
    closeFd(m_out);
}
