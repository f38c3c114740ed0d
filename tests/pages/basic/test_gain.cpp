// The gain page in its container on the kit's rig: both tabs' rows kept to the binding contract; the frames of enter,
// leave, the tab switch, the gain batches, reset, the channel map and the knob assignments; knob texts and effective
// gains from reports; batches refused before the controller reported every gain; knob bits that keep unanswered
// choices; channel 0 handed over from the receiver page.
#include "link/frame_codec.h"
#include "pages/basic/gain.h"
#include "pages/basic/tx_cali.h"
#include "params/value_cache.h"
#include "tests/kit/binding_contract.h"
#include "tests/kit/chinese_translation.h"
#include "tests/kit/dialog_steps.h"
#include "tests/kit/label_text.h"
#include "tests/kit/page_rig.h"
#include "tests/kit/stdout_capture.h"
#include "tests/kit/stub_main_frame.h"
#include "widgets/page_bindings.h"
#include "widgets/zud_spin_box.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <map>

using namespace testkit;

namespace {

const std::string kBits = "g_config.knob.enabled_bits_0";
const std::vector<std::string> kBasicGains = {"g_config.control.basic_pitch_0", "g_config.control.basic_roll_0",
                                              "g_config.control.basic_tail_0",  "g_config.control.atti_pitch_0",
                                              "g_config.control.atti_roll_0",   "g_config.control.atti_vertical_0"};
const std::vector<std::string> kBasicBoxes = {"SB_basic_pitch_3", "SB_basic_roll_3", "SB_basic_yaw_3",
                                              "SB_atti_pitch_3",  "SB_atti_roll_3",  "SB_atti_v_3"};
const std::vector<std::string> kAdvancedGains = {"g_config.control.atti_p_0", "g_config.control.atti_i_0",
                                                 "g_config.control.atti_v_0", "g_config.control.vertical_i_0",
                                                 "g_config.control.vertical_v_0"};
const std::vector<std::string> kAdvancedBoxes = {"SB_PitchP", "SB_PitchI", "SB_PitchV", "SB_VerticalI", "SB_VerticalV"};
// The knobs in the order their channels are read and their scales streamed.
const std::vector<std::string> kStreamOrder = {"BASIC_PITCH",   "BASIC_ROLL", "BASIC_TAIL",
                                               "ATTI_VERTICAL", "ATTI_PITCH", "ATTI_ROLL"};

std::string channelOf(const std::string& knob)
{
    return "g_config.knob.control_channel[KNOB_" + knob + "]_0";
}
std::string scaleOf(const std::string& knob)
{
    return "g_real.knob.scales[KNOB_" + knob + "]_0";
}

std::vector<std::string> enterReads()
{
    std::vector<std::string> names{kBits};
    names.insert(names.end(), kBasicGains.begin(), kBasicGains.end());
    for (const std::string& knob : kStreamOrder)
        names.push_back(channelOf(knob));
    return names;
}

Frame knobStream(bool on)
{
    Records records;
    if (on) {
        for (std::size_t i = 0; i < kStreamOrder.size(); ++i)
            records.emplace_back("fix_send_index[ " + std::to_string(i) + "]_0",
                                 opu::QCommandTable::instance()->indexOf(scaleOf(kStreamOrder[i])));
    }
    records.emplace_back("fix_send[0].send_frequency_0", on ? 10 : 0);
    records.emplace_back("fix_send[0].send_start_index_0", 0);
    records.emplace_back("fix_send[0].send_size_0", on ? 6 : 0);
    return write(records);
}

std::vector<Frame> enterFrames()
{
    return concat({reads(enterReads()), {knobStream(true)}});
}

// The names a queued reset frame carries (its records are indexes only), oldest frame first.
std::vector<std::vector<std::string>> queuedResets()
{
    std::vector<std::vector<std::string>> out;
    opu::GlobalDataCache* cache = opu::GlobalDataCache::instance();
    CriticalSectionLocker lock(cache->pendingLock());
    for (const opu::PendingCommand& command : cache->pendingLocked()) {
        const std::uint8_t* body = command.frame.data() + frame::kSyncSize;
        if (bodyCommand(body) != 0xA206)
            continue;
        std::vector<std::string> names;
        const int end = bodyLength(body) - frame::kTrailerSize;
        for (int pos = frame::kPayloadOffset; pos + 2 <= end; pos += 2)
            names.push_back(opu::QCommandTable::instance()->nameOf(readLe16(body + pos)));
        out.push_back(names);
    }
    return out;
}

// A new session: the values earlier tests left in the cache are no longer reported since the link came up.
struct FreshLink
{
    FreshLink() { opu::GlobalDataCache::instance()->markLinkOpened(); }
};

struct Rig
{
    FreshLink fresh;
    StubMainFrame main;
    PageRig<qGain> rig;

