// The channel picker: the basic map of the five main functions, single-mode writes, the refusals and the live bars.
#include "dialogs/channel_list.h"
#include "dialogs/system_command.h"
#include "tests/kit/chinese_translation.h"
#include "tests/kit/dialog_steps.h"
#include "tests/kit/param_rig.h"
#include "tests/kit/stdout_capture.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <climits>
#include <map>

using namespace testkit;

namespace {

// Buttons are found by object name BTN_CH_n with n counted from 0, so on-screen channel 1 is
// button 0.
QPushButton* channelButton(const ChannelList& list, int channel)
{
    return list.findChild<QPushButton*>(QStringLiteral("BTN_CH_%1").arg(channel));
}

} // namespace

// Each test stores a mapping in the rig, runs a ChannelList modally through setup, drives it from
// whenModal callbacks, and then compares the queued frames with built expectations.
class TestChannelList : public QObject
{
    Q_OBJECT

    ParamRig rig;

    // Every function's channel: the given ones, 16 for all others.
    void storeMapping(const std::map<int, int>& channels)
    {
        // Writes a mapper value for every function from 0 below COMMAND_COUNT, including functions
        // without a row, in one pushed frame.
        Records values;
        for (int f = 0; f < COMMAND_COUNT; ++f) {
            const auto it = channels.find(f);
            values.emplace_back(syscmd::mapperName(f), it == channels.end() ? kUnmappedChannel : it->second);
        }
        rig.store(values);
    }

    // Turns five channels given in A, E, T, R, U order into a map from function to channel.
    std::map<int, int> basicMapping(const QList<int>& five)
    {
        const int functions[] = {COMMAND_AILERON, COMMAND_ELEVATOR, COMMAND_THROTTLE, COMMAND_RUDDER, COMMAND_MODE};
        std::map<int, int> m;
        for (int i = 0; i < 5; ++i)
            m[functions[i]] = five.at(i);
        return m;
    }

private slots:
    // QTest calls init before each test function, so frames left by the previous test never reach
    // the next comparison.
    void init() { rig.clearQueue(); }

    void basicModePlacesFiveFunctionsInOneFrame()
    {
        storeMapping({});
        ChannelList list;
        QStringList buttonTexts;
        // The callback is registered before setup, because setup runs the dialog modally and
        // returns only after it closes.
        whenModal([&](QWidget*) {
            chooseFromMenu(channelButton(list, 0), "A");
            chooseFromMenu(channelButton(list, 1), "E");
            chooseFromMenu(channelButton(list, 2), "T");
            chooseFromMenu(channelButton(list, 3), "R");
            // Button 4 is skipped, leaving a gap, so U sits on button 5.
            chooseFromMenu(channelButton(list, 5), "U");
            for (int n = 0; n < 8; ++n)
                buttonTexts << channelButton(list, n)->text();
            QTest::mouseClick(list.findChild<QPushButton*>("BTN_OK"), Qt::LeftButton);
        });
        list.setup(true, QString());

        QCOMPARE(list.result(), int(QDialog::Accepted));
        QCOMPARE(buttonTexts, QStringList({"A", "E", "T", "R", "Vacancy", "U", "Vacancy", "Vacancy"}));
        // Expected order: the raw-input stream started (two write frames), one write with all five
        // mappings plus kNeedCheckMapping = 1, then the stream stopped.
        const std::vector<Frame> expected = concat({pushChannel0(rawInputs(), true),
                                                    {write({{syscmd::mapperName(COMMAND_AILERON), 0},
                                                            {syscmd::mapperName(COMMAND_ELEVATOR), 1},
                                                            {syscmd::mapperName(COMMAND_THROTTLE), 2},
                                                            {syscmd::mapperName(COMMAND_RUDDER), 3},
                                                            {syscmd::mapperName(COMMAND_MODE), 5},
                                                            {syscmd::kNeedCheckMapping, 1}})},
                                                    pushChannel0(rawInputs(), false)});
        const std::vector<Frame> queued = rig.takeQueued();
        QVERIFY2(queued == expected, qPrintable(describe(queued)));
    }

