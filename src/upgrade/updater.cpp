#include "upgrade/updater.h"

qUpdater::qUpdater(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("Firmware Update"));
}

qUpdater::~qUpdater()
{
    if (opu::DevIo* link = io())
        link->removeListener(this);
}

void qUpdater::onEvent(DevEvent*) {}

void qUpdater::enterPage()
{
    emit signal_EnterPage();
}

void qUpdater::refreshVersionInfo()
{
    ++m_refreshes;
}
