#include "pages/basic/aircraft.h"

#include "dialogs/caller_flows.h"
#include "dialogs/motor_test_dlg.h"
#include "ui/main_window_ref.h"

qAircraft::qAircraft(QWidget* parent, int helpPaneWidth, int flag, int id)
    : qPageTemplate(parent, helpPaneWidth, flag, id)
    , m_aircraftTypeParam("g_config.aircraft.aircraft_type_0")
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
    if (!m_aircraftTypeParam.exists() || index != m_aircraftTypeParam.index())
        return;
    if (const std::optional<std::int64_t> type = m_aircraftTypeParam.integer())
        m_aircraftType = static_cast<int>(*type);
}

void qAircraft::on_BTN_MOTOR_TEST_clicked()
{
    dialogs::runMotorTest(m_motorTest, m_aircraftType, mainWindowWidget());
}

void qAircraft::on_BTN_MOTOR_TEST_2_clicked()
{
    on_BTN_MOTOR_TEST_clicked();
}