    qGain& page() { return rig.page(); }
    template <class W>
    W* child(const std::string& name)
    {
        return page().findChild<W*>(QString::fromStdString(name));
    }
    ZudSpinBox* box(const std::string& name) { return child<ZudSpinBox>(name); }
    QString knobText(const std::string& button) { return child<QPushButton>(button)->text(); }
    int tab() { return child<QTabWidget>("Gain_tabWidget")->currentIndex(); }
    void reportAll(const std::vector<std::string>& names, long long value)
    {
        Records records;
        for (const std::string& name : names)
            records.emplace_back(name, value);
        rig.store(records);
    }
    void enterIn(ZudSpinBox* spin) { QTest::keyClick(spin, Qt::Key_Enter); }
};

} // namespace

class TestGain : public QObject
{
    Q_OBJECT

private slots:
    void basicTabKeepsTheBindingContract()
    {
        Rig r;
        checkBindingContract({r.page().basicBindings(),
                              [&r] { r.page().enterPage(); },
                              [&r] { r.page().leavePage(); },
                              [&r] { r.page().tickPage(); },
                              {}},
                             r.rig);
    }

    void advancedTabKeepsTheBindingContract()
    {
        Rig r;
        const auto toTab = [&r](int tab) {
            if (r.tab() != tab)
                r.page().ChangeTabPage();
        };
        checkBindingContract({r.page().advancedBindings(),
                              [toTab] { toTab(0), toTab(1); },
                              [toTab] { toTab(0); },
                              [&r] { r.page().tickPage(); },
                              {}},
                             r.rig);
    }

    // Enter reads 13 (ten a frame) and streams the six scales at 10; leave stops them; the advanced tab reads its
    // six, switching back reads nothing; entering again shows the basic tab.
    void enterLeaveAndTabFrames()
    {
        Rig r;
        QCOMPARE(r.rig.takeQueued(), enterFrames());
        QCOMPARE(r.tab(), 0);
        QTest::mouseClick(r.child<QPushButton>("pB_Advance"), Qt::LeftButton);
        QCOMPARE(r.tab(), 1);
        QCOMPARE(r.rig.takeQueued(), reads({"g_config.control.atti_p_0", "g_config.control.atti_i_0",
                                            "g_config.control.atti_v_0", "g_config.control.vertical_p_0",
                                            "g_config.control.vertical_i_0", "g_config.control.vertical_v_0"}));
        QTest::mouseClick(r.child<QPushButton>("pB_Basic"), Qt::LeftButton);
        QCOMPARE(r.tab(), 0);
        QVERIFY(r.rig.takeQueued().empty());

        r.page().ChangeTabPage();
        r.rig.takeQueued();
        r.rig.leave();
        QCOMPARE(r.rig.takeQueued(), (std::vector<Frame>{knobStream(false)}));
        r.rig.enter();
        QCOMPARE(r.tab(), 0);
        QCOMPARE(r.rig.takeQueued(), enterFrames());
        QVERIFY(r.child<QTabWidget>("Gain_tabWidget")->tabBar()->isHidden());
    }

