// The voltage calibration dialog: when OK may be pressed, the millivolts written, and the voltage page's way into it.
#include "dialogs/caller_flows.h"
#include "dialogs/voltage_calibration_dialog.h"
#include "tests/kit/dialog_steps.h"
#include "tests/kit/param_rig.h"
#include "tests/kit/prompt_recorder.h"

#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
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

    // The box takes what the controller can take, the table's 6000..30000 mV inside the dialog's own 5.9..30.1 V (it
    // took 0.00 - 99.99 and said so in its tip); OK follows the text on every change, and showing decides afresh.
    void okFollowsTheText_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("0") << "0" << false;
        QTest::newRow("5.99, below the table") << "5.99" << false;
        QTest::newRow("6") << "6" << true;
        QTest::newRow("12.35") << "12.35" << true;
        QTest::newRow("30.00") << "30.00" << true;
        QTest::newRow("30.01, above the table") << "30.01" << false;
        QTest::newRow("30.09") << "30.09" << false;
        QTest::newRow("150") << "150" << false;
        QTest::newRow("-3") << "-3" << false;
    }
    void okFollowsTheText()
    {
        QFETCH(QString, typed);
        QFETCH(bool, enabled);
        voltageCalibrationDialog dlg;
        QDoubleSpinBox* box = dlg.calibrationBox();
        QCOMPARE(box->minimum(), 6.0);
        QCOMPARE(box->maximum(), 30.0);
        QCOMPARE(box->decimals(), 2);
        dlg.show();
        QCOMPARE(dlg.currentVoltageField()->text(), QString("DISCONNECTED"));
        box->selectAll();
        QTest::keyClicks(box, typed);
        QCOMPARE(dlg.okButton()->isEnabled(), enabled);
        dlg.hide();
        dlg.okButton()->setEnabled(!enabled);
        dlg.show();
        QCOMPARE(dlg.okButton()->isEnabled(), enabled);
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

    // The reading is filled in as the box reads numbers (a German one with its decimal comma); a reading that is no
    // number of the box's range leaves the box empty and OK off, where a number of the range would be one the pilot
    // never measured.
    void voltagePageEntry_data()
    {
        QTest::addColumn<bool>("german");
        QTest::addColumn<QString>("reading");
        QTest::addColumn<QString>("shown"); // the box's text without its unit
        QTest::addColumn<QString>("typed"); // empty: keep the reading
        QTest::addColumn<bool>("accept");
        QTest::addColumn<int>("millivolts"); // -1: nothing written
        QTest::newRow("the reading as it is") << false << "12.4 V"
                                              << "12.40"
                                              << "" << true << 12400;
        QTest::newRow("a measured value") << false << "12.4 V"
                                          << "12.40"
                                          << "12.35" << true << 12350;
        QTest::newRow("cancelled") << false << "12.4 V"
                                   << "12.40"
                                   << "12.35" << false << -1;
        QTest::newRow("no number in the field") << false << "-- V"
                                                << ""
                                                << "" << false << -1;
        QTest::newRow("a reading below the range") << false << "3.2 V"
                                                   << ""
                                                   << "" << false << -1;
        QTest::newRow("field without unit") << false << "11.1"
                                            << "11.10"
                                            << "" << true << 11100;
        QTest::newRow("German reading") << true << "12,4 V"
                                        << "12,40"
                                        << "" << true << 12400;
        QTest::newRow("German box, a reading with a point") << true << "12.4 V"
                                                            << ""
                                                            << "" << false << -1;
    }
    void voltagePageEntry()
    {
        QFETCH(bool, german);
        QFETCH(QString, reading);
        QFETCH(QString, shown);
        QFETCH(QString, typed);
        QFETCH(bool, accept);
        QFETCH(int, millivolts);
        const QLocale before;
        const auto restore = qScopeGuard([&before] { QLocale::setDefault(before); });
        QLocale::setDefault(german ? QLocale(QLocale::German, QLocale::Germany) : QLocale::c());
        voltageCalibrationDialog dlg;
        QString seen;
        bool okEnabled = false;
        whenModal([&](QWidget*) {
            seen = dlg.calibrationBox()->cleanText();
            if (!typed.isEmpty()) {
                dlg.calibrationBox()->selectAll();
                QTest::keyClicks(dlg.calibrationBox(), typed);
            }
            okEnabled = dlg.okButton()->isEnabled();
            QTest::mouseClick(accept ? dlg.okButton() : dlg.findChild<QPushButton*>("pbCancel"), Qt::LeftButton);
            if (dlg.isVisible())
                dlg.reject(); // OK was off: the checks below say so
        });
        const bool wrote = dialogs::runVoltageCalibration(&dlg, reading);
        QCOMPARE(seen, shown);
        QCOMPARE(okEnabled, !shown.isEmpty() || !typed.isEmpty());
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
    // and OK took 12 V): red, with the range OK takes in its tip; OK is disabled, and neither Enter nor accepting
    // closes the dialog. Typed again as a number of the range, the box looks as before and OK takes it.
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
        QString lookAfter;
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
            lookAfter = box->styleSheet();
            QTest::mouseClick(dlg.okButton(), Qt::LeftButton);
        });
        QVERIFY(dialogs::runVoltageCalibration(&dlg, "12.4 V"));
        QCOMPARE(kept, typed);
        QVERIFY(!okEnabled);
        QVERIFY(stillOpen);
        QCOMPARE(tip, QStringLiteral("Allowed: 6.00 - 30.00"));
        QCOMPARE(look, rig.resources.text(97));
        QCOMPARE(lookAfter, QString());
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

    // A value outside the table's range is never written, even when the box is made to hold it and the dialog to
    // accept it.
    void outOfRangeIsNeverWritten()
    {
        voltageCalibrationDialog dlg;
        whenModal([&](QWidget*) {
            dlg.calibrationBox()->setMinimum(0);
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
