// What the frame-type and voltage pages do around their dialogs: the motor test opened with the frame type the page
// last read, and the voltage calibration fed from the page's live reading and writing what the user measured.
#include "pages/basic/aircraft.h"
#include "params/command_manager.h"
#include "params/command_table.h"
#include "link/connector.h"
#include "tests/kit/fake_dev_io.h"
#include "link/frame_codec.h"
#include "dialogs/motor_test_dlg.h"
#include "tests/pages/page_test_support.h"
#include "tests/kit/prompt_recorder.h"
#include "ui/resources_table.h"
#include "params/value_cache.h"
#include "pages/advanced/voltage.h"
#include "dialogs/voltage_calibration_dialog.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

namespace {

void storeU16(const char* name, std::uint16_t value)
{
    opu::GlobalDataCache::instance()->setValue(name, &value);
}

} // namespace

class TestSetupPageFlows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        frameCrcSeed = 0x3692;
        m_resources.loadResources();
        opu::setCurrentDevIo(&m_link);
        m_table = new opu::QCommandTable;
        QCOMPARE(m_table->loadConfig(QStringLiteral(":/Config/cmdTable.txt")), 345);
        m_connector = new qConnector;
        m_link.addListener(m_connector);
        m_manager = new qCmdManager;
        m_link.addListener(m_manager);
        QVERIFY(pagetest::linkUp(m_link, *m_connector));
    }
    void cleanupTestCase()
    {
        delete m_manager;
        delete m_connector;
        delete m_table;
        opu::setCurrentDevIo(nullptr);
    }

    void motorTestGetsTheFrameTypeLastRead()
    {
        qAircraft page(nullptr, 0, 0, 0);
        QCOMPARE(page.aircraftType(), -1);
        const std::uint8_t type = 4;
        opu::GlobalDataCache::instance()->setValue("g_config.aircraft.aircraft_type_0", &type);
        emit m_manager->updateUI(m_table->indexOf("g_config.aircraft.aircraft_type_0"));
        QCOMPARE(page.aircraftType(), 4);

        testkit::PromptRecorder prompts;
        prompts.answer(QStringLiteral("Decline"));
        page.on_BTN_MOTOR_TEST_2_clicked();
        QCOMPARE(prompts.requests().size(), 1);
        QCOMPARE(prompts.requests()[0].title, QStringLiteral("Warnings"));
        QCOMPARE(prompts.requests()[0].text, m_resources.text(185));
        QCOMPARE(prompts.requests()[0].buttons, (QStringList{"Agree", "Decline"}));

        prompts.answer(QStringLiteral("Agree"));
        QWidget* shown = nullptr;
        QTimer::singleShot(0, this, [&] {
            shown = QApplication::activeModalWidget();
            if (shown)
                shown->close();
        });
        page.on_BTN_MOTOR_TEST_clicked();
        QCOMPARE(shown, static_cast<QWidget*>(page.motorTestDialog()));
    }

    void calibrationFromTheLiveReading()
    {
        qVoltage page(nullptr, 0, 0, 7);
        storeU16("g_real.status.main_battery_voltage_0", 12400);
        page.onPageTick();
        QCOMPARE(page.currentVoltageField()->text(), QStringLiteral("12.4 V"));
        QCOMPARE(page.calibrationDialog()->currentVoltageField()->text(), QStringLiteral("12.4 V"));

        double offered = 0;
        QTimer::singleShot(0, this, [&] {
            voltageCalibrationDialog* dialog = page.calibrationDialog();
            offered = dialog->calibrationBox()->value();
            dialog->calibrationBox()->setValue(12.35);
            dialog->accept();
        });
        m_link.clearWritten();
        page.onCalibration();
        QCOMPARE(offered, 12.4);
        QTRY_COMPARE(pagetest::valuesWritten(m_link.written(), "g_real.config_status.voltage_temp_for_calibrate_0"),
                     (std::vector<std::int64_t>{12350}));
        QTRY_COMPARE(pagetest::valuesWritten(m_link.written(), "g_real.config_status.voltage_calibrate_state_0"),
                     (std::vector<std::int64_t>{1}));
    }

private:
    testkit::FakeDevIo m_link;
    qResources m_resources;
    opu::QCommandTable* m_table = nullptr;
    qConnector* m_connector = nullptr;
    qCmdManager* m_manager = nullptr;
};

QTEST_MAIN(TestSetupPageFlows)
#include "test_setup_page_flows.moc"
