#include "web/software_updater.h"

qSoftwareUpdater::qSoftwareUpdater(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("Software Update"));
}