    // The switch to the advanced tab leaves the keyboard focus in no gain box: a stray Enter writes nothing.
    void aStrayEnterAfterTheTabSwitchWritesNothing()
    {
        Rig r;
        r.reportAll(kAdvancedGains, 100); // every value in: Enter in a box would write the batch
        QWidget& window = r.rig.container();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::mouseClick(r.child<QPushButton>("pB_Advance"), Qt::LeftButton);
        QCOMPARE(r.tab(), 1);
        r.rig.takeQueued();
        QWidget* focused = QApplication::focusWidget();
        QVERIFY(focused != nullptr);
        QVERIFY2(qobject_cast<QAbstractSpinBox*>(focused) == nullptr, qPrintable(focused->objectName()));
        QTest::keyClick(focused, Qt::Key_Enter);
        QVERIFY(r.rig.takeQueued().empty());
    }

    void channelMapFrames()
    {
        Rig r;
        r.rig.takeQueued();
        std::vector<Frame> beforeDialog;
        r.main.onChannelMapDialog = [&] { beforeDialog = r.rig.takeQueued(); };
        QTest::mouseClick(r.child<QPushButton>("BTN_CH_MAP"), Qt::LeftButton);
        QCOMPARE(r.main.channelMapRuns, 1);
        QCOMPARE(beforeDialog, (std::vector<Frame>{knobStream(false)}));
        QCOMPARE(r.rig.takeQueued(), enterFrames());
    }

    // Enter in one box writes all six in one frame, a box changed without Enter too; the boxes follow the echo.
    void gainBatches()
    {
        Rig r;
        r.reportAll(kBasicGains, 100);
        r.reportAll(kAdvancedGains, 100);
        r.rig.takeQueued();
        r.box("SB_basic_pitch_3")->setValue(120);
        r.enterIn(r.box("SB_basic_roll_3"));
        r.box("SB_PitchV")->setValue(80);
        r.enterIn(r.box("SB_VerticalV"));
        QCOMPARE(r.rig.takeQueued(), (std::vector<Frame>{write({{kBasicGains[0], 120},
                                                                {kBasicGains[1], 100},
                                                                {kBasicGains[2], 100},
                                                                {kBasicGains[3], 100},
                                                                {kBasicGains[4], 100},
                                                                {kBasicGains[5], 100}}),
                                                         write({{kAdvancedGains[0], 100},
                                                                {kAdvancedGains[1], 100},
                                                                {kAdvancedGains[2], 80},
                                                                {kAdvancedGains[3], 100},
                                                                {kAdvancedGains[4], 100}})}));
    }

    // Either batch waits until the controller reported every one of its gains since the link came up: one log
    // line, a read of the missing ones, the typed values kept, nothing written.
    void batchWaitsForEveryGain_data()
    {
        QTest::addColumn<bool>("advanced");
        QTest::newRow("basic") << false;
        QTest::newRow("advanced") << true;
    }
    void batchWaitsForEveryGain()
    {
        QFETCH(bool, advanced);
        Rig r;
        const std::vector<std::string>& gains = advanced ? kAdvancedGains : kBasicGains;
        const std::vector<std::string>& boxes = advanced ? kAdvancedBoxes : kBasicBoxes;
        r.reportAll(std::vector<std::string>(gains.begin(), gains.end() - 1), 100);
        r.rig.takeQueued();
        for (const std::string& name : boxes)
            r.box(name)->setValue(77);
        StdoutCapture out;
        r.enterIn(r.box(boxes[0]));
        const QString log = out.finish();
        QCOMPARE(r.rig.takeQueued(), (std::vector<Frame>{read({gains.back()})}));
        QCOMPARE(log.count(QStringLiteral("Batch not written")), 1);
        QVERIFY(log.contains(QString::fromStdString(gains.back())));
        for (const std::string& name : boxes)
            QCOMPARE(r.box(name)->value(), 77);

        r.rig.answerAll();
        r.enterIn(r.box(boxes[1])); // the first box ignores Enter for a moment after one

        const std::vector<Frame> frames = r.rig.takeQueued();
        QCOMPARE(frames.size(), std::size_t(1));
        QCOMPARE(frames[0].records.size(), gains.size());
    }

