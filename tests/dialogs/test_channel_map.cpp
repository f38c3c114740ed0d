// The channel map dialog: what it reads and streams, how it shows the cache, the reverse word it writes, the picker
// it opens, and the main window's entry to it.
#include "dialogs/channel_list.h"
#include "dialogs/channel_map_dlg.h"
#include "dialogs/system_command.h"
#include "params/value_cache.h"
#include "tests/kit/binding_contract.h"
#include "tests/kit/dialog_steps.h"
#include "tests/kit/param_rig.h"
#include "tests/kit/prompt_recorder.h"
#include "ui/main_window_ref.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QVBoxLayout>

using namespace testkit;

namespace {

QCheckBox* reverseBox(const ChannelMapDlg& dlg, const QString& suffix)
{
    return dlg.findChild<QCheckBox*>(QStringLiteral("checkBox_") + suffix);
}

} // namespace

class TestChannelMap : public QObject
{
    Q_OBJECT

    ParamRig rig;

private slots:
    void init() { rig.clearQueue(); }

    // First: the value cache holds no reverse word yet in this process.
    void reversalWaitsForTheControllersWord()
    {
        ChannelMapDlg dlg;
        dlg.show();
        dlg.onTimeout();
        QTest::mouseClick(reverseBox(dlg, "E"), Qt::LeftButton);
        // Nothing written: the word is read instead.
        const std::vector<Frame> queued = rig.takeQueued();
        QVERIFY2(queued == reads({syscmd::kReverseWord}), qPrintable(describe(queued)));
        QVERIFY(!reverseBox(dlg, "E")->isChecked());
    }

    void entryReadsAndStreamsLeaveStops()
    {
        ChannelMapDlg dlg;
        dlg.onDialogEnter();
        std::vector<Frame> queued = rig.takeQueued();
        QVERIFY2(queued == concat({reads(channelMapReads()), pushChannel0(channelMapStream(), true)}),
                 qPrintable(describe(queued)));
        QCOMPARE(queued.size(), std::size_t(6)); // 10 + 10 + 4 reads, 10 + 10 + 5 push items
        dlg.onDialogLeave();
        queued = rig.takeQueued();
        QVERIFY2(queued == pushChannel0(channelMapStream(), false), qPrintable(describe(queued)));
    }

    void refreshShowsTheCache_data()
    {
        QTest::addColumn<int>("function");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("input");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("sheet");
        QTest::newRow("unmapped") << int(COMMAND_IOC) << "IOC" << 16 << 0 << "Unmapped"
                                  << "background-color:yellow;color:#1e2a33;";
        QTest::newRow("channel 1, flat button") << int(COMMAND_AILERON) << "A" << 0 << -14000 << "CH 1"
                                                << "background-color:lightgreen;";
        QTest::newRow("channel 16") << int(COMMAND_GEAR) << "IG" << 15 << 14000 << "CH 16"
                                    << "background-color:lightgreen;color:#1e2a33;";
        QTest::newRow("out of range") << int(COMMAND_KNOB_X1) << "X1" << 200 << 7 << "CH 201"
                                      << "background-color:lightgreen;color:#1e2a33;";
        QTest::newRow("hidden row") << int(COMMAND_PANTILT_ROLL) << "Roll" << 3 << -5 << "CH 4"
                                    << "background-color:lightgreen;color:#1e2a33;";
    }
    void refreshShowsTheCache()
    {
        QFETCH(int, function);
        QFETCH(QString, suffix);
        QFETCH(int, channel);
        QFETCH(int, input);
        QFETCH(QString, text);
        QFETCH(QString, sheet);
        ChannelMapDlg dlg;
        dlg.show();
        rig.store({{syscmd::mapperName(function), channel},
                   {syscmd::inputName(function), input},
                   {syscmd::kStandardRangeMin, 1000},
                   {syscmd::kStandardRangeMax, 2000}});
        dlg.onTimeout();
        auto* button = dlg.findChild<QPushButton*>("BTN_" + suffix);
        QCOMPARE(button->text(), text);
        QCOMPARE(button->styleSheet(), sheet);
        auto* slider = dlg.findChild<QSlider*>("Val_" + suffix + "_slider");
        QCOMPARE(slider->value(), input);
        QCOMPARE(slider->minimum(), -14000); // the standard range is the picker's only
        QCOMPARE(slider->maximum(), 14000);
        QCOMPARE(dlg.findChild<QLineEdit*>("Val_" + suffix + "_edit")->text(), QString::number(input));
        QVERIFY(!dlg.findChild<QWidget*>("Func_Roll")->isVisible());
        QVERIFY(!dlg.findChild<QWidget*>("Func_Yaw")->isVisible());
        QVERIFY(dlg.findChild<QWidget*>("Func_IG")->isVisible());
    }