    void incompleteBasicMapIsRefused_data()
    {
        QTest::addColumn<QList<int>>("initial");  // A, E, T, R, U
        QTest::addColumn<QStringList>("choices"); // "channel:letter"
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("buttons");

        // 16 marks a function as unmapped; A on 16 and T on 9 keep both off the first eight
        // buttons, and the message names A.
        QTest::newRow("A and T missing") << QList<int>{16, 1, 9, 3, 4} << QStringList{} << "A channel not mapped!"
                                         << QStringList{"Vacancy", "E", "Vacancy", "R", "U"};
        QTest::newRow("only U missing") << QList<int>{0, 1, 2, 3, 16} << QStringList{} << "U channel not mapped!"
                                        << QStringList{"A", "E", "T", "R", "Vacancy"};
        // 8 is channel 9 counting from one, beyond the eight buttons that basic mode shows.
        QTest::newRow("U on channel 9 is not mapped here")
            << QList<int>{0, 1, 2, 3, 8} << QStringList{} << "U channel not mapped!"
            << QStringList{"A", "E", "T", "R", "Vacancy"};
        // Putting E on button 0 moves it off button 1 and takes A's place, so A is left unmapped.
        QTest::newRow("a letter takes another's channel")
            << QList<int>{0, 1, 2, 3, 4} << QStringList{"0:E"} << "A channel not mapped!"
            << QStringList{"E", "Vacancy", "T", "R", "U"};
        // After E takes button 0, A goes to button 6 and R to button 2, which moves R off button 3
        // and T off button 2; only T is then missing.
        QTest::newRow("placed again after a move")
            << QList<int>{0, 1, 2, 3, 4} << QStringList{"0:E", "6:A", "2:R"} << "T channel not mapped!"
            << QStringList{"E", "Vacancy", "R", "Vacancy", "U"};
    }
    void incompleteBasicMapIsRefused()
    {
        QFETCH(QList<int>, initial);
        QFETCH(QStringList, choices);
        QFETCH(QString, message);
        QFETCH(QStringList, buttons);
        storeMapping(basicMapping(initial));
        ChannelList list;
        QString shown;
        bool stayedOpen = false;
        QStringList texts;
        whenModal([&](QWidget*) {
            for (const QString& choice : choices)
                chooseFromMenu(channelButton(list, choice.section(':', 0, 0).toInt()), choice.section(':', 1));
            QTest::mouseClick(list.findChild<QPushButton*>("BTN_OK"), Qt::LeftButton);
            // OK does not close the dialog here: the refusal is shown in label_Info and the dialog
            // stays visible.
            shown = list.findChild<QLabel*>("label_Info")->text();
            stayedOpen = list.isVisible();
            for (int n = 0; n < 5; ++n)
                texts << channelButton(list, n)->text();
            // Cancel closes the dialog so setup can return.
            QTest::mouseClick(list.findChild<QPushButton*>("BTN_CANCEL"), Qt::LeftButton);
        });
        list.setup(true, QString());

        QCOMPARE(shown, message);
        QVERIFY(stayedOpen);
        QCOMPARE(texts, buttons);
        QCOMPARE(list.result(), int(QDialog::Rejected));
        // Nothing but the raw stream going on and off: neither OK nor Close wrote a mapping.
        const std::vector<Frame> queued = rig.takeQueued();
        QVERIFY2(queued == concat({pushChannel0(rawInputs(), true), pushChannel0(rawInputs(), false)}),
                 qPrintable(describe(queued)));
    }