    // Twelve parameters in one frame: not the knob channels, not the vertical disturbance gain.
    void resetFrame()
    {
        Rig r;
        r.rig.clearQueue();
        QTest::mouseClick(r.child<QPushButton>("pB_DEFAULT"), Qt::LeftButton);
        std::vector<std::string> expected{kBits};
        expected.insert(expected.end(), kBasicGains.begin(), kBasicGains.end());
        expected.insert(expected.end(), kAdvancedGains.begin(), kAdvancedGains.end());
        QCOMPARE(queuedResets(), (std::vector<std::vector<std::string>>{expected}));
    }

    // Reports of knob channels and scales show on the knob buttons by the tick, never in a box.
    void knobReportsLeaveTheBoxes()
    {
        Rig r;
        r.reportAll(kBasicGains, 90);
        for (const std::string& knob : kStreamOrder)
            r.rig.store({{channelOf(knob), 9}, {scaleOf(knob), 150}});
        for (const std::string& name : kBasicBoxes)
            QCOMPARE(r.box(name)->value(), 90);
    }

    void knobTexts_data()
    {
        QTest::addColumn<int>("bits");
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("scale");
        QTest::addColumn<int>("gain");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("effective");
        QTest::newRow("K2 at 120") << 0x01 << 9 << 120 << 100 << "K2(120%)"
                                   << "120%";
        QTest::newRow("bit clear") << 0x00 << 9 << 120 << 100 << "120%"
                                   << "120%";
        QTest::newRow("other bits only") << 0xFE << 9 << 120 << 100 << "120%"
                                         << "120%";
        QTest::newRow("K1") << 0x01 << 8 << 100 << 100 << "K1(100%)"
                            << "100%";
        QTest::newRow("K6 at 50") << 0x01 << 13 << 50 << 100 << "K6(50%)"
                                  << "50%";
        QTest::newRow("channel above the knobs") << 0x01 << 14 << 120 << 100 << "K?(120%)"
                                                 << "120%";
        QTest::newRow("channel below the knobs") << 0x01 << 7 << 120 << 100 << "K?(120%)"
                                                 << "120%";
        QTest::newRow("150 x 33 truncates") << 0x00 << 8 << 150 << 33 << "150%"
                                            << "49%";
        QTest::newRow("gain 0") << 0x00 << 8 << 100 << 0 << "100%"
                                << "0%";
        QTest::newRow("highest") << 0x01 << 10 << 200 << 500 << "K3(200%)"
                                 << "1000%";
    }
    void knobTexts()
    {
        QFETCH(int, bits);
        QFETCH(int, channel);
        QFETCH(int, scale);
        QFETCH(int, gain);
        QFETCH(QString, button);
        QFETCH(QString, effective);
        Rig r;
        r.rig.store({{kBits, bits},
                     {channelOf("BASIC_PITCH"), channel},
                     {scaleOf("BASIC_PITCH"), scale},
                     {kBasicGains[0], gain}});
        r.page().tickPage();
        QCOMPARE(r.knobText("BTN_basic_pitch"), button);
        QCOMPARE(r.child<QLabel>("label_basic_pitch")->text(), effective);
    }

    // Before any scale arrived: the enabled knob without a channel, the others at 0 %.
    void knobTextsBeforeAnyScale()
    {
        Rig r;
        r.rig.store({{kBits, 0x02}});
        r.page().tickPage();
        QCOMPARE(r.knobText("BTN_basic_pitch"), QStringLiteral("0%"));
        QCOMPARE(r.knobText("BTN_basic_roll"), QStringLiteral("K?(0%)"));
        QCOMPARE(r.child<QLabel>("label_atti_v")->text(), QStringLiteral("0%"));
    }

