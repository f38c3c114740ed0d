#include "pages/basic/aircraft.h"

#include "dialogs/caller_flows.h"
#include "params/command_table.h"
#include "ui/main_window_ref.h"
#include "dialogs/motor_test_dlg.h"
#include "params/value_cache.h"

namespace {
const char* const kAircraftType = "g_config.aircraft.aircraft_type_0";
}

qAircraft::qAircraft(QWidget* parent, int helpWidth, int flag, int pageId)
    : qPageTemplate(parent, helpWidth, flag, pageId)
{
    setPageInfo({tr("Aircraft"), nullptr, QStringLiteral("Aircraft")});
    m_motorTest = new qMotorTestDlg(mainWindowWidget());
    if (mainWindowWidget() == nullptr)
        m_motorTest->setParent(this, m_motorTest->windowFlags()); // no main window (tests): the page owns it
    m_motorTest->hide();
}

void qAircraft::onUpdateUI(int index)
{
    qPageTemplate::onUpdateUI(index);
    CommandInfo info;
    const opu::QCommandTable* table = opu::QCommandTable::instance();
    if (table == nullptr || !table->find(kAircraftType, info) || info.index != index)
        return;
    m_aircraftType = opu::GlobalDataCache::instance()->value(kAircraftType).bytes[0];
}

void qAircraft::on_BTN_MOTOR_TEST_clicked()
{
    dialogs::runMotorTest(m_motorTest, m_aircraftType, mainWindowWidget());
}

void qAircraft::on_BTN_MOTOR_TEST_2_clicked()
{
    on_BTN_MOTOR_TEST_clicked();
}
