// The voltage calibration dialog: when OK may be pressed, the millivolts written, and the voltage page's way into it.
#include "dialogs/caller_flows.h"
#include "dialogs/voltage_calibration_dialog.h"
#include "tests/kit/dialog_steps.h"
#include "tests/kit/param_rig.h"
#include "tests/kit/prompt_recorder.h"

#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace testkit;

namespace {
const std::string kTarget = voltageCalibrationDialog::kTargetParameter;
const std::string kState = voltageCalibrationDialog::kStateParameter;
} // namespace

class TestVoltageCalibration : public QObject
{
    Q_OBJECT

    ParamRig rig;

private slots:
    void init() { rig.clearQueue(); }

    // OK follows the value on every change, also one set before showing that raised no change; the table holds the
    // calibration value to 6000..30000 mV, inside the dialog's own 5.9..30.1 V.
    void okFollowsTheValue_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("0") << 0.0 << false;
        QTest::newRow("5.90") << 5.90 << false;
        QTest::newRow("5.91, below the table") << 5.91 << false;
        QTest::newRow("5.999 rounds to 6.00") << 5.999 << true;
        QTest::newRow("6.00") << 6.00 << true;
        QTest::newRow("12.35") << 12.35 << true;
        QTest::newRow("30.00") << 30.00 << true;
        QTest::newRow("30.01, above the table") << 30.01 << false;
        QTest::newRow("30.09") << 30.09 << false;
        QTest::newRow("30.10") << 30.10 << false;
        QTest::newRow("150 clamps to 99.99") << 150.0 << false;
        QTest::newRow("-3 clamps to 0") << -3.0 << false;
    }
    void okFollowsTheValue()
    {
        QFETCH(double, value);
        QFETCH(bool, enabled);
        voltageCalibrationDialog dlg;
        QDoubleSpinBox* box = dlg.calibrationBox();
        QCOMPARE(box->minimum(), 0.0);
        QCOMPARE(box->maximum(), 99.99);
        QCOMPARE(box->decimals(), 2);

        box->setValue(value);
        dlg.show();
        QCOMPARE(dlg.okButton()->isEnabled(), enabled);
        QCOMPARE(dlg.currentVoltageField()->text(), QString("DISCONNECTED"));
        dlg.hide();

        // The same value again, with the button set the other way meanwhile: showing decides afresh.
        dlg.okButton()->setEnabled(!enabled);
        box->setValue(value);
        dlg.show();
        QCOMPARE(dlg.okButton()->isEnabled(), enabled);

        // Typing: every change of the value decides.
        box->setValue(12.0);
        QVERIFY(dlg.okButton()->isEnabled());
        box->selectAll();
        QTest::keyClicks(box, "5");
        QVERIFY(!dlg.okButton()->isEnabled());
        QTest::keyClicks(box, "0");
        QCOMPARE(dlg.okButton()->isEnabled(), false); // 50 V
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, ".5");
        QVERIFY(!dlg.okButton()->isEnabled()); // 5.5 V
        box->selectAll();
        QTest::keyClicks(box, "12.5");
        QVERIFY(dlg.okButton()->isEnabled());
    }

    void millivolts_data()
    {
        QTest::addColumn<double>("volts");
        QTest::addColumn<int>("millivolts"); // -1: none
        QTest::newRow("12.35 V") << 12.35 << 12350;
        QTest::newRow("8.57 V") << 8.57 << 8570;
        QTest::newRow("16.15 V") << 16.15 << 16150;
        QTest::newRow("29.99 V") << 29.99 << 29990;
        QTest::newRow("6.00 V") << 6.0 << 6000;
        QTest::newRow("30.00 V") << 30.0 << 30000;
        QTest::newRow("5.95 V") << 5.95 << -1;
        QTest::newRow("30.05 V") << 30.05 << -1;
        QTest::newRow("5.9 V") << 5.9 << -1;
        QTest::newRow("30.1 V") << 30.1 << -1;
    }
    void millivolts()
    {
        QFETCH(double, volts);
        QFETCH(int, millivolts);
        const std::optional<std::uint16_t> written = voltageCalibrationDialog::millivoltsFor(volts);
        QCOMPARE(written.has_value(), millivolts >= 0);
        if (written)
            QCOMPARE(int(*written), millivolts);
    }

    void voltagePageEntry_data()
    {
        QTest::addColumn<QString>("reading");
        QTest::addColumn<double>("shown");
        QTest::addColumn<QString>("typed"); // empty: keep the reading
        QTest::addColumn<bool>("accept");
        QTest::addColumn<int>("millivolts"); // -1: nothing written
        QTest::newRow("the reading as it is") << "12.4 V" << 12.4 << "" << true << 12400;
        QTest::newRow("a measured value") << "12.4 V" << 12.4 << "12.35" << true << 12350;
        QTest::newRow("cancelled") << "12.4 V" << 12.4 << "12.35" << false << -1;
        QTest::newRow("no number in the field") << "-- V" << 0.0 << "" << false << -1;
        QTest::newRow("field without unit") << "11.1" << 11.1 << "" << true << 11100;
    }
    void voltagePageEntry()
    {
        QFETCH(QString, reading);
        QFETCH(double, shown);
        QFETCH(QString, typed);
        QFETCH(bool, accept);
        QFETCH(int, millivolts);
        voltageCalibrationDialog dlg;
        double seen = -1;
        bool okEnabled = false;
        whenModal([&](QWidget*) {
            seen = dlg.calibrationBox()->value();
            if (!typed.isEmpty()) {
                dlg.calibrationBox()->selectAll();
                QTest::keyClicks(dlg.calibrationBox(), typed);
            }
            okEnabled = dlg.okButton()->isEnabled();
            QTest::mouseClick(accept ? dlg.okButton() : dlg.findChild<QPushButton*>("pbCancel"), Qt::LeftButton);
        });
        const bool wrote = dialogs::runVoltageCalibration(&dlg, reading);
        QCOMPARE(seen, shown);
        QCOMPARE(okEnabled, shown > 0);
        QCOMPARE(wrote, millivolts >= 0);
        std::vector<Frame> queued = rig.takeQueued();
        if (millivolts < 0) {
            QVERIFY2(queued.empty(), qPrintable(describe(queued)));
            return;
        }
        // The request waits for the value's acknowledgement.
        QVERIFY2(queued == std::vector<Frame>({write({{kTarget, millivolts}})}), qPrintable(describe(queued)));
        rig.answerAll();
        queued = rig.takeQueued();
        QVERIFY2(queued == std::vector<Frame>({write({{kState, 1}})}), qPrintable(describe(queued)));
    }

    // A text the box refuses stays as typed (the plain box dropped the keystroke that left its range: 1234 became 12,
    // and OK took 12 V): red, with the range in its tip; OK is disabled, and neither Enter nor accepting closes the
    // dialog. Typed again as a number of the range, OK takes it.
    void aRefusedTextIsNeverAccepted_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("past the range") << "1234";
        QTest::newRow("a group separator") << "12,35";
        QTest::newRow("two decimal marks") << "12.3.5";
    }
    void aRefusedTextIsNeverAccepted()
    {
        QFETCH(QString, typed);
        voltageCalibrationDialog dlg;
        QDoubleSpinBox* box = dlg.calibrationBox();
        QString kept;
        QString tip;
        QString look;
        bool okEnabled = true;
        bool stillOpen = false;
        whenModal([&](QWidget*) {
            box->selectAll();
            QTest::keyClicks(box, typed);
            kept = box->cleanText();
            okEnabled = dlg.okButton()->isEnabled();
            QTest::mouseClick(dlg.okButton(), Qt::LeftButton);
            QTest::keyClick(box, Qt::Key_Enter);
            dlg.accept();
            stillOpen = dlg.isVisible();
            tip = box->toolTip();
            look = box->styleSheet();
            box->selectAll();
            QTest::keyClicks(box, "12.35");
            QTest::mouseClick(dlg.okButton(), Qt::LeftButton);
        });
        QVERIFY(dialogs::runVoltageCalibration(&dlg, "12.4 V"));
        QCOMPARE(kept, typed);
        QVERIFY(!okEnabled);
        QVERIFY(stillOpen);
        QCOMPARE(tip, QStringLiteral("Allowed: 0.00 - 99.99"));
        QCOMPARE(look, rig.resources.text(97));
        const std::vector<Frame> queued = rig.takeQueued();
        QVERIFY2(queued == std::vector<Frame>({write({{kTarget, 12350}})}), qPrintable(describe(queued)));
    }

    // A measured value the controller never takes (given up after its re-sends, or dropped with the link) is never
    // followed by the request: the controller would calibrate against its old value. The user is told instead.
    void aLostValueRequestsNoCalibration()
    {
        voltageCalibrationDialog dlg;
        PromptRecorder prompts;
        whenModal([&](QWidget*) {
            dlg.calibrationBox()->setValue(12.35);
            dlg.accept();
        });
        QVERIFY(dialogs::runVoltageCalibration(&dlg, "12.4 V"));
        std::vector<Frame> queued = rig.takeQueued();
        QVERIFY2(queued == std::vector<Frame>({write({{kTarget, 12350}})}), qPrintable(describe(queued)));
        rig.clearQueue(); // the frame leaves the list unanswered
        QTRY_COMPARE(prompts.requests().size(), 1);
        QCOMPARE(prompts.requests()[0].title, QStringLiteral("Error"));
        QVERIFY(prompts.requests()[0].text.contains(QStringLiteral("did not acknowledge")));
        QTest::qWait(200); // nothing more is sent
        queued = rig.takeQueued();
        QVERIFY2(queued.empty(), qPrintable(describe(queued)));
    }

    // A value outside the table's range is never written, even when the dialog is made to accept it.
    void outOfRangeIsNeverWritten()
    {
        voltageCalibrationDialog dlg;
        whenModal([&](QWidget*) {
            dlg.calibrationBox()->setValue(5.95);
            dlg.accept();
        });
        QVERIFY(!dialogs::runVoltageCalibration(&dlg, "12.0 V"));
        QVERIFY(rig.takeQueued().empty());
    }

    // The voltage page shows its reading here (tested with the page).
    void showingSaysDisconnectedUntilAReading()
    {
        voltageCalibrationDialog dlg;
        dlg.currentVoltageField()->setText("12.4 V");
        dlg.show();
        QCOMPARE(dlg.currentVoltageField()->text(), QString("DISCONNECTED"));
    }
};

QTEST_MAIN(TestVoltageCalibration)
#include "test_voltage_calibration.moc"
