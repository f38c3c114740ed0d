/*
 * Removes the calling thread's DAC override capabilities through the raw capget and capset calls.
 * It then checks the drop by creating a mode-0 file in a temporary folder and trying to open it
 * for reading and writing; if that open succeeds, it is reported as a failure. The destructor
 * restores the saved effective set only when the constructor actually removed bits.
 */
#include "tests/kit/file_modes_hold.h"

#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace testkit {
namespace {

// Both capability numbers are below 32, so their bits lie in the first data word.
constexpr unsigned kOverride = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

bool capabilities(__user_cap_data_struct (&data)[2])
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capget, &header, data) == 0;
}

bool setCapabilities(__user_cap_data_struct (&data)[2])
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capset, &header, data) == 0;
}

} // namespace

FileModesHold::FileModesHold()
{
    __user_cap_data_struct data[2]{};
    if (!capabilities(data)) {
        m_failure = QStringLiteral("capget: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    m_savedEffective = data[0].effective;
    if ((data[0].effective & kOverride) != 0) {
        // Only the effective set is lowered; the bits stay permitted, so the destructor can raise
        // them again.
        data[0].effective &= ~kOverride;
        if (!setCapabilities(data)) {
            m_failure = QStringLiteral("capset: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
            return;
        }
        m_dropped = true;
    }
    QTemporaryDir dir;
    const QByteArray probe = dir.filePath(QStringLiteral("probe")).toLocal8Bit();
    // The creating open is granted write access even with mode 0; only the later open below is
    // checked against the mode.
    const int created = ::open(probe.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0);
    if (created < 0) {
        m_failure = QStringLiteral("no probe file: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    ::close(created);
    const int opened = ::open(probe.constData(), O_RDWR | O_CLOEXEC);
    if (opened >= 0) {
        ::close(opened);
        m_failure = QStringLiteral("a file of mode 0 still opens");
    }
}

FileModesHold::~FileModesHold()
{
    if (!m_dropped)
        return;
    __user_cap_data_struct data[2]{};
    if (capabilities(data)) {
        // The whole saved effective word is put back, not just the two bits that were dropped.
        data[0].effective = m_savedEffective;
        setCapabilities(data);
    }
}

} // namespace testkit
