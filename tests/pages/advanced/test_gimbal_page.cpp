// The gimbal page on the real command manager: what entering and each user action queue, how reported values show,
// the marking of the nine boxes, the reverse bits that build on the byte on its way, and the batches of travels and
// gains that wait for every value.
#include "pages/advanced/gimbal.h"
#include "tests/kit/binding_contract.h"
#include "tests/kit/page_rig.h"
#include "tests/kit/stdout_capture.h"
#include "tests/kit/stub_main_frame.h"
#include "tests/kit/text_contrast.h"
#include "ui/app_style.h"
#include "widgets/page_bindings.h"
#include "widgets/zud_spin_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QWheelEvent>

#include <functional>

using namespace testkit;

namespace {

const std::string kEnabled = "g_config.advanced_function.pantilt_enabled_0";
const std::string kFrequency = "g_config.pantilt.output_frequency_0";
const std::string kPitchMin = "g_config.pantilt.pitch_travel.travel_min_0";
const std::string kPitchMax = "g_config.pantilt.pitch_travel.travel_max_0";
const std::string kPitchCenter = "g_config.pantilt.pitch_travel.travel_center_0";
const std::string kRollMin = "g_config.pantilt.roll_travel.travel_min_0";
const std::string kRollMax = "g_config.pantilt.roll_travel.travel_max_0";
const std::string kRollCenter = "g_config.pantilt.roll_travel.travel_center_0";
const std::string kPitchGain = "g_config.pantilt.pitch_gain_0";
const std::string kRollGain = "g_config.pantilt.roll_gain_0";
const std::string kReverse = "g_config.pantilt.reverse_output_0";
const std::string kPitchSpeed = "g_config.pantilt.pitch_speed_0";
const std::vector<std::string> kPageParameters = {kEnabled,     kFrequency, kPitchMin, kPitchMax,
                                                  kPitchCenter, kRollMin,   kRollMax,  kRollCenter,
                                                  kPitchGain,   kRollGain,  kReverse,  kPitchSpeed};
// Every value the page shows, as the controller holds them after a reset.
const Records kDefaults = {{kEnabled, 1},     {kFrequency, 50},   {kPitchMin, -10000}, {kPitchMax, 10000},
                           {kPitchCenter, 0}, {kRollMin, -10000}, {kRollMax, 10000},   {kRollCenter, 0},
                           {kPitchGain, 100}, {kRollGain, 100},   {kReverse, 0},       {kPitchSpeed, 100}};

template <class W>
W* child(qGimbal& page, const char* name)
{
    W* w = page.findChild<W*>(QLatin1String(name));
    if (w == nullptr)
        qFatal("no %s on the gimbal page", name);
    return w;
}

void typeAndEnter(qGimbal& page, const char* box, const QString& text)
{
    auto* spin = child<ZudSpinBox>(page, box);
    spin->setFocus();
    spin->selectAll();
    QTest::keyClicks(spin, text);
    QTest::keyClick(spin, Qt::Key_Enter);
}

Frame resetOf(const std::vector<std::string>& names)
{
    Frame frame = read(names);
    frame.command = 0xA206;
    return frame;
}

} // namespace

class TestGimbalPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { applyApplicationStyle(); }

    void keepsTheBindingContract()
    {
        PageRig<qGimbal> rig;
        // The contract switches the gimbal off on the way, which disables the controls (tested below); here they
        // stay usable so that every row can be picked and entered.
        auto tick = [&rig] {
            for (QWidget* w : rig.page().findChildren<QWidget*>())
                w->setEnabled(true);
            rig.page().tickPage();
        };
        checkBindingContract({rig.page().bindings(), [&rig] { rig.enter(); }, [&rig] { rig.leave(); }, tick, {}}, rig);
    }

    // Entering reads the twelve parameters in their order; the page streams nothing, so leaving sends nothing.
    void enterReadsTheTwelveLeaveNothing()
    {
        PageRig<qGimbal> rig;
        rig.leave();
        rig.takeQueued();
        rig.enter();
        std::vector<Frame> queued = rig.takeQueued();
        QVERIFY2(queued == reads(kPageParameters), qPrintable(describe(queued)));
        rig.leave();
        queued = rig.takeQueued();
        QVERIFY2(queued.empty(), qPrintable(describe(queued)));
    }

    void userActionsQueueTheirFrames()
    {
        struct Case
        {
            const char* name;
            std::function<void(qGimbal&)> act;
            std::vector<Frame> frames;
        };
        auto enter = [](const char* box, const char* text) {
            return [box, text](qGimbal& p) { typeAndEnter(p, box, QString::fromLatin1(text)); };
        };
        const std::vector<Case> cases = {
            {"ON", [](qGimbal& p) { child<QRadioButton>(p, "RB_OFF")->click(); }, {write({{kEnabled, 0}})}},
            {"ON again while on",
             [](qGimbal& p) { child<QRadioButton>(p, "RB_ON")->click(); },
             {write({{kEnabled, 1}})}},
            {"200hz",
             [](qGimbal& p) { child<QComboBox>(p, "comboBoxFrq")->activated(2); },
             {write({{kFrequency, 200}})}},
            {"wheel over the frequency",
             [](qGimbal& p) {
                 auto* combo = child<QComboBox>(p, "comboBoxFrq");
                 QWheelEvent wheel(QPointF(5, 5), combo->mapToGlobal(QPointF(5, 5)), {}, {0, -120}, Qt::NoButton,
                                   Qt::NoModifier, Qt::NoScrollPhase, false);
                 QApplication::sendEvent(combo, &wheel);
             },
             {}},
            {"Enter in RollCenter writes all six travels",
             enter("RollCenter", "500"),
             {write({{kPitchMax, 10000},
                     {kPitchCenter, 0},
                     {kPitchMin, -10000},
                     {kRollMax, 10000},
                     {kRollCenter, 500},
                     {kRollMin, -10000}})}},
            {"travels are not ordered",
             enter("PitchMin", "12000"),
             {write({{kPitchMax, 10000},
                     {kPitchCenter, 0},
                     {kPitchMin, 12000},
                     {kRollMax, 10000},
                     {kRollCenter, 0},
                     {kRollMin, -10000}})}},
            {"Enter in PitchFeedback writes both gains",
             enter("PitchFeedback", "150"),
             {write({{kPitchGain, 150}, {kRollGain, 100}})}},
            {"Enter in PitchCmdSpeed writes the speed only",
             enter("PitchCmdSpeed", "300"),
             {write({{kPitchSpeed, 300}})}},
            {"pitch REV",
             [](qGimbal& p) { child<QCheckBox>(p, "checkBox_pitch_rev")->click(); },
             {write({{kReverse, 1}})}},
            {"Default resets the twelve",
             [](qGimbal& p) { child<QPushButton>(p, "PB_DEFAULT")->click(); },
             {resetOf(kPageParameters)}},
        };
        for (const Case& c : cases) {
            PageRig<qGimbal> rig;
            rig.store(kDefaults);
            rig.takeQueued();
            c.act(rig.page());
            const std::vector<Frame> queued = rig.takeQueued();
            QVERIFY2(queued == c.frames, qPrintable(QString("%1: %2").arg(c.name, describe(queued))));
        }
    }

    // The frequency box goes back to the reported item at the pick and shows the new one with the echo; a value
    // outside the four leaves it as it is.
    void frequencyFollowsTheEcho()
    {
        PageRig<qGimbal> rig;
        rig.store({{kFrequency, 100}});
        auto* combo = child<QComboBox>(rig.page(), "comboBoxFrq");
        QCOMPARE(combo->currentText(), QStringLiteral("100hz"));
        combo->setCurrentIndex(2);
        emit combo->activated(2);
        QCOMPARE(combo->currentText(), QStringLiteral("100hz"));
        rig.answerAll();
        QCOMPARE(combo->currentText(), QStringLiteral("200hz"));
        rig.store({{kFrequency, 300}});
        QCOMPARE(combo->currentText(), QStringLiteral("200hz"));
    }

    // With the gimbal on, the frequency can be read on its field; off, it is visibly dimmer.
    void frequencyIsLegibleWhileOn()
    {
        PageRig<qGimbal> rig;
        rig.store(kDefaults);
        auto* combo = child<QComboBox>(rig.page(), "comboBoxFrq");
        QVERIFY(combo->isEnabled());
        const double on = textContrast(*combo);
        rig.store({{kEnabled, 0}});
        QVERIFY(!combo->isEnabled());
        const double off = textContrast(*combo);
        QVERIFY2(on >= 4.5, qPrintable(QString::number(on)));
        QVERIFY2(on > off * 1.5, qPrintable(QStringLiteral("on %1, off %2").arg(on).arg(off)));
    }

    void reportedValuesShow_data()
    {
        QTest::addColumn<int>("enabled");
        QTest::addColumn<int>("reverse");
        QTest::addColumn<bool>("on");
        QTest::addColumn<bool>("pitchRev");
        QTest::addColumn<bool>("rollRev");
        QTest::newRow("on, nothing reversed") << 1 << 0x00 << true << false << false;
        QTest::newRow("2 counts as on, roll reversed") << 2 << 0x06 << true << false << true;
        QTest::newRow("off, both reversed") << 0 << 0xFF << false << true << true;
    }
    void reportedValuesShow()
    {
        QFETCH(int, enabled);
        QFETCH(int, reverse);
        QFETCH(bool, on);
        QFETCH(bool, pitchRev);
        QFETCH(bool, rollRev);
        PageRig<qGimbal> rig;
        rig.store({{kEnabled, enabled}, {kReverse, reverse}, {kPitchMax, 12000}, {kPitchSpeed, 7}});
        qGimbal& page = rig.page();
        QCOMPARE(child<QRadioButton>(page, "RB_ON")->isChecked(), on);
        QCOMPARE(child<QRadioButton>(page, "RB_OFF")->isChecked(), !on);
        for (const char* name : {"groupBox", "groupBox_3", "gbManualControlSpeed"})
            QCOMPARE(child<QGroupBox>(page, name)->isEnabled(), on);
        QCOMPARE(child<QComboBox>(page, "comboBoxFrq")->isEnabled(), on);
        QCOMPARE(child<QPushButton>(page, "BTN_PITCH")->isEnabled(), on);
        QVERIFY(child<QPushButton>(page, "PB_DEFAULT")->isEnabled());
        QCOMPARE(child<QCheckBox>(page, "checkBox_pitch_rev")->isChecked(), pitchRev);
        QCOMPARE(child<QCheckBox>(page, "checkBox_roll_rev")->isChecked(), rollRev);
        QCOMPARE(child<ZudSpinBox>(page, "PitchMax")->value(), 12000);
        QCOMPARE(child<ZudSpinBox>(page, "PitchCmdSpeed")->value(), 7);
    }

    // The boxes take the table's ranges, not the form's.
    void boxesTakeTheTableRanges()
    {
        PageRig<qGimbal> rig;
        const std::pair<const char*, std::pair<int, int>> ranges[] = {{"PitchMax", {-14000, 14000}},
                                                                      {"RollMin", {-14000, 14000}},
                                                                      {"PitchFeedback", {10, 1000}},
                                                                      {"RollFeedback", {10, 1000}},
                                                                      {"PitchCmdSpeed", {0, 1000}}};
        for (const auto& [name, range] : ranges) {
            auto* box = child<ZudSpinBox>(rig.page(), name);
            QCOMPARE(std::pair(box->minimum(), box->maximum()), range);
        }
    }

    // Each tick marks the box that differs and shows the tip while any does.
    void tickMarksAndTips()
    {
        PageRig<qGimbal> rig;
        rig.store(kDefaults);
        qGimbal& page = rig.page();
        auto* tip = child<QLabel>(page, "label_tip");
        auto* gain = child<ZudSpinBox>(page, "RollFeedback");
        page.tickPage();
        QVERIFY(!tip->isVisibleTo(&page));
        gain->setValue(120);
        page.tickPage();
        QVERIFY(tip->isVisibleTo(&page));
        QCOMPARE(tip->text(), QStringLiteral("Press Enter to Write. "));
        QVERIFY(gain->styleSheet().contains("red"));
        QVERIFY(!child<ZudSpinBox>(page, "PitchFeedback")->styleSheet().contains("red"));
        gain->setValue(100);
        page.tickPage();
        QVERIFY(!tip->isVisibleTo(&page));
    }

    // A REV click builds on the byte last written while that write is unanswered, else on the cached byte: quick
    // clicks keep each other's bits and bits 2 to 7 survive. Without either it writes nothing, puts the box back
    // and reads the byte.
    void reverseBuildsOnTheByteOnItsWay_data()
    {
        QTest::addColumn<int>("cached"); // -1: none
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QList<int>>("written");
        QTest::newRow("pitch on over 0x06") << 0x06 << QStringList{"pitch"} << QList<int>{0x07};
        QTest::newRow("pitch off over 0x07") << 0x07 << QStringList{"pitch"} << QList<int>{0x06};
        QTest::newRow("roll on over 0") << 0x00 << QStringList{"roll"} << QList<int>{0x02};
        QTest::newRow("two quick clicks") << 0xF0 << QStringList{"pitch", "roll"} << QList<int>{0xF1, 0xF3};
        QTest::newRow("nothing cached") << -1 << QStringList{"roll"} << QList<int>{};
    }
    void reverseBuildsOnTheByteOnItsWay()
    {
        QFETCH(int, cached);
        QFETCH(QStringList, clicks);
        QFETCH(QList<int>, written);
        PageRig<qGimbal> rig;
        rig.link.injectOpened(); // what an earlier session sent does not count
        if (cached >= 0)
            rig.store({{kReverse, cached}});
        rig.takeQueued();
        QList<int> bytes;
        for (const QString& axis : clicks) {
            auto* box = child<QCheckBox>(rig.page(), axis == "pitch" ? "checkBox_pitch_rev" : "checkBox_roll_rev");
            const bool before = box->isChecked();
            box->click();
            const std::vector<Frame> queued = rig.takeQueued();
            if (cached < 0) {
                QCOMPARE(box->isChecked(), before);
                QVERIFY2(queued == std::vector<Frame>({read({kReverse})}), qPrintable(describe(queued)));
                continue;
            }
            for (const Frame& frame : queued)
                bytes << int(frame.records.at(0).second);
        }
        QCOMPARE(bytes, written);
    }

    // A batch with a member the controller has not sent since the link came up is not written: one log line, and
    // the missing ones are read.
    void batchesWaitForEveryValue_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("missing");
        QTest::newRow("travels") << "PitchMax" << QString::fromStdString(kRollMin);
        QTest::newRow("gains") << "RollFeedback" << QString::fromStdString(kPitchGain);
    }
    void batchesWaitForEveryValue()
    {
        QFETCH(QString, box);
        QFETCH(QString, missing);
        PageRig<qGimbal> rig;
        rig.link.injectOpened(); // what an earlier session sent does not count
        Records known;
        for (const auto& record : kDefaults) {
            if (record.first != missing.toStdString())
                known.push_back(record);
        }
        rig.store(known);
        rig.takeQueued();
        StdoutCapture capture;
        typeAndEnter(rig.page(), qPrintable(box), "300");
        const QString log = capture.finish();
        const std::vector<Frame> queued = rig.takeQueued();
        QVERIFY2(queued == std::vector<Frame>({read({missing.toStdString()})}), qPrintable(describe(queued)));
        QCOMPARE(int(log.count("Batch not written")), 1);
    }

    // The channel-map button leaves the page, runs the dialog and enters again (the twelve read once more).
    void channelMapButtonRunsTheDialog()
    {
        PageRig<qGimbal> rig;
        StubMainFrame frame;
        rig.store(kDefaults);
        rig.takeQueued();
        auto* button = child<QPushButton>(rig.page(), "BTN_PITCH");
        QCOMPARE(button->whatsThis(), QStringLiteral("channelmap_btn"));
        QCOMPARE(button->toolTip(), QStringLiteral("Click to set Channel Mapping"));
        button->click();
        QCOMPARE(frame.channelMapRuns, 1);
        const std::vector<Frame> queued = rig.takeQueued();
        QVERIFY2(queued == reads(kPageParameters), qPrintable(describe(queued)));
    }
};

QTEST_MAIN(TestGimbalPage)
#include "test_gimbal_page.moc"
