/*
 * Starts the web service for tests. It runs either in this process, with one account on a port the
 * system picks, or as a child program whose first line of output names its configuration URL.
 */
#include "tests/kit/local_web_service.h"

#include <QDeadlineTimer>

namespace testkit {

LocalWebService::LocalWebService()
{
    m_service.addAccount(QString::fromLatin1(kEmail), QString::fromLatin1(kPassword));
    // Port 0 lets the system choose a free port; a failure shows only through isListening().
    m_listening = m_service.listen(0);
}

WebServiceProcess::WebServiceProcess(const QString& program, const QStringList& arguments)
{
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(program, QStringList{QStringLiteral("--port"), QStringLiteral("0")} + arguments);
    if (!m_process.waitForStarted(10000))
        return;
    const QDeadlineTimer deadline(10000);
    // One deadline covers all the waits, so reading the first line takes at most ten seconds in
    // total however the output arrives.
    while (!deadline.hasExpired() && !m_output.contains(QLatin1Char('\n'))) {
        m_process.waitForReadyRead(static_cast<int>(deadline.remainingTime()));
        m_output += QString::fromLocal8Bit(m_process.readAllStandardOutput());
    }
    const QString first = m_output.section(QLatin1Char('\n'), 0, 0);
    // The prefix is 15 characters long, so the URL is what follows it; any other first line leaves
    // configUrl empty.
    if (first.startsWith(QLatin1String("configuration: ")))
        m_configUrl = QUrl(first.mid(15).trimmed());
}

WebServiceProcess::~WebServiceProcess()
{
    // The program is asked to end first and is killed only if it is still running after five
    // seconds.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
}

QString WebServiceProcess::output()
{
    // New output is appended to what the constructor already read, so the opening lines stay in
    // the result.
    m_output += QString::fromLocal8Bit(m_process.readAllStandardOutput());
    return m_output;
}

} // namespace testkit
