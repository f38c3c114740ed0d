// The voltage protection page on the real command manager: what entering, leaving and each user action queue, how
// reported values show, the marking of the level boxes, and the mended faults: levels held to the table's range,
// millivolts to the nearest, and the pair of levels that waits for both values.
#include "pages/advanced/voltage.h"
#include "tests/kit/binding_contract.h"
#include "tests/kit/page_rig.h"
#include "tests/kit/stdout_capture.h"
#include "widgets/page_bindings.h"
#include "widgets/zud_spin_box.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QTest>

#include <functional>

using namespace testkit;

namespace {

const std::string kProtection = "g_config.advanced_function.voltage_protection_enabled_0";
const std::string kLevel1 = "g_config.voltage.level_1_protect_0";
const std::string kLevel2 = "g_config.voltage.level_2_protect_0";
const std::string kAction1 = "g_config.voltage.level_1_protect_type_0";
const std::string kAction2 = "g_config.voltage.level_2_protect_type_0";
const std::string kBattery = "g_real.status.main_battery_voltage_0";
const std::string kStatus = "global.status";
const std::vector<std::string> kPageParameters = {kProtection, kLevel1, kLevel2, kAction1, kAction2};

template <class W>
W* child(qVoltage& page, const char* name)
{
    W* w = page.findChild<W*>(QLatin1String(name));
    if (w == nullptr)
        qFatal("no %s on the voltage page", name);
    return w;
}

ZudDoubleSpinBox* level1(qVoltage& page)
{
    return child<ZudDoubleSpinBox>(page, "sbFirstWarnning");
}
ZudDoubleSpinBox* level2(qVoltage& page)
{
    return child<ZudDoubleSpinBox>(page, "sbSecondWarnning");
}

void typeAndEnter(ZudDoubleSpinBox* box, const QString& text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Enter);
}

Frame resetOf(const std::vector<std::string>& names)
{
    Frame frame = read(names);
    frame.command = 0xA206;
    return frame;
}

bool groupsEnabled(qVoltage& page)
{
    return child<QGroupBox>(page, "groupBox")->isEnabled() &&
           child<QGroupBox>(page, "gbFirstProtection")->isEnabled() &&
           child<QGroupBox>(page, "gbSecondProtection")->isEnabled();
}

} // namespace

class TestVoltagePage : public QObject
{
    Q_OBJECT

private slots:
    void keepsTheBindingContract()
    {
        PageRig<qVoltage> rig;
        // Protection on, so the level groups stay usable when the contract's reads are answered.
        rig.store({{kProtection, 1}});
        checkBindingContract({rig.page().bindings(),
                              [&rig] { rig.enter(); },
                              [&rig] { rig.leave(); },
                              [&rig] { rig.page().tickPage(); },
                              {}},
                             rig);
    }

    // Entering reads the five values in one frame and streams the battery on push channel 0; leaving stops it.
    void enterReadsAndStreamsLeaveStops()
    {
        PageRig<qVoltage> rig;
        rig.leave();
        rig.takeQueued();
        rig.enter();
        std::vector<Frame> queued = rig.takeQueued();
        const std::vector<Frame> entered = concat({{read(kPageParameters)}, pushChannel0({kBattery}, true)});
        QVERIFY2(queued == entered, qPrintable(describe(queued)));
        rig.leave();
        queued = rig.takeQueued();
        QVERIFY2(queued == pushChannel0({kBattery}, false), qPrintable(describe(queued)));
    }

