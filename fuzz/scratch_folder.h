#pragma once

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// Temporary folders for the targets' files, in memory where the system has it: the writers sync every file they
// commit, which on a disk holds each run for milliseconds and cuts the executions a second tenfold.
inline QString scratchFolderTemplate()
{
    const QFileInfo memory(QStringLiteral("/dev/shm"));
    const QString base = memory.isDir() && memory.isWritable() ? memory.filePath() : QDir::tempPath();
    return base + QStringLiteral("/veltro-fuzz-XXXXXX");
}

// One folder for a target's whole run; held by a static, it goes when the fuzzer exits.
inline std::unique_ptr<QTemporaryDir> newScratchFolder()
{
    return std::make_unique<QTemporaryDir>(scratchFolderTemplate());
}