    void channelsOfOtherFunctions()
    {
        // Besides the five letters: IOC on 5, GEAR on 6, K1 on 7, K5 on 12 (a button hidden in
        // basic mode) and D2 on channel 0 together with A.
        storeMapping({{COMMAND_AILERON, 0},
                      {COMMAND_ELEVATOR, 1},
                      {COMMAND_THROTTLE, 2},
                      {COMMAND_RUDDER, 3},
                      {COMMAND_MODE, 4},
                      {COMMAND_IOC, 5},
                      {COMMAND_GEAR, 6},
                      {COMMAND_KNOB_X1, 7},
                      {COMMAND_KNOB_X5, 12},
                      {COMMAND_D2, 0}});
        ChannelList list;
        const auto snapshot = [&list] {
            QStringList out;
            for (int n = 0; n < 16; ++n) {
                QPushButton* b = channelButton(list, n);
                // Each entry is the button text, then "-" if it is disabled and "~" if it is
                // hidden, for example "Occupied-".
                out << QStringLiteral("%1%2%3").arg(b->text(), b->isEnabled() ? "" : "-", b->isVisible() ? "" : "~");
            }
            return out;
        };
        QStringList basic;
        whenModal([&](QWidget*) {
            basic = snapshot();
            // reject ends the modal run so that setup returns.
            list.reject();
        });
        list.setup(true, QString());
        // Channels 1 to 8: IOC, K1 and D2 (on A's channel) are occupied; GEAR's channel is not marked; 9 to 16 hidden.
        QCOMPARE(basic.mid(0, 8), QStringList({"Occupied-", "E", "T", "R", "U", "Occupied-", "Vacancy", "Occupied-"}));
        // Buttons 9 to 16 read "Select" but are hidden in basic mode.
        QCOMPARE(basic.mid(8), QStringList(8, "Select~"));

        QStringList single;
        QString title;
        whenModal([&](QWidget*) {
            single = snapshot();
            title = list.findChild<QLabel*>("label_Title")->text() + list.findChild<QLabel*>("label_Func")->text() +
                    list.findChild<QLabel*>("label_TitleEnd")->text();
            list.reject();
        });
        // The same list is reused in single mode for IOC through setup(false, name).
        list.setup(false, "IOC");
        // The letters are closed to single mode; so is A's channel, although D2 shares it.
        QCOMPARE(single.mid(0, 8), QStringList({"A-", "E-", "T-", "R-", "U-", "Select", "Select", "Select"}));
        // All sixteen buttons show in single mode, and channel 5, which IOC already holds, is
        // offered as "Select".
        QCOMPARE(single.mid(8), QStringList(8, "Select"));
        QCOMPARE(title, QString("Select a channel for IOC"));
        // In single mode the OK button reads "Unmap".
        QCOMPARE(list.findChild<QPushButton*>("BTN_OK")->text(), QString("Unmap"));
    }

    void theTitleNamesTheFunctionWhereTheLanguagePutsIt_data()
    {
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<QString>("title");
        QTest::newRow("English") << false << "Select a channel for IOC";
        // The Chinese row puts the function name inside the sentence rather than at its end.
        QTest::newRow("Chinese") << true << "为“IOC”选择通道";
    }
    void theTitleNamesTheFunctionWhereTheLanguagePutsIt()
    {
        QFETCH(bool, chinese);
        QFETCH(QString, title);
        const testkit::ChineseTranslation translation(chinese);
        QVERIFY(translation.ok());
        storeMapping({});
        ChannelList list;
        QString shown;
        whenModal([&](QWidget*) {
            for (const char* part : {"label_Title", "label_Func", "label_TitleEnd"})
                shown += list.findChild<QLabel*>(QLatin1String(part))->text();
            list.reject();
        });
        list.setup(false, QStringLiteral("IOC"));
        QCOMPARE(shown, title);
    }

    void singleModeWritesOnPressAndClosesOnRelease()
    {
        storeMapping({{COMMAND_AILERON, 0}});
        const std::string ioc = syscmd::mapperName(COMMAND_IOC);
        ChannelList list;
        // The function index is set beforehand; the last check shows it is unchanged after all
        // three runs.
        list.setFunction(rig.table.indexOf(ioc));
        std::vector<Frame> afterPress;
        bool openAfterPress = false;
        whenModal([&](QWidget*) {
            // The press alone writes the mapping while the dialog stays open; the release then
            // accepts it.
            QTest::mousePress(channelButton(list, 2), Qt::LeftButton);
            afterPress = rig.takeQueued();
            openAfterPress = list.isVisible();
            QTest::mouseRelease(channelButton(list, 2), Qt::LeftButton);
        });
        list.setup(false, "IOC");
        QVERIFY(openAfterPress);
        QVERIFY2(afterPress == concat({pushChannel0(rawInputs(), true), {write({{ioc, 2}})}}),
                 qPrintable(describe(afterPress)));
        QCOMPARE(list.result(), int(QDialog::Accepted));
        // After accepting, only the stream stop remains.
        QVERIFY(rig.takeQueued() == pushChannel0(rawInputs(), false));

        // A channel among 9 to 16, then "Unmap". (Each run's frames are taken at its end: a later write of the same
        // parameter would take an unsent earlier one off the list.)
        whenModal([&](QWidget*) { QTest::mouseClick(channelButton(list, 15), Qt::LeftButton); });
        list.setup(false, "IOC");
        std::vector<Frame> queued = rig.takeQueued();
        QVERIFY2(queued ==
                     concat({pushChannel0(rawInputs(), true), {write({{ioc, 15}})}, pushChannel0(rawInputs(), false)}),
                 qPrintable(describe(queued)));
        // OK reads "Unmap" here and writes 16, the unmapped value.
        whenModal([&](QWidget*) { QTest::mouseClick(list.findChild<QPushButton*>("BTN_OK"), Qt::LeftButton); });
        list.setup(false, "IOC");
        queued = rig.takeQueued();
        QVERIFY2(queued ==
                     concat({pushChannel0(rawInputs(), true), {write({{ioc, 16}})}, pushChannel0(rawInputs(), false)}),
                 qPrintable(describe(queued)));
        QCOMPARE(list.function(), rig.table.indexOf(ioc));
    }

