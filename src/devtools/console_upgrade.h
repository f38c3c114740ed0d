#pragma once

class DevConsole;

namespace opu {

// Gives the console's "dlgup" its dialog: a firmware file chosen through qConfigMgr's chooser, starting in the folder of
// the last one (the setting "path/firm"), then the upload to the target the caller set on DevUpgrade. The console runs
// it on the GUI thread.
void installConsoleUpgrade(DevConsole& console);

// The dialog itself, on the GUI thread: false when no file was chosen or the upload did not start.
bool upgradeFromChosenFile();

} // namespace opu
