#pragma once

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

// A temporary folder for a target's files, in memory where the system has it: the writers sync every file they
// commit, which on a disk holds each run for milliseconds. Held by a static, it goes when the fuzzer exits.
inline std::unique_ptr<QTemporaryDir> newScratchFolder()
{
    const QFileInfo memory(QStringLiteral("/dev/shm"));
    const QString base = memory.isDir() && memory.isWritable() ? memory.filePath() : QDir::tempPath();
    return std::make_unique<QTemporaryDir>(base + QStringLiteral("/veltro-fuzz-XXXXXX"));
}