    // Each click builds on the word last written while the controller has not echoed it, else on the word received.
    void reverseWordOfEachClick_data()
    {
        QTest::addColumn<qint64>("received");
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QList<qint64>>("written");
        QTest::newRow("E on bit 0") << qint64(0x1) << QStringList{"E"} << QList<qint64>{0x3};
        QTest::newRow("two quick clicks") << qint64(0x1) << QStringList{"E", "T"} << QList<qint64>{0x3, 0x7};
        QTest::newRow("default word, untouched high bits")
            << qint64(0xFFFFFFF6) << QStringList{"A", "R"} << QList<qint64>{0xFFFFFFF7, 0xFFFFFFFF};
        QTest::newRow("off and on again") << qint64(0x7) << QStringList{"E", "E"} << QList<qint64>{0x5, 0x7};
        QTest::newRow("gear and go home")
            << qint64(0) << QStringList{"IG", "GH", "IG"} << QList<qint64>{1 << 21, (1 << 21) | (1 << 6), 1 << 6};
    }
    void reverseWordOfEachClick()
    {
        QFETCH(qint64, received);
        QFETCH(QStringList, clicks);
        QFETCH(QList<qint64>, written);
        ChannelMapDlg dlg;
        dlg.show();
        rig.store({{syscmd::kReverseWord, received}});
        dlg.onTimeout();
        QList<qint64> words;
        for (const QString& suffix : clicks) {
            QTest::mouseClick(reverseBox(dlg, suffix), Qt::LeftButton);
            for (const Frame& frame : rig.takeQueued())
                words << frame.records.at(0).second;
            dlg.onTimeout(); // a tick between the clicks: still no echo
        }
        QCOMPARE(words, written);
        // Only the newest word waits: it took the unsent older one off the list.
        const std::vector<Frame> pending = rig.pending();
        QCOMPARE(pending.size(), std::size_t(1));
        QCOMPARE(pending[0].records, Records({{syscmd::kReverseWord, written.last()}}));
        // The boxes show the word on its way, not the one received.
        const QMap<QString, int> bits{{"A", 0}, {"E", 1}, {"T", 2}, {"R", 3}, {"GH", 6}, {"IG", 21}};
        for (const QString& suffix : clicks)
            QCOMPARE(reverseBox(dlg, suffix)->isChecked(), bool((written.last() >> bits.value(suffix)) & 1));
    }

    void echoAndLossOfAWrittenWord()
    {
        ChannelMapDlg dlg;
        dlg.show();
        rig.store({{syscmd::kReverseWord, 0x1}});
        dlg.onTimeout();
        QTest::mouseClick(reverseBox(dlg, "E"), Qt::LeftButton);
        dlg.onTimeout();
        QVERIFY(reverseBox(dlg, "E")->isChecked()); // the written word shows while it is on its way
        QCOMPARE(dlg.receivedReverseWord(), 0x1u);

        rig.answerAll(); // the controller echoes 0x3
        dlg.onTimeout();
        QCOMPARE(dlg.receivedReverseWord(), 0x3u);
        QCOMPARE(dlg.reverseBase(), std::optional<std::uint32_t>(0x3));
        rig.takeQueued();

        // A word the writer gives up on: after a moment the received word counts again, and shows.
        QTest::mouseClick(reverseBox(dlg, "T"), Qt::LeftButton);
        QCOMPARE(rig.takeQueued().at(0).records.at(0).second, 0x7);
        rig.clearQueue();
        QCOMPARE(dlg.reverseBase(), std::optional<std::uint32_t>(0x7)); // just written: its reply may be on its way
        QTRY_COMPARE(dlg.reverseBase(), std::optional<std::uint32_t>(0x3));
        dlg.onTimeout();
        QVERIFY(!reverseBox(dlg, "T")->isChecked());
    }

