#pragma once

class QDialog;

namespace dialogs {

// Frameless, translucent, skinned with the dialog background: the look every receiver and test dialog shares. Text
// colours come from the application's (dark) palette: a style sheet gives the widgets it styles the application's
// palette, not their parent's.
void skinDialog(QDialog* dialog);

} // namespace dialogs
