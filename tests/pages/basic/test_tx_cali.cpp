// The receiver page in its container on the kit's rig: its rows kept to the binding contract; the frames of enter,
// leave, the picks and the channel map; reports shown on the radios and combos; the switch column lit through the
// strict bands; the PPM warning.
#include "pages/basic/tx_cali.h"
#include "tests/kit/binding_contract.h"
#include "tests/kit/page_rig.h"
#include "tests/kit/stub_main_frame.h"
#include "widgets/page_bindings.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>

using namespace testkit;

namespace {

const std::string kType = "g_config.receiver.type_0";
const std::string kMode0 = "g_config.control.control_mode[0]_0";
const std::string kSwitch = "g_real.input.channel[COMMAND_MODE]_0";

// The main window stand-in, counting who listens to the two signals the page connects while entered.
class CountingMainFrame : public StubMainFrame
{
public:
    int tipListeners() const { return receivers(SIGNAL(signal_showTipText(QString))); }
    int navigatorListeners() const { return receivers(SIGNAL(s_navigator_disabled())); }
};

Frame pushFrame(long long frequency, long long start, long long size)
{
    const long long channel = opu::QCommandTable::instance()->indexOf(kSwitch);
    return write({{"fix_send[0].send_frequency_0", frequency},
                  {"fix_send_index[ 4]_0", channel},
                  {"fix_send[0].send_start_index_0", start},
                  {"fix_send[0].send_size_0", size}});
}

std::vector<Frame> enterFrames()
{
    return {read({kType}), read({kMode0}), read({"g_config.control.control_mode[1]_0"}),
            read({"g_config.control.control_mode[2]_0"}), pushFrame(12, 4, 1)};
}

// A radio takes a click on its indicator and text only, not on the widget's empty right part.
const QPoint kOnIndicator(8, 12);

template <class W>
W* child(qTxCali& page, const char* name)
{
    return page.findChild<W*>(QString::fromLatin1(name));
}

// The page's state around a report, for the tables below.
struct Rig
{
    CountingMainFrame main; // before the rig: the page connects to it when entered
    PageRig<qTxCali> rig;

    qTxCali& page() { return rig.page(); }
    void report(const std::string& name, long long value) { rig.store({{name, value}}); }
};

} // namespace

class TestTxCali : public QObject
{
    Q_OBJECT

private slots:
    void keepsTheBindingContract()
    {
        Rig r;
        checkBindingContract({r.page().bindings(),
                              [&r] { r.page().enterPage(); },
                              [&r] { r.page().leavePage(); },
                              [&r] { r.page().tickPage(); },
                              {}},
                             r.rig);
    }

    // Four reads of their own, then channel 0 from slot 4; leaving stops it with the slot still naming the switch;
    // entering again without leaving (the link-up path) leaves one connection to each main-window signal.
    void enterAndLeaveFrames()
    {
        Rig r;
        QCOMPARE(r.rig.takeQueued(), enterFrames());
        QCOMPARE(r.main.tipListeners(), 1);
        r.page().enterPage();
        QCOMPARE(r.main.tipListeners(), 1);
        QCOMPARE(r.main.navigatorListeners(), 1);
        r.rig.takeQueued();

        r.rig.leave();
        QCOMPARE(r.rig.takeQueued(), (std::vector<Frame>{pushFrame(0, 0, 0)}));
        QCOMPARE(r.main.tipListeners(), 0);
        QCOMPARE(r.main.navigatorListeners(), 0);
    }

    void tipsOnlyWhileEntered()
    {
        Rig r;
        auto* tip = child<QLabel>(r.page(), "label_tip");
        emit r.main.signal_showTipText(QStringLiteral("hello"));
        QCOMPARE(tip->text(), QStringLiteral("hello"));
        emit r.main.s_navigator_disabled();
        QCOMPARE(tip->text(), QStringLiteral("please finish the calibration!"));
        r.rig.leave();
        emit r.main.signal_showTipText(QStringLiteral("gone"));
        QCOMPARE(tip->text(), QStringLiteral("please finish the calibration!"));
    }

