#include "pages/advanced/voltage.h"

#include "dialogs/caller_flows.h"
#include "dialogs/voltage_calibration_dialog.h"
#include "widgets/page_bindings.h"

#include <QLineEdit>

namespace {
const char* const kBatteryVoltage = "g_real.status.main_battery_voltage_0";
constexpr double kMillivoltsPerVolt = 1000;
} // namespace

qVoltage::qVoltage(QWidget* parent, int helpPaneWidth, int flag, int id)
    : qPageTemplate(parent, helpPaneWidth, flag, id)
    , calibrationDlg(new voltageCalibrationDialog(this))
    , m_currentVoltage(new QLineEdit(this))
    , m_bindings(new PageBindings(this))
{
    setPageInfo({tr("Voltage"), nullptr, QStringLiteral("Voltage")});
    calibrationDlg->hide();
    m_currentVoltage->setObjectName(QStringLiteral("CNT_VOLTAGE"));
    m_currentVoltage->setReadOnly(true);
    m_currentVoltage->hide(); // placed by the page's form

    // The live reading goes to the dialog too, whether it is open or not.
    for (QLineEdit* field : {m_currentVoltage, calibrationDlg->currentVoltageField()})
        m_bindings->add({.widget = field,
                         .name = kBatteryVoltage,
                         .scale = kMillivoltsPerVolt,
                         .decimals = 1,
                         .live = true,
                         .suffix = QStringLiteral(" V")});
}

void qVoltage::onCalibration()
{
    dialogs::runVoltageCalibration(calibrationDlg, m_currentVoltage->text());
}

void qVoltage::onPageTick()
{
    qPageTemplate::onPageTick();
    m_bindings->tick();
}

void qVoltage::onPageEnter()
{
    qPageTemplate::onPageEnter();
    m_bindings->enter();
}

void qVoltage::onPageLeave()
{
    qPageTemplate::onPageLeave();
    m_bindings->leave();
}

void qVoltage::onUpdateUI(int index)
{
    qPageTemplate::onUpdateUI(index);
    m_bindings->onUpdateUI(index);
}