    void mainFunctionButtonsDoNothing()
    {
        ChannelMapDlg dlg;
        dlg.show();
        for (const char* name : {"BTN_A", "BTN_E", "BTN_T", "BTN_R", "BTN_U"}) {
            QTest::mouseClick(dlg.findChild<QPushButton*>(name), Qt::LeftButton);
            QVERIFY(!dlg.picker()->isVisible());
        }
        QVERIFY(rig.takeQueued().empty());
        for (const char* name : {"BTN_A", "BTN_U", "BTN_MAP", "BTN_OK", "BTN_CALIBRATION"})
            QVERIFY2(dlg.findChild<QPushButton*>(name)->toolTip().isEmpty(), name);
        QCOMPARE(dlg.findChild<QPushButton*>("BTN_X1")->toolTip(), QString("Click to map a channel"));
    }

    // The picker takes push channel 0 over: the dialog stops its stream, the picker streams the raw inputs, and after
    // it the dialog reads its parameters again and restarts its stream.
    void picker_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("basic");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("function");
        QTest::newRow("IOC") << "BTN_IOC" << false << "IOC" << int(COMMAND_IOC);
        QTest::newRow("Go Home") << "BTN_GH" << false << "Go Home" << int(COMMAND_GO_HOME);
        QTest::newRow("K4") << "BTN_X4" << false << "K4" << int(COMMAND_KNOB_X4);
        QTest::newRow("Map") << "BTN_MAP" << true << "" << -1;
    }
    void picker()
    {
        QFETCH(QString, button);
        QFETCH(bool, basic);
        QFETCH(QString, title);
        QFETCH(int, function);
        rig.store({{syscmd::kStandardRangeMin, 1000}, {syscmd::kStandardRangeMax, 2000}});
        ChannelMapDlg dlg;
        dlg.onDialogEnter();
        dlg.show();
        rig.takeQueued();
        ChannelList* list = dlg.picker();
        const std::uint16_t before = list->function();
        bool seenBasic = !basic;
        QString seenTitle;
        int sliderMin = 0;
        int sliderMax = 0;
        std::vector<Frame> whileOpen;
        whenModal([&](QWidget* modal) {
            seenBasic = list->isBasicMode();
            seenTitle = list->findChild<QLabel*>("label_Func")->isVisibleTo(list)
                            ? list->findChild<QLabel*>("label_Func")->text()
                            : QString();
            sliderMin = list->findChild<QSlider*>("CH_Val_0")->minimum();
            sliderMax = list->findChild<QSlider*>("CH_Val_0")->maximum();
            whileOpen = rig.takeQueued();
            QCOMPARE(modal, list);
            list->reject();
        });
        QTest::mouseClick(dlg.findChild<QPushButton*>(button), Qt::LeftButton);
        QCOMPARE(seenBasic, basic);
        QCOMPARE(seenTitle, title);
        QCOMPARE(sliderMin, 1000);
        QCOMPARE(sliderMax, 2000);
        QCOMPARE(list->function(), function < 0 ? before : rig.table.indexOf(syscmd::mapperName(function)));
        QVERIFY2(whileOpen == concat({pushChannel0(channelMapStream(), false), pushChannel0(rawInputs(), true)}),
                 qPrintable(describe(whileOpen)));
        const std::vector<Frame> after = rig.takeQueued();
        QVERIFY2(after == concat({pushChannel0(rawInputs(), false), reads(channelMapReads()),
                                  pushChannel0(channelMapStream(), true)}),
                 qPrintable(describe(after)));
        dlg.onDialogLeave();
    }

    void keysNeverCloseAndClosingTakesThePickerAlong()
    {
        ChannelMapDlg dlg;
        dlg.show();
        for (int key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space})
            QTest::keyClick(&dlg, Qt::Key(key));
        QVERIFY(dlg.isVisible());

        bool pickerClosed = false;
        whenModal([&](QWidget*) {
            dlg.close();
            pickerClosed = !dlg.picker()->isVisible();
        });
        QTest::mouseClick(dlg.findChild<QPushButton*>("BTN_IOC"), Qt::LeftButton);
        QVERIFY(pickerClosed);
        QVERIFY(!dlg.isVisible());
        dlg.onDialogLeave();

        dlg.show();
        QTest::mouseClick(dlg.findChild<QPushButton*>("BTN_OK"), Qt::LeftButton);
        QVERIFY(!dlg.isVisible());
    }

    // Every bound row: read or streamed when entered, shown from a push, a REV click written at once and shown
    // until the echo, the stream stopped when left.
    void keepsTheBindingContract()
    {
        ChannelMapDlg dlg;
        dlg.show();
        testkit::checkBindingContract({dlg.bindings(), [&] { dlg.onDialogEnter(); }, [&] { dlg.onDialogLeave(); },
                                       [&] { dlg.onTimeout(); }, [&](int index) { dlg.onRefreshUI(index); }},
                                      rig);
    }

    // The frame comes from the form, the rows from the row table: each row in its place, and the tab chain in the
    // order the rows were made, "Close" last, so the first REV box takes the focus when the dialog opens.
    void rowsInTheFormAndTheTabChain()
    {
        ChannelMapDlg dlg;
        const auto row = [&dlg](const char* name) { return dlg.findChild<QWidget*>(name); };
        auto* basic = dlg.findChild<QGridLayout*>("gridLayout_7");
        int at[4] = {};
        basic->getItemPosition(basic->indexOf(row("Func_U")), &at[0], &at[1], &at[2], &at[3]);
        QCOMPARE(QList<int>(std::begin(at), std::end(at)), QList<int>({4, 0, 1, 6}));
        auto* right = dlg.findChild<QVBoxLayout*>("verticalLayout");
        QCOMPARE(right->indexOf(row("Func_X5")), 0);
        QCOMPARE(right->indexOf(row("Func_IG")), 11);
        QVERIFY(right->itemAt(12)->spacerItem() != nullptr);
        auto* knobs = dlg.findChild<QVBoxLayout*>("verticalLayout_2");
        QCOMPARE(knobs->indexOf(row("Func_X1")), 0);
        QCOMPARE(knobs->indexOf(row("Func_X4")), 3);
        QVERIFY(knobs->itemAt(4)->spacerItem() != nullptr);

        QStringList chain;
        for (QWidget* w = dlg.nextInFocusChain(); w != &dlg; w = w->nextInFocusChain()) {
            if (w->focusPolicy() & Qt::TabFocus)
                chain << w->objectName();
        }
        QCOMPARE(chain.size(), 22);
        QCOMPARE(chain.first(), QString("checkBox_A"));
        QCOMPARE(chain.mid(19), QStringList({"checkBox_X3", "checkBox_X4", "BTN_OK"}));
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        QCOMPARE(dlg.focusWidget(), reverseBox(dlg, "A"));
    }

    // The main window's run (its link-down refusal is the main window's own, tested with it).
    void runFromTheMainWindow()
    {
        QWidget mainWindow;
        mainWindow.setGeometry(100, 100, 1000, 700);
        setMainWindowWidget(&mainWindow);
        ChannelMapDlg dlg(&mainWindow);

        QPoint centre;
        whenModal([&](QWidget*) {
            centre = dlg.geometry().center();
            dlg.findChild<QPushButton*>("BTN_OK")->click();
        });
        runChannelMap(dlg);
        QVERIFY(qAbs(centre.x() - mainWindow.geometry().center().x()) <= 1);
        QVERIFY(qAbs(centre.y() - mainWindow.geometry().center().y()) <= 1);
        const std::vector<Frame> queued = rig.takeQueued();
        QVERIFY2(queued == concat({reads(channelMapReads()), pushChannel0(channelMapStream(), true),
                                   pushChannel0(channelMapStream(), false)}),
                 qPrintable(describe(queued)));
        setMainWindowWidget(nullptr);
    }
};

QTEST_MAIN(TestChannelMap)
#include "test_channel_map.moc"