    // Each report between two ticks shows at the second, whichever of a gain's values it changed.
    void knobTextsFollowEachChange_data()
    {
        QTest::addColumn<QString>("changed");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("effective");
        // From K2 at 120 % on a gain of 100.
        QTest::newRow("the scale") << "scale" << 150 << "K2(150%)"
                                   << "150%";
        QTest::newRow("the bit cleared") << "bits" << 0x00 << "120%"
                                         << "120%";
        QTest::newRow("another knob") << "channel" << 12 << "K5(120%)"
                                      << "120%";
        QTest::newRow("a channel of no knob") << "channel" << 14 << "K?(120%)"
                                              << "120%";
        QTest::newRow("the gain") << "gain" << 50 << "K2(120%)"
                                  << "60%";
    }
    void knobTextsFollowEachChange()
    {
        QFETCH(QString, changed);
        QFETCH(int, value);
        QFETCH(QString, button);
        QFETCH(QString, effective);
        Rig r;
        r.rig.store(
            {{kBits, 0x01}, {channelOf("BASIC_PITCH"), 9}, {scaleOf("BASIC_PITCH"), 120}, {kBasicGains[0], 100}});
        r.page().tickPage();
        QCOMPARE(r.knobText("BTN_basic_pitch"), QStringLiteral("K2(120%)"));
        const std::map<QString, std::string> names{{"scale", scaleOf("BASIC_PITCH")},
                                                   {"bits", kBits},
                                                   {"channel", channelOf("BASIC_PITCH")},
                                                   {"gain", kBasicGains[0]}};
        r.rig.store({{names.at(changed), value}});
        r.page().tickPage();
        QCOMPARE(r.knobText("BTN_basic_pitch"), button);
        QCOMPARE(r.child<QLabel>("label_basic_pitch")->text(), effective);
    }

