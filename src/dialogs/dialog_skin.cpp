/*
 * Makes a dialog frameless and translucent, drawing the background image on its child object named
 * widget.
 */
#include "dialogs/dialog_skin.h"

#include <QDialog>

namespace dialogs {

void skinDialog(QDialog* dialog)
{
    dialog->setAttribute(Qt::WA_TranslucentBackground);
    dialog->setWindowFlags(Qt::FramelessWindowHint | Qt::Dialog);
    dialog->setStyleSheet(QStringLiteral("QWidget#widget{border-image:url(:/res/dlg_bg.png);}"));
}

} // namespace dialogs