    // The channel map: leave, the dialog, enter, in that order on the wire.
    void channelMapFrames()
    {
        Rig r;
        r.rig.takeQueued();
        std::vector<Frame> beforeDialog;
        r.main.onChannelMapDialog = [&] { beforeDialog = r.rig.takeQueued(); };
        QTest::mouseClick(child<QPushButton>(r.page(), "BTN_CH_MAP"), Qt::LeftButton);
        QCOMPARE(r.main.channelMapRuns, 1);
        QCOMPARE(beforeDialog, (std::vector<Frame>{pushFrame(0, 0, 0)}));
        QCOMPARE(r.rig.takeQueued(), enterFrames());
    }

    void receiverTypeReports_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("checked");
        QTest::newRow("1 general, hidden") << 1 << "RB_PWM";
        QTest::newRow("2 Z-LINK") << 2 << "RB_SBUS";
        QTest::newRow("3 KL40") << 3 << "RB_ZLINK";
        QTest::newRow("4 PPM") << 4 << "RB_PPM";
        QTest::newRow("5 DSM2") << 5 << "RB_DSM";
        QTest::newRow("6 unknown: unchanged") << 6 << "RB_ZLINK";
    }
    void receiverTypeReports()
    {
        QFETCH(int, type);
        QFETCH(QString, checked);
        Rig r;
        r.report(kType, 3);
        r.report(kType, type);
        r.page().tickPage();
        for (const char* name : {"RB_PWM", "RB_SBUS", "RB_ZLINK", "RB_PPM", "RB_DSM"})
            QCOMPARE(child<QRadioButton>(r.page(), name)->isChecked(), checked == QLatin1String(name));
        QVERIFY(child<QRadioButton>(r.page(), "RB_PWM")->isHidden());
        QVERIFY(r.rig.takeQueued().size() == enterFrames().size()); // a report is never written back
    }

    void modeReports_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("shown");
        QTest::newRow("0 manual") << 0 << 0 << "Manual";
        QTest::newRow("0 atti") << 0 << 1 << "Atti.";
        QTest::newRow("0 no GPS modes: unchanged") << 0 << 3 << "Atti.";
        QTest::newRow("1 GPS atti") << 1 << 2 << "GPS Atti.";
        QTest::newRow("1 navigation") << 1 << 4 << "Navigation";
        QTest::newRow("2 GPS cruise") << 2 << 3 << "GPS Cruise";
        QTest::newRow("2 out of range: unchanged") << 2 << 5 << "Atti.";
    }
    void modeReports()
    {
        QFETCH(int, position);
        QFETCH(int, mode);
        QFETCH(QString, shown);
        Rig r;
        const std::string name = "g_config.control.control_mode[" + std::to_string(position) + "]_0";
        r.report(name, 1);
        r.report(name, mode);
        auto* combo = child<QComboBox>(r.page(), ("ctrl_Mode" + std::to_string(position)).c_str());
        QCOMPARE(combo->currentText(), shown);
        QCOMPARE(combo->isEnabled(), position == 0);
    }

    // A shown-only combo is set by the report of its own mode only; other parameters' reports leave it alone.
    void shownOnlyCombosFollowTheirOwnReports()
    {
        Rig r;
        auto* combo = child<QComboBox>(r.page(), "ctrl_Mode1");
        r.report("g_config.control.control_mode[1]_0", 2);
        QCOMPARE(combo->currentText(), QStringLiteral("GPS Atti."));
        combo->setCurrentIndex(0);
        r.report(kType, 1);
        r.report(kMode0, 1);
        QCOMPARE(combo->currentIndex(), 0);
        r.report("g_config.control.control_mode[1]_0", 2);
        QCOMPARE(combo->currentText(), QStringLiteral("GPS Atti."));
    }

    // Every pick is one frame of its own; the mode combo waits for the echo.
    void picksWriteOneFrameEach()
    {
        Rig r;
        r.report(kType, 3);
        r.report(kMode0, 0);
        r.rig.takeQueued();
        QTest::mouseClick(child<QRadioButton>(r.page(), "RB_SBUS"), Qt::LeftButton, {}, kOnIndicator);
        QTest::mouseClick(child<QRadioButton>(r.page(), "RB_DSM"), Qt::LeftButton, {}, kOnIndicator);
        auto* mode0 = child<QComboBox>(r.page(), "ctrl_Mode0");
        QTest::keyClick(mode0, Qt::Key_Down);
        QCOMPARE(mode0->currentIndex(), 0);
        QCOMPARE(r.rig.takeQueued(),
                 (std::vector<Frame>{write({{kType, 2}}), write({{kType, 5}}), write({{kMode0, 1}})}));
        r.rig.answerAll();
        QCOMPARE(mode0->currentText(), QStringLiteral("Atti."));
    }

    void ppmAsksFirst_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("written");
        QTest::newRow("Yes") << "Yes" << true;
        QTest::newRow("No") << "No" << false;
    }
    void ppmAsksFirst()
    {
        QFETCH(QString, answer);
        QFETCH(bool, written);
        Rig r;
        r.report(kType, 2);
        r.rig.takeQueued();
        r.rig.prompts.answer(answer);
        auto* ppm = child<QRadioButton>(r.page(), "RB_PPM");
        QTest::mousePress(ppm, Qt::LeftButton, {}, kOnIndicator);
        QVERIFY(!ppm->isDown()); // the box took the release
        QTest::mouseRelease(ppm, Qt::LeftButton, {}, kOnIndicator);

        QCOMPARE(r.rig.prompts.requests().size(), 1);
        const prompt::Request& box = r.rig.prompts.requests()[0];
        QCOMPARE(box.icon, prompt::Icon::Warning);
        QCOMPARE(box.parent, static_cast<QWidget*>(&r.main));
        QCOMPARE(box.title, QStringLiteral("Warning"));
        QCOMPARE(box.text, r.rig.resources.text(191));
        QCOMPARE(box.buttons, (QStringList{"Yes", "No"}));
        QCOMPARE(box.defaultButton, 1);
        QCOMPARE(box.escapeButton, 1);
        QCOMPARE(r.rig.takeQueued(), written ? std::vector<Frame>{write({{kType, 4}})} : std::vector<Frame>{});
        // The radio follows the controller, not the click.
        QVERIFY(!ppm->isChecked());
        r.rig.answerAll();
        r.page().tickPage();
        QCOMPARE(ppm->isChecked(), written);
        QCOMPARE(child<QRadioButton>(r.page(), "RB_SBUS")->isChecked(), !written);
    }

    // The column lights exactly one item: a mode inside its band, a gap on and between the limits.
    void switchBands_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("lit");
        QTest::newRow("9000") << 9000 << "label_FS_1";
        QTest::newRow("8999") << 8999 << "ctrl_Mode0";
        QTest::newRow("7501") << 7501 << "ctrl_Mode0";
        QTest::newRow("7500") << 7500 << "label_FS_2";
        QTest::newRow("500") << 500 << "label_FS_2";
        QTest::newRow("499") << 499 << "ctrl_Mode1";
        QTest::newRow("0") << 0 << "ctrl_Mode1";
        QTest::newRow("-500") << -500 << "label_FS_3";
        QTest::newRow("-7500") << -7500 << "label_FS_3";
        QTest::newRow("-7501") << -7501 << "ctrl_Mode2";
        QTest::newRow("-9000") << -9000 << "label_FS_4";
    }
    void switchBands()
    {
        QFETCH(int, value);
        QFETCH(QString, lit);
        Rig r;
        r.report(kSwitch, value);
        r.page().tickPage();
        QCOMPARE(child<QSlider>(r.page(), "chU")->value(), value);
        for (QWidget* item : r.page().switchColumn()) {
            const bool combo = qobject_cast<QComboBox*>(item) != nullptr;
            const bool on = item->objectName() == lit;
            QCOMPARE(item->styleSheet(), r.rig.resources.text(combo ? (on ? 43 : 42) : (on ? 41 : 40)));
        }
    }

    void losingTheLinkGreysTheColumn()
    {
        CountingMainFrame main;
        PageRig<qTxCali> rig; // ParamRig runs no connector; the page's slot is what the connector calls
        rig.store({{kSwitch, 8000}});
        rig.page().tickPage();
        rig.page().onConnectionChanged(false);
        for (QWidget* item : rig.page().switchColumn()) {
            const bool combo = qobject_cast<QComboBox*>(item) != nullptr;
            QCOMPARE(item->styleSheet(), rig.resources.text(combo ? 42 : 40));
        }
        QCOMPARE(rig.page().findChild<QSlider*>("chU")->value(), 8000);
    }
};

QTEST_MAIN(TestTxCali)
#include "test_tx_cali.moc"
