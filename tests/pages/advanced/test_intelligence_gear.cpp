// The landing gear page on the kit's page rig: its bindings, the gear channel streamed while entered (and around the
// channel-map dialog), the radios only while shown, and the "Up" and "Down" labels at and beside each band limit.
#include "pages/advanced/intelligence_gear.h"
#include "tests/kit/binding_contract.h"
#include "tests/kit/page_rig.h"
#include "tests/kit/stub_main_frame.h"
#include "widgets/page_bindings.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>

using namespace testkit;

namespace {

const std::string kEnabled = "g_config.advanced_function.intelligence_gear_enabled_0";
const std::string kChannel = "g_real.input.channel[COMMAND_GEAR]_0";

using GearRig = PageRig<qIntelligenceGear>;

template <class W>
W* widget(GearRig& rig, const char* name)
{
    W* w = rig.page().findChild<W*>(QLatin1String(name));
    if (w == nullptr)
        qFatal("no widget %s", name);
    return w;
}

std::vector<Frame> enterFrames()
{
    return concat({{read({kEnabled})}, pushChannel0({kChannel}, true)});
}

} // namespace

Q_DECLARE_METATYPE(std::vector<testkit::Frame>)

class TestIntelligenceGear : public QObject
{
    Q_OBJECT

private slots:
    void keepsTheBindingContract()
    {
        GearRig rig;
        rig.container().show(); // the radios follow the controller while the page is shown
        checkBindingContract({rig.page().bindings(),
                              [&rig] { rig.enter(); },
                              [&rig] { rig.leave(); },
                              [&rig] { rig.page().tickPage(); },
                              {}},
                             rig);
    }

    // What each step queues: the stream runs from enter to leave, and stops while the channel-map dialog has it.
    void theGearChannelStreamsWhileEntered()
    {
        StubMainFrame frame;
        GearRig rig;
        QCOMPARE(rig.takeQueued(), enterFrames());

        std::vector<Frame> duringDialog;
        frame.onChannelMapDialog = [&] { duringDialog = rig.takeQueued(); };
        widget<QPushButton>(rig, "CH_IG")->click();
        QCOMPARE(frame.channelMapRuns, 1);
        QCOMPARE(duringDialog, pushChannel0({kChannel}, false));
        QCOMPARE(rig.takeQueued(), enterFrames());
        QVERIFY(rig.page().isTicking());

        rig.leave();
        QCOMPARE(rig.takeQueued(), pushChannel0({kChannel}, false));
        rig.enter();
        QCOMPARE(rig.takeQueued(), enterFrames());
    }

    void theChannelMapButton()
    {
        GearRig rig;
        auto* button = widget<QPushButton>(rig, "CH_IG");
        QCOMPARE(button->whatsThis(), QStringLiteral("channelmap_btn"));
        QCOMPARE(button->toolTip(), rig.resources.text(192));
    }

    void clicksWriteTheFlag_data()
    {
        QTest::addColumn<int>("reported");
        QTest::addColumn<QString>("radio");
        QTest::addColumn<std::vector<Frame>>("queued");
        QTest::newRow("ON") << 0 << "RB_ON" << std::vector<Frame>{write({{kEnabled, 1}})};
        QTest::newRow("OFF") << 1 << "RB_OFF" << std::vector<Frame>{write({{kEnabled, 0}})};
        QTest::newRow("the checked one again") << 1 << "RB_ON" << std::vector<Frame>{write({{kEnabled, 1}})};
    }
    void clicksWriteTheFlag()
    {
        QFETCH(int, reported);
        QFETCH(QString, radio);
        QFETCH(std::vector<Frame>, queued);
        GearRig rig;
        rig.container().show();
        rig.store({{kEnabled, reported}});
        rig.takeQueued();
        widget<QRadioButton>(rig, qPrintable(radio))->click();
        QCOMPARE(rig.takeQueued(), queued);
    }

    void reportedFlagsShowOnlyWhileShown_data()
    {
        QTest::addColumn<bool>("shown");
        QTest::addColumn<int>("reported");
        QTest::addColumn<bool>("on");
        QTest::addColumn<bool>("off");
        // The form starts with neither radio checked; the rows start from there.
        QTest::newRow("1 shown") << true << 1 << true << false;
        QTest::newRow("0 shown") << true << 0 << false << true;
        QTest::newRow("outside the choices") << true << 2 << false << false;
        QTest::newRow("1 hidden") << false << 1 << false << false;
        QTest::newRow("0 hidden") << false << 0 << false << false;
    }
    void reportedFlagsShowOnlyWhileShown()
    {
        QFETCH(bool, shown);
        QFETCH(int, reported);
        QFETCH(bool, on);
        QFETCH(bool, off);
        GearRig rig;
        rig.container().setVisible(shown);
        rig.store({{kEnabled, reported}});
        QCOMPARE(widget<QRadioButton>(rig, "RB_ON")->isChecked(), on);
        QCOMPARE(widget<QRadioButton>(rig, "RB_OFF")->isChecked(), off);
    }

    // The bands of the built-in table, both ends excluded: "Up" for -14000 < v < -500, "Down" for 500 < v < 14000.
    void theLabelsLightInTheirBands_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("lit"); // 0 Up, 1 Down, -1 neither
        const std::pair<int, int> rows[] = {{-14000, -1}, {-13999, 0}, {-8000, 0}, {-501, 0},  {-500, -1},
                                            {0, -1},      {500, -1},   {501, 1},   {13999, 1}, {14000, -1}};
        for (const auto& [position, lit] : rows)
            QTest::addRow("%d", position) << position << lit;
    }
    void theLabelsLightInTheirBands()
    {
        QFETCH(int, position);
        QFETCH(int, lit);
        GearRig rig;
        for (int function : {0, 1}) {
            // Whether the function is on or off.
            rig.store({{kEnabled, function}, {kChannel, position}});
            rig.page().tickPage();
            QCOMPARE(widget<QSlider>(rig, "slider_IG")->value(), position);
            QCOMPARE(widget<QLabel>(rig, "label_up")->styleSheet(), rig.resources.text(lit == 0 ? 41 : 40));
            QCOMPARE(widget<QLabel>(rig, "label_down")->styleSheet(), rig.resources.text(lit == 1 ? 41 : 40));
        }
    }

    // The page has a tip label and never shows it, tick after tick.
    void noTipOnAnyTick()
    {
        GearRig rig;
        auto* tip = widget<QLabel>(rig, "label_tip");
        QCOMPARE(tip->styleSheet(), rig.resources.text(160));
        QVERIFY(tip->text().isEmpty());
        for (int position : {-9000, 0, 9000}) {
            rig.store({{kChannel, position}});
            rig.page().tickPage();
            QVERIFY(tip->isHidden());
        }
    }
};

QTEST_MAIN(TestIntelligenceGear)
#include "test_intelligence_gear.moc"
