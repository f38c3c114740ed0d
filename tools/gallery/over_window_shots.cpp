#include "gallery.h"

#include "app/main_frame.h"
#include "core/global_cfg.h"
#include "pages/framework/tab_page.h"
#include "params/config_transfer.h"
#include "ui/message_box_prompt.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPainter>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

namespace gallery {

namespace {

// The main window with a window of its own (a prompt, a file dialog, a menu) drawn where the screen shows it.
bool saveOver(QWidget* window, QWidget* top, const QString& path)
{
    if (top == nullptr)
        return reportSaved(false, path);
    QPixmap canvas = window->grab();
    QPainter painter(&canvas);
    painter.drawPixmap(top->mapToGlobal(QPoint(0, 0)) - window->mapToGlobal(QPoint(0, 0)), top->grab());
    painter.end();
    return reportSaved(canvas.save(path), path);
}

// Runs open (which shows a window and waits in its own event loop); once that window is up, shoots it over the main
// window and closes it with close.
bool shootWhileOpen(QWidget* window, const QString& path, const std::function<QWidget*()>& shown,
                    const std::function<void(QWidget*)>& close, const std::function<void()>& open)
{
    bool ok = false;
    bool fired = false;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, window, [&] {
        fired = true;
        QWidget* top = shown();
        ok = saveOver(window, top, path);
        if (top != nullptr)
            close(top);
    });
    timer.start(500);
    open();
    while (!fired) // open did not wait: the window was not shown
        pump(50);
    pump(200);
    return ok;
}

} // namespace

bool shootOverWindow(qMainFrame* window, const QString& out)
{
    // The message boxes as the program shows them (the gallery's own runs answer prompts on the console).
    prompt::setHandler(messageBoxPrompt);
    const auto unattended = qScopeGuard([] { prompt::setHandler({}); });
    bool ok = true;
    const auto modal = [] { return QApplication::activeModalWidget(); };

    // The unlock prompt; closing it answers "No", so nothing is written.
    ok &= shootWhileOpen(
        window, out + QStringLiteral("/unlock-prompt.png"), modal, [](QWidget* box) { box->close(); },
        [window] { window->onUnlockButtonClicked(); });

    // The export's file dialog, in a folder with two backups and a name typed in.
    QTemporaryDir folder;
    const QString suffix = QStringLiteral(".") + GlobalCfg::instance()->series + QStringLiteral(".cfg");
    for (const char* name : {"before-tuning", "spring"}) {
        QFile file(folder.filePath(QLatin1String(name) + suffix));
        ok &= file.open(QIODevice::WriteOnly);
    }
    QSettings(QStringLiteral("ZUD"), GlobalCfg::instance()->settingsApp)
        .setValue(QStringLiteral("path/config"), folder.path());
    // A name typed without the suffix, which the dialog adds.
    ok &= shootWhileOpen(
        window, out + QStringLiteral("/export-file-dialog.png"),
        [] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (auto* name = dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr)
                name->setText(QStringLiteral("backup"));
            pump(100);
            return dialog;
        },
        [](QWidget* dialog) { qobject_cast<QDialog*>(dialog)->reject(); },
        [window] { window->showConfigManager(true); });

    // The import dialog with a backup of this controller chosen: its author and the green checks of product,
    // firmware and program.
    const QString backup = folder.filePath(QStringLiteral("summer") + suffix);
    opu::ConfigTransfer transfer;
    ok &= transfer.exportFile(backup, QStringLiteral("pilot@example.org"), QStringLiteral("Summer set-up, 4S."));
    QTimer choose;
    QObject::connect(&choose, &QTimer::timeout, window, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr)
            return;
        choose.stop();
        // Typed into the name field, as the export's name is: selectFile() leaves the field alone while it has the
        // focus, which it has once the dialog is shown, and the dialog then opens nothing.
        if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            name->setText(backup);
        static_cast<QDialog*>(dialog)->accept(); // QDialog's accept() is public
    });
    choose.start(100);
    ok &= shootWhileOpen(
        window, out + QStringLiteral("/import-dialog.png"),
        [] {
            // Once the file is chosen, read and checked.
            QWidget* dialog = QApplication::activeModalWidget();
            for (int i = 0; i < 50 && (dialog == nullptr || qobject_cast<QFileDialog*>(dialog) != nullptr); ++i) {
                pump(100);
                dialog = QApplication::activeModalWidget();
            }
            pump(100);
            // Still the file dialog: the backup was not opened, and a picture of the chooser is no import dialog.
            if (auto* chooser = qobject_cast<QFileDialog*>(dialog)) {
                chooser->reject();
                return static_cast<QWidget*>(nullptr);
            }
            return dialog;
        },
        [](QWidget* dialog) { qobject_cast<QDialog*>(dialog)->reject(); },
        [window] { window->showConfigManager(false); });

    // A gain's context menu on the summary page.
    window->focusPage(0);
    pump(400);
    QAbstractSpinBox* gain = nullptr;
    for (QAbstractSpinBox* box : window->page(0)->findChildren<QAbstractSpinBox*>()) {
        if (box->isVisible() && box->isEnabled()) {
            gain = box;
            break;
        }
    }
    if (gain == nullptr)
        return reportSaved(false, out + QStringLiteral("/spin-box-menu.png"));
    ok &= shootWhileOpen(
        window, out + QStringLiteral("/spin-box-menu.png"), [] { return QApplication::activePopupWidget(); },
        [](QWidget* menu) { menu->close(); },
        [gain] {
            const QPoint at(gain->width() / 2, gain->height() / 2);
            QContextMenuEvent event(QContextMenuEvent::Mouse, at, gain->mapToGlobal(at));
            QApplication::sendEvent(gain, &event);
        });
    return ok;
}

} // namespace gallery