    void sliderRange_data()
    {
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("interval");
        // The tick interval is a tenth of the span: (2000 - 1000) / 10 = 100, 20000 / 10 = 2000,
        // and zero for equal bounds.
        QTest::newRow("1000 to 2000") << 2000 << 1000 << 100;
        QTest::newRow("equal bounds") << 5 << 5 << 0;
        QTest::newRow("standard range") << 10000 << -10000 << 2000;
        // The full span is 4294967295, and a tenth of it, truncated, is 429496729; the expected
        // value shows the span is taken without 32-bit overflow.
        QTest::newRow("whole 32-bit range") << INT_MAX << INT_MIN << 429496729;
    }
    void sliderRange()
    {
        QFETCH(int, maximum);
        QFETCH(int, minimum);
        QFETCH(int, interval);
        ChannelList list;
        testkit::StdoutCapture out;
        // setSliderRange takes the maximum first but prints the minimum first.
        list.setSliderRange(maximum, minimum);
        QCOMPARE(out.finish(), QStringLiteral("Set slider range (%1,%2)\n").arg(minimum).arg(maximum));
        const QList<QSlider*> sliders = list.findChildren<QSlider*>();
        // One slider per channel, and all sixteen get the same range.
        QCOMPARE(sliders.size(), 16);
        for (QSlider* slider : sliders) {
            QCOMPARE(slider->minimum(), minimum);
            QCOMPARE(slider->maximum(), maximum);
            QCOMPARE(slider->tickInterval(), interval);
        }
    }

    void barsFollowTheRawInputsWhileTheLinkIsUp()
    {
        ChannelList list;
        // The range is set before the values arrive, so -9000 and 1234 fall inside it.
        list.setSliderRange(10000, -10000);
        // The values are pushed before the dialog opens, and the bars pick them up while it runs,
        // hence the wait below.
        rig.store({{syscmd::rawInputName(0), -9000}, {syscmd::rawInputName(3), 1234}, {syscmd::rawInputName(15), 77}});
        bool moved = false;
        int frozen = 0;
        whenModal([&](QWidget*) {
            auto* ch3 = list.findChild<QSlider*>("CH_Val_3");
            // qWaitFor keeps the event loop turning until all three bars match or it times out.
            moved = QTest::qWaitFor([&] {
                return ch3->value() == 1234 && list.findChild<QSlider*>("CH_Val_0")->value() == -9000 &&
                       list.findChild<QSlider*>("CH_Val_15")->value() == 77;
            });
            // While the link is marked down, a newly pushed value must not move the bar.
            rig.linkState.connected = false;
            rig.store({{syscmd::rawInputName(3), -500}});
            QTest::qWait(350); // the bar stays while the link is down
            frozen = ch3->value();
            // The link is marked up again before closing, so later tests start connected.
            rig.linkState.connected = true;
            list.reject();
        });
        // Opened in single mode for K1 to show the bars.
        list.setup(false, "K1");
        QVERIFY(moved);
        QCOMPARE(frozen, 1234);
    }
};

QTEST_MAIN(TestChannelList)
#include "test_channel_list.moc"
