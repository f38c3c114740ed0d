/*
 * Keeps a guarded reference to the main window and centres dialogs on its frame, else on the
 * dialog's parent, else on the primary screen's available area.
 */
#include "ui/main_window_ref.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>

namespace {
// Becomes null by itself once the window is destroyed, as a QPointer does.
QPointer<QWidget> s_mainWindow;
} // namespace

QWidget* mainWindowWidget()
{
    return s_mainWindow.data();
}

void setMainWindowWidget(QWidget* window)
{
    s_mainWindow = window;
}

void centerOnMainWindow(QWidget* dialog)
{
    if (dialog == nullptr)
        return;
    QRect area;
    if (QWidget* host = s_mainWindow ? s_mainWindow.data() : dialog->parentWidget())
        area = host->frameGeometry();
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    const QSize size = dialog->frameGeometry().size();
    dialog->move(area.center() - QPoint(size.width() / 2, size.height() / 2));
}
