/*
 * Wraps Qt's event loop and open-file dialog as plain functions. Each dialog helper writes the
 * chosen path into the caller's string and also returns it, so a cancelled dialog leaves both
 * empty.
 */
#include "link/widgets_helpers/qt_helpers.h"

#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QMutex>

int runMessageLoop()
{
    QEventLoop loop;
    loop.exec();
    return 0;
}

std::string chooseOpenFileA(std::string& path, QWidget* owner)
{
    const QString h264 = QStringLiteral("H264 (*.264)");
    // Passing the H264 filter as the selected one makes the dialog open on it rather than on
    // "All".
    QString selected = h264;
    const QString chosen = QFileDialog::getOpenFileName(owner, QString(), QString(),
                                                        QStringLiteral("All (*.*);;") + h264, &selected);
    path = chosen.toStdString();
    return path;
}

std::wstring chooseOpenFileW(std::wstring& path, const wchar_t* filter, QWidget* owner)
{
    // Static and guarded by the mutex, so every call from any thread shares it. The folder of the
    // first non-empty choice is stored once and never replaced.
    static QMutex lock;
    static QString firstFolder;
    QString start;
    {
        QMutexLocker guard(&lock);
        start = firstFolder;
    }
    const QString chosen = QFileDialog::getOpenFileName(owner, QString(), start,
                                                        filter ? QString::fromWCharArray(filter) : QString());
    if (!chosen.isEmpty()) {
        QMutexLocker guard(&lock);
        if (firstFolder.isEmpty())
            firstFolder = QFileInfo(chosen).absolutePath();
    }
    path = chosen.toStdWString();
    return path;
}
