#include "pages/advanced/voltage.h"

#include "dialogs/caller_flows.h"
#include "dialogs/voltage_calibration_dialog.h"

#include <QLineEdit>

qVoltage::qVoltage(QWidget* parent, int helpWidth, int flag, int pageId)
    : qPageTemplate(parent, helpWidth, flag, pageId)
    , calibrationDlg(new voltageCalibrationDialog(this))
    , m_currentVoltage(new QLineEdit(this))
{
    setPageInfo({tr("Voltage"), nullptr, QStringLiteral("Voltage")});
    calibrationDlg->hide();
    m_currentVoltage->setObjectName(QStringLiteral("CNT_VOLTAGE"));
    m_currentVoltage->setReadOnly(true);
    m_currentVoltage->hide(); // placed by the page's form
}

void qVoltage::onCalibration()
{
    dialogs::runVoltageCalibration(calibrationDlg, m_currentVoltage->text());
}

void qVoltage::onPageTick()
{
    qPageTemplate::onPageTick();
    showBatteryVoltage();
}

void qVoltage::showBatteryVoltage()
{
    dialogs::showBatteryVoltage(m_currentVoltage, calibrationDlg);
}
