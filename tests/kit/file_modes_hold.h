#pragma once

#include <QString>

namespace testkit {

// While it lives, file modes refuse the calling thread, and the threads it starts meanwhile, as they refuse a user at
// the seat: a root process gives up its override of them (CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH leave the thread's
// effective capabilities, which the kernel keeps per thread) and takes it back at the end. A process that is not root
// is refused by them anyway. So a node chmod-ed to 0 is refused with EACCES by the real open, as udev's late mode is.
class FileModesHold
{
public:
    FileModesHold();
    ~FileModesHold();
    FileModesHold(const FileModesHold&) = delete;
    FileModesHold& operator=(const FileModesHold&) = delete;

    // Empty when a file of mode 0 is now refused; else why not (the test cannot show a refusal and skips).
    const QString& failure() const { return m_failure; }

private:
    bool m_dropped = false;
    unsigned m_savedEffective = 0;
    QString m_failure;
};

} // namespace testkit
