#include "tools/gallery/gallery.h"
#include "upgrade/debug_mode_check_dlg.h"

#include <QLineEdit>

namespace gallery {

// The debug-firmware prompt after OK with a user name and no password. The update dialog's states come from a whole
// update in the main window (shootUpdaterFlow).
bool shootFirmwareUpdater(const QString& out)
{
    qDebugModeCheckDlg prompt;
    prompt.findChild<QLineEdit*>(QStringLiteral("lineEditUsername"))->setText(QStringLiteral("developer"));
    prompt.show();
    prompt.onOK();
    const bool ok = saveOnBackdrop(&prompt, out, QStringLiteral("debug_firmware_prompt"));
    prompt.hide();
    return ok;
}

} // namespace gallery
