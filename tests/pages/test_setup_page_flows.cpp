// What the frame-type and voltage pages do around their dialogs: the motor test opened with the frame type the page
// last read, and the voltage calibration fed from the page's live reading and writing what the user measured.
#include "dialogs/motor_test_dlg.h"
#include "dialogs/voltage_calibration_dialog.h"
#include "pages/advanced/voltage.h"
#include "pages/basic/aircraft.h"
#include "params/command_manager.h"
#include "params/value_cache.h"
#include "tests/kit/page_rig.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

using namespace testkit;

namespace {

// Takes the value by copy, so the pointer handed to the cache refers to a local that lives for the
// whole call.
void storeU16(const char* name, std::uint16_t value)
{
    opu::GlobalDataCache::instance()->setValue(name, &value);
}

} // namespace

class TestSetupPageFlows : public QObject
{
    Q_OBJECT

private slots:
    void motorTestGetsTheFrameTypeLastRead()
    {
        PageRig<qAircraft> rig;
        qAircraft& page = rig.page();
        // Before any read reaches the page, it reports -1.
        QCOMPARE(page.aircraftType(), -1);
        const std::uint8_t type = 4;
        opu::GlobalDataCache::instance()->setValue("g_config.aircraft.aircraft_type_0", &type);
        // Storing the value in the cache does not change the page by itself; the page takes the
        // value only when the manager announces that parameter's index.
        emit rig.manager->updateUI(rig.table.indexOf("g_config.aircraft.aircraft_type_0"));
        QCOMPARE(page.aircraftType(), 4);

        PromptRecorder& prompts = rig.prompts;
        // With the answer set to "Decline", the warning is recorded once and no dialog is expected
        // to open.
        prompts.answer(QStringLiteral("Decline"));
        page.on_BTN_MOTOR_TEST_2_clicked();
        QCOMPARE(prompts.requests().size(), 1);
        QCOMPARE(prompts.requests()[0].title, QStringLiteral("Warnings"));
        QCOMPARE(prompts.requests()[0].text, rig.resources.text(185));
        QCOMPARE(prompts.requests()[0].buttons, (QStringList{"Agree", "Decline"}));

        prompts.answer(QStringLiteral("Agree"));
        QWidget* shown = nullptr;
        // A zero-delay timer fires only inside the dialog's own event loop, so it captures the
        // modal widget and closes it, which lets the click below return.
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
        PageRig<qVoltage> rig;
        qVoltage& page = rig.page();
        // 12400 is shown as "12.4 V", on the page and in its dialog, once the page ticks.
        storeU16("g_real.status.main_battery_voltage_0", 12400);
        page.tickPage();
        QCOMPARE(page.currentVoltageField()->text(), QStringLiteral("12.4 V"));
        QCOMPARE(page.calibrationDialog()->currentVoltageField()->text(), QStringLiteral("12.4 V"));

        double offered = 0;
        // Runs inside the dialog's event loop: it records the voltage offered, types 12.35 and
        // accepts.
        QTimer::singleShot(0, this, [&] {
            voltageCalibrationDialog* dialog = page.calibrationDialog();
            offered = dialog->calibrationBox()->value();
            dialog->calibrationBox()->setValue(12.35);
            dialog->accept();
        });
        // Drains frames queued earlier, so the next take holds only what the calibration sent.
        rig.takeQueued();
        page.onCalibration();
        QCOMPARE(offered, 12.4);
        const std::vector<Frame> queued = rig.takeQueued();
        // 12.35 V goes out as 12350; the state is written only after that write is answered, which
        // is why it is empty here and 1 after answerAll.
        QCOMPARE(valuesWritten(queued, "g_real.config_status.voltage_temp_for_calibrate_0"),
                 (std::vector<long long>{12350}));
        QCOMPARE(valuesWritten(queued, "g_real.config_status.voltage_calibrate_state_0"), (std::vector<long long>{}));
        rig.answerAll();
        QCOMPARE(valuesWritten(rig.takeQueued(), "g_real.config_status.voltage_calibrate_state_0"),
                 (std::vector<long long>{1}));
    }
};

QTEST_MAIN(TestSetupPageFlows)
#include "test_setup_page_flows.moc"
