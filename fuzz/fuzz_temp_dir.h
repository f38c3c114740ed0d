#pragma once

#include <QDir>
#include <QFileInfo>
#include <QString>

// A fresh folder per input, in memory when the machine offers it: the archive's writes are synced to disk, which
// would cut the executions a second tenfold.
inline QString fuzzTempTemplate()
{
    const QString shm = QStringLiteral("/dev/shm");
    const QString base = QFileInfo(shm).isDir() && QFileInfo(shm).isWritable() ? shm : QDir::tempPath();
    return base + QStringLiteral("/veltro-fuzz-XXXXXX");
}