    // Each user action against the frames it queues; refusals write nothing and say why.
    void userActionsQueueTheirFrames()
    {
        struct Case
        {
            const char* name;
            Records reported; // what the controller sent before
            std::function<void(qVoltage&)> act;
            std::vector<Frame> frames;
            QString box; // the error box shown, empty: none
        };
        const QString order = "should be larger than the Second level";
        const QString noBattery = "No Battery detected!";
        auto click = [](const char* name) { return [name](qVoltage& p) { child<QRadioButton>(p, name)->click(); }; };
        auto menu = [](int entry) {
            return [entry](qVoltage& p) { p.recommendedMenu()->actions()[entry]->trigger(); };
        };
        const Records levels = {{kLevel1, 11100}, {kLevel2, 10600}};
        const std::vector<Case> cases = {
            {"level 1 Enter writes both levels",
             levels,
             [](qVoltage& p) { typeAndEnter(level1(p), "11.5"); },
             {write({{kLevel1, 11500}, {kLevel2, 10600}})},
             {}},
            {"level 2 Enter writes level 1 as it stands",
             levels,
             [](qVoltage& p) {
                 level1(p)->setValue(12.0);
                 typeAndEnter(level2(p), "10.5");
             },
             {write({{kLevel1, 12000}, {kLevel2, 10500}})},
             {}},
            // The boxes show 0.1 V: a level the pilot did not change goes as the controller holds it.
            {"level 1 Enter writes level 2 as the controller holds it",
             {{kLevel1, 11100}, {kLevel2, 10649}},
             [](qVoltage& p) { typeAndEnter(level1(p), "11.5"); },
             {write({{kLevel1, 11500}, {kLevel2, 10649}})},
             {}},
            {"Enter in an untouched box rewrites neither level rounded",
             {{kLevel1, 11151}, {kLevel2, 10649}},
             [](qVoltage& p) { QTest::keyClick(level2(p), Qt::Key_Enter); },
             {write({{kLevel1, 11151}, {kLevel2, 10649}})},
             {}},
            {"equal levels pass",
             levels,
             [](qVoltage& p) { typeAndEnter(level2(p), "11.1"); },
             {write({{kLevel1, 11100}, {kLevel2, 11100}})},
             {}},
            {"first below second, Enter in level 1",
             levels,
             [](qVoltage& p) { typeAndEnter(level1(p), "10.5"); },
             {},
             order},
            {"first below second, Enter in level 2",
             levels,
             [](qVoltage& p) { typeAndEnter(level2(p), "11.2"); },
             {},
             order},
            // The second level shows as 10.6 V: the first typed as 10.6 V would go out below its 10649 mV.
            {"first below second as written, not as shown",
             {{kLevel1, 11100}, {kLevel2, 10649}},
             [](qVoltage& p) { typeAndEnter(level1(p), "10.6"); },
             {},
             order},
            // The level 1 the pilot typed is refused: the order is not judged on the number the box held before.
            {"level 1 refused, Enter in level 2",
             levels,
             [](qVoltage& p) {
                 level1(p)->selectAll();
                 QTest::keyClicks(level1(p), "11,8"); // holds 11, read from "11" as it was typed
                 typeAndEnter(level2(p), "11.5");
             },
             {},
             {}},
            {"2S LiPo", {}, menu(0), {write({{kLevel1, 7340}}), write({{kLevel2, 7000}})}, {}},
            {"3S LiPo", {}, menu(1), {write({{kLevel1, 11010}}), write({{kLevel2, 10500}})}, {}},
            {"4S LiPo", {}, menu(2), {write({{kLevel1, 14680}}), write({{kLevel2, 14000}})}, {}},
            {"5S LiPo", {}, menu(3), {write({{kLevel1, 18350}}), write({{kLevel2, 17500}})}, {}},
            {"6S LiPo", {}, menu(4), {write({{kLevel1, 22020}}), write({{kLevel2, 21000}})}, {}},
            {"first level LED only", {}, click("rbFirstNothing"), {write({{kAction1, 0}})}, {}},
            {"first level go home and land", {}, click("rbFirstGhLanding"), {write({{kAction1, 1}})}, {}},
            {"second level LED only", {}, click("rbSecondNothing"), {write({{kAction2, 0}})}, {}},
            {"second level descend", {}, click("rbDecending"), {write({{kAction2, 2}})}, {}},
            // First: no status word has arrived in this process yet.
            {"ON without a status word", {}, click("rbProtectionOn"), {}, noBattery},
            {"ON with bit 4 only", {{kStatus, 0x10}}, click("rbProtectionOn"), {}, noBattery},
            {"ON with bit 5 only", {{kStatus, 0x20}}, click("rbProtectionOn"), {}, noBattery},
            {"ON with the battery", {{kStatus, 0x30}}, click("rbProtectionOn"), {write({{kProtection, 1}})}, {}},
            {"ON while reported on", {{kStatus, 0x30}, {kProtection, 1}}, click("rbProtectionOn"), {}, {}},
            {"OFF while reported off", {{kProtection, 0}}, click("rbProtectionOff"), {}, {}},
            {"OFF while reported on", {{kProtection, 1}}, click("rbProtectionOff"), {write({{kProtection, 0}})}, {}},
            {"OFF before the echo of ON",
             {{kStatus, 0x30}},
             [](qVoltage& p) {
                 child<QRadioButton>(p, "rbProtectionOn")->click();
                 child<QRadioButton>(p, "rbProtectionOff")->click();
             },
             {write({{kProtection, 1}})},
             {}},
            {"reset", {}, [](qVoltage& p) { p.onReset(); }, {resetOf(kPageParameters)}, {}},
        };
        for (const Case& c : cases) {
            PageRig<qVoltage> rig;
            if (!c.reported.empty())
                rig.store(c.reported);
            rig.takeQueued();
            c.act(rig.page());
            const std::vector<Frame> queued = rig.takeQueued();
            QVERIFY2(queued == c.frames, qPrintable(QString("%1: %2").arg(c.name, describe(queued))));
            const QStringList boxes = rig.prompts.texts();
            QVERIFY2(c.box.isEmpty() ? boxes.isEmpty() : boxes.size() == 1 && boxes[0].contains(c.box),
                     qPrintable(QString("%1: %2").arg(c.name, boxes.join(" | "))));
        }
    }