    // Each knob button sets its own gain's bit and channel.
    void knobAssignments_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("bitsAfter");
        QTest::addColumn<QString>("channel");
        QTest::addColumn<int>("channelValue");
        QTest::newRow("INH on basic roll") << "BTN_basic_roll"
                                           << "INH" << 0x31 << "" << 0;
        QTest::newRow("K3 on attitude vertical") << "BTN_atti_v"
                                                 << "K3" << 0x3B << "ATTI_VERTICAL" << 10;
        QTest::newRow("K1 on basic pitch") << "BTN_basic_pitch"
                                           << "K1" << 0x33 << "BASIC_PITCH" << 8;
        QTest::newRow("K6 on basic yaw") << "BTN_basic_yaw"
                                         << "K6" << 0x37 << "BASIC_TAIL" << 13;
        QTest::newRow("K2 on attitude pitch") << "BTN_atti_pitch"
                                              << "K2" << 0x33 << "ATTI_PITCH" << 9;
        QTest::newRow("INH on attitude roll") << "BTN_atti_roll"
                                              << "INH" << 0x13 << "" << 0;
    }
    void knobAssignments()
    {
        QFETCH(QString, button);
        QFETCH(QString, item);
        QFETCH(int, bitsAfter);
        QFETCH(QString, channel);
        QFETCH(int, channelValue);
        Rig r;
        r.rig.store({{kBits, 0x33}});
        r.rig.takeQueued();
        testkit::chooseFromMenu(r.child<QPushButton>(button.toStdString()), item);
        Records records{{kBits, bitsAfter}};
        if (!channel.isEmpty())
            records.emplace_back(channelOf(channel.toStdString()), channelValue);
        QCOMPARE(r.rig.takeQueued(), (std::vector<Frame>{write(records)}));
    }

    // A second choice before the first is answered builds on the first's bits: both stay. Answered, the next one
    // builds on the controller's bits.
    void quickKnobChoicesKeepBothBits()
    {
        Rig r;
        r.rig.store({{kBits, 0x01}});
        r.rig.takeQueued();
        testkit::chooseFromMenu(r.child<QPushButton>("BTN_basic_roll"), "K2");
        testkit::chooseFromMenu(r.child<QPushButton>("BTN_basic_pitch"), "INH");
        testkit::chooseFromMenu(r.child<QPushButton>("BTN_atti_v"), "K4");
        QCOMPARE(r.rig.takeQueued(),
                 (std::vector<Frame>{write({{kBits, 0x03}, {channelOf("BASIC_ROLL"), 9}}), write({{kBits, 0x02}}),
                                     write({{kBits, 0x0A}, {channelOf("ATTI_VERTICAL"), 11}})}));
        r.rig.answerAll();
        QCOMPARE(params::Param(kBits).integer(), std::optional<std::int64_t>(0x0A));
        // The controller changed the bits itself since: once the last echo is surely stored, the next choice starts
        // from them.
        QTest::qWait(PageBindings::kEchoGraceMs + 50);
        r.rig.store({{kBits, 0x20}});
        testkit::chooseFromMenu(r.child<QPushButton>("BTN_basic_yaw"), "INH");
        QCOMPARE(r.rig.takeQueued(), (std::vector<Frame>{write({{kBits, 0x20}})}));
    }

    // With no bits reported since the link came up (an earlier session's do not count) and none written, a choice
    // writes nothing and reads the bits.
    void knobChoiceWithoutBitsReadsThem()
    {
        Rig r;
        r.rig.store({{kBits, 0x01}});
        opu::GlobalDataCache::instance()->markLinkOpened();
        r.rig.takeQueued();
        StdoutCapture out;
        testkit::chooseFromMenu(r.child<QPushButton>("BTN_basic_roll"), "K2");
        const QString log = out.finish();
        QCOMPARE(r.rig.takeQueued(), (std::vector<Frame>{read({kBits})}));
        QCOMPARE(log.count(QString::fromStdString(kBits)), 1);
    }

    // The receiver page stops its channel 0 before the gain page starts its own, so the knob scales keep streaming.
    void channel0HandedFromTheReceiverPage()
    {
        StubMainFrame main;
        PageRig<qTxCali> rig;
        rig.takeQueued();
        rig.container().showPage(3);
        const long long channel = opu::QCommandTable::instance()->indexOf("g_real.input.channel[COMMAND_MODE]_0");
        QCOMPARE(rig.takeQueued(), concat({{write({{"fix_send[0].send_frequency_0", 0},
                                                   {"fix_send_index[ 4]_0", channel},
                                                   {"fix_send[0].send_start_index_0", 0},
                                                   {"fix_send[0].send_size_0", 0}})},
                                           enterFrames()}));
    }

    void everyHintFitsItsLabel_data()
    {
        QTest::addColumn<bool>("chinese");
        QTest::newRow("English") << false;
        QTest::newRow("Chinese") << true;
    }
    // The hint of either tab says how to write the gains, that the values are read, or how to try reading again:
    // each whole, in either language.
    void everyHintFitsItsLabel()
    {
        QFETCH(bool, chinese);
        const testkit::ChineseTranslation translation(chinese);
        QVERIFY(translation.ok());
        Rig r;
        QWidget* window = r.page().window();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        for (int tab = 0; tab < 2; ++tab) {
            if (r.tab() != tab)
                r.page().ChangeTabPage();
            auto* hint = r.child<QLabel>(tab == 0 ? "label_tip1" : "label_tip2");
            QVERIFY(hint != nullptr);
            for (const QString& text :
                 {qResources::instance()->text(res::HintText),
                  QCoreApplication::translate("PageBindings", "Reading the controller's values..."),
                  QCoreApplication::translate(
                      "PageBindings", "The controller's values could not be read. Press Enter to try again.")}) {
                hint->setText(text);
                hint->show();
                QVERIFY2(showsWholeText(*hint), qPrintable(QStringLiteral("tab %1: %2 in %3x%4")
                                                               .arg(tab)
                                                               .arg(text)
                                                               .arg(hint->width())
                                                               .arg(hint->height())));
            }
        }
    }
};

QTEST_MAIN(TestGain)
#include "test_gain.moc"