    // Refused ON: the box, then OFF checked again and the groups as they were.
    void refusedOnChecksOffAgain()
    {
        PageRig<qVoltage> rig;
        rig.store({{kProtection, 0}, {kStatus, 0x00}});
        child<QRadioButton>(rig.page(), "rbProtectionOn")->click();
        QVERIFY(child<QRadioButton>(rig.page(), "rbProtectionOff")->isChecked());
        QVERIFY(!groupsEnabled(rig.page()));
        QCOMPARE(rig.prompts.requests().at(0).title, QStringLiteral("Error"));
        QCOMPARE(rig.prompts.requests().at(0).buttons, QStringList{"OK"});
    }

    // Reported values against the widgets, values outside the choices included.
    void reportedValuesShow_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("checked"); // the radio checked after, "-": none
        QTest::addColumn<bool>("groups");
        QTest::newRow("protection on") << QString::fromStdString(kProtection) << 1 << "rbProtectionOn" << true;
        QTest::newRow("protection 2 counts as on")
            << QString::fromStdString(kProtection) << 2 << "rbProtectionOn" << true;
        QTest::newRow("protection off") << QString::fromStdString(kProtection) << 0 << "rbProtectionOff" << false;
        QTest::newRow("first LED") << QString::fromStdString(kAction1) << 0 << "rbFirstNothing" << true;
        QTest::newRow("first landing") << QString::fromStdString(kAction1) << 1 << "rbFirstGhLanding" << true;
        QTest::newRow("first 3: no radio") << QString::fromStdString(kAction1) << 3 << "-" << true;
        QTest::newRow("second LED") << QString::fromStdString(kAction2) << 0 << "rbSecondNothing" << true;
        QTest::newRow("second descend") << QString::fromStdString(kAction2) << 2 << "rbDecending" << true;
        QTest::newRow("second 1: no radio") << QString::fromStdString(kAction2) << 1 << "-" << true;
    }
    void reportedValuesShow()
    {
        QFETCH(QString, name);
        QFETCH(int, value);
        QFETCH(QString, checked);
        QFETCH(bool, groups);
        PageRig<qVoltage> rig;
        rig.store({{name.toStdString(), value}});
        for (QRadioButton* radio : rig.page().findChildren<QRadioButton*>())
            QCOMPARE(radio->isChecked(), radio->objectName() == checked);
        QCOMPARE(groupsEnabled(rig.page()), groups);
        QCOMPARE(rig.page().isProtectionOn(), checked == "rbProtectionOn");
    }

    // The boxes show the levels in volts; the tick marks a box that differs by 0.05 V or more and shows the tip.
    void levelsShowAndMark_data()
    {
        QTest::addColumn<int>("reported");
        QTest::addColumn<double>("typed");
        QTest::addColumn<bool>("differs");
        QTest::newRow("as reported") << 11100 << 0.0 << false;
        QTest::newRow("one step up") << 11100 << 11.2 << true;
        QTest::newRow("lowest") << 6900 << 0.0 << false;
        QTest::newRow("highest") << 26000 << 25.9 << true;
    }
    void levelsShowAndMark()
    {
        QFETCH(int, reported);
        QFETCH(double, typed);
        QFETCH(bool, differs);
        PageRig<qVoltage> rig;
        rig.store({{kLevel1, reported}, {kLevel2, 6900}});
        QCOMPARE(level1(rig.page())->value(), reported / 1000.0);
        if (typed > 0)
            level1(rig.page())->setValue(typed);
        rig.page().tickPage();
        auto* tip = child<QLabel>(rig.page(), "label_tip");
        QCOMPARE(tip->isVisibleTo(&rig.page()), differs);
        QCOMPARE(tip->text(), QStringLiteral("Press Enter to Write. "));
        QCOMPARE(level1(rig.page())->styleSheet().contains("red"), differs);
    }

    // The level boxes take the table's range with one decimal: a 70 V level cannot be typed, so nothing wraps in the
    // 16 bits of the millivolts.
    void levelsKeepToTheTableRange()
    {
        PageRig<qVoltage> rig;
        rig.store({{kLevel1, 11100}, {kLevel2, 10600}});
        rig.takeQueued();
        for (ZudDoubleSpinBox* box : {level1(rig.page()), level2(rig.page())}) {
            QCOMPARE(box->minimum(), 6.9);
            QCOMPARE(box->maximum(), 26.0);
            QCOMPARE(box->decimals(), 1);
        }
        typeAndEnter(level1(rig.page()), "70");
        QVERIFY(level1(rig.page())->value() <= 26.0);
        for (const Frame& frame : rig.takeQueued()) {
            for (const auto& [name, value] : frame.records)
                QVERIFY2(value >= 6900 && value <= 26000, qPrintable(QString::number(value)));
        }
    }

    // Volts to millivolts to the nearest, not truncated: the values the page writes.
    void millivoltsToTheNearest_data()
    {
        QTest::addColumn<double>("volts");
        QTest::addColumn<int>("millivolts");
        QTest::newRow("11.1") << 11.1 << 11100;
        QTest::newRow("8.03 lies below 8030 in binary") << 8.03 << 8030;
        QTest::newRow("2 x 3.67") << 2 * 3.67 << 7340;
        QTest::newRow("6 x 3.67") << 6 * 3.67 << 22020;
        QTest::newRow("6 x 3.5") << 6 * 3.5 << 21000;
    }
    void millivoltsToTheNearest()
    {
        QFETCH(double, volts);
        QFETCH(int, millivolts);
        QCOMPARE(qVoltage::millivoltsOf(volts), millivolts);
    }

    // The two levels go together only when both came from the controller since the link came up: a box still
    // showing its placeholder is never written. One log line, and the missing level is read.
    void levelsWaitForBothValues()
    {
        PageRig<qVoltage> rig;
        rig.link.injectOpened(); // what an earlier session sent does not count
        rig.store({{kLevel1, 11100}});
        rig.takeQueued();
        StdoutCapture capture;
        typeAndEnter(level1(rig.page()), "11.5");
        const QString log = capture.finish();
        const std::vector<Frame> queued = rig.takeQueued();
        QVERIFY2(queued == std::vector<Frame>({read({kLevel2})}), qPrintable(describe(queued)));
        QCOMPARE(int(log.count("Batch not written")), 1);
    }
};

QTEST_MAIN(TestVoltagePage)
#include "test_voltage_page.moc"
