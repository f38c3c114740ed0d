// The flight limits page on the kit's page rig: its bindings, the writes of each limit as a group in a fixed order
// (and a member the controller has not sent since the link came up left out), the widgets after reported values, and
// the marking of the two maximum boxes.
#include "pages/advanced/fly_limit.h"
#include "tests/kit/binding_contract.h"
#include "tests/kit/page_rig.h"
#include "tests/kit/stdout_capture.h"
#include "widgets/page_bindings.h"
#include "widgets/zud_spin_box.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QTest>

using namespace testkit;

namespace {

// The five controller parameters the page reads and writes, spelled as the frames and the value
// store carry them; the records and expected frames below use them as keys.
const std::string kHeightOn = "g_config.advanced_function.height_limit_enabled_0";
const std::string kRadiusOn = "g_config.advanced_function.radius_limit_enabled_0";
const std::string kLanding = "g_config.flying_limit.auto_landing_enabled_0";
const std::string kHeight = "g_config.flying_limit.max_height_0";
const std::string kRadius = "g_config.flying_limit.max_radius_0";

using LimitsRig = PageRig<qFlyLimit>;

// Finds a page widget by object name; qFatal stops the whole test run, so a widget renamed in the
// form fails loudly instead of handing back a null pointer.
template <class W>
W* widget(LimitsRig& rig, const char* name)
{
    W* w = rig.page().findChild<W*>(QLatin1String(name));
    if (w == nullptr)
        qFatal("no widget %s", name);
    return w;
}

// The user's action on the page, by the widget's object name: a click, or Enter after typing a number.
void act(LimitsRig& rig, const QString& action)
{
    // Splits on single spaces: "enter radiusValue 250" gives three parts, and "click
    // checkBox_AutoLanding" gives two, so parts[2] is read only for Enter.
    const QStringList parts = action.split(' ');
    if (parts[0] == "enter") {
        auto* box = widget<ZudSpinBox>(rig, qPrintable(parts[1]));
        // The value is set directly and then Enter is pressed, which is the keystroke the table
        // rows expect to start the group's write.
        box->setValue(parts[2].toInt());
        QTest::keyClick(box, Qt::Key_Enter);
    } else {
        // Any action other than "enter" is a click; QAbstractButton covers both the radio buttons
        // and the landing check box.
        widget<QAbstractButton>(rig, qPrintable(parts[1]))->click();
    }
}

} // namespace

// Needed so that QTest::addColumn and QFETCH can carry these types in data rows.
Q_DECLARE_METATYPE(testkit::Records)
Q_DECLARE_METATYPE(std::vector<testkit::Frame>)

class TestFlyLimit : public QObject
{
    Q_OBJECT

private slots:
    void keepsTheBindingContract()
    {
        LimitsRig rig;
        // The callbacks capture the rig by reference, so the rig must live until
        // checkBindingContract returns.
        checkBindingContract({rig.page().bindings(),
                              [&rig] { rig.enter(); },
                              [&rig] { rig.leave(); },
                              [&rig] { rig.page().tickPage(); },
                              {}},
                             rig);
    }

    // The switches and the landing first, then the maximum radius before the maximum height.
    void enteringReadsTheFiveInOneFrameAndLeavingSendsNothing()
    {
        LimitsRig rig;
        // The rig's construction has already entered the page, so the first drain holds the entry
        // read without a call to enter().
        QCOMPARE(rig.takeQueued(), (std::vector<Frame>{read({kHeightOn, kRadiusOn, kLanding, kRadius, kHeight})}));
        rig.leave();
        QVERIFY(rig.takeQueued().empty());
    }

    void actionsWriteTheirLimitInOrder_data()
    {
        QTest::addColumn<Records>("reported");
        QTest::addColumn<QString>("action");
        QTest::addColumn<std::vector<Frame>>("queued");
        QTest::addColumn<bool>("logged");

        // Every member is known, so each action writes its whole group: the switch, then the box,
        // then for the radius the landing, each as its own frame.
        const Records all = {{kHeightOn, 1}, {kHeight, 120}, {kRadiusOn, 1}, {kRadius, 80}, {kLanding, 1}};
        QTest::newRow("height OFF writes the switch, then the box")
            << all << "click rB_FlyLimit_OFF" << std::vector<Frame>{write({{kHeightOn, 0}}), write({{kHeight, 120}})}
            << false;
        QTest::newRow("height ON again writes both again")
            << all << "click rB_FlyLimit_ON" << std::vector<Frame>{write({{kHeightOn, 1}}), write({{kHeight, 120}})}
            << false;
        QTest::newRow("Enter in the height box: the switch first")
            << all << "enter heightValue 300" << std::vector<Frame>{write({{kHeightOn, 1}}), write({{kHeight, 300}})}
            << false;
        // The radius group has three members, so the landing is written with it although it was
        // not touched.
        QTest::newRow("radius OFF: switch, box, landing")
            << all << "click rB_FlyLimitD_OFF"
            << std::vector<Frame>{write({{kRadiusOn, 0}}), write({{kRadius, 80}}), write({{kLanding, 1}})} << false;
        QTest::newRow("Enter in the radius box")
            << all << "enter radiusValue 250"
            << std::vector<Frame>{write({{kRadiusOn, 1}}), write({{kRadius, 250}}), write({{kLanding, 1}})} << false;
        // The click turns the landing from 1 to 0, and the switch and radius are still written
        // ahead of it.
        QTest::newRow("auto-landing: switch and box before the landing")
            << all << "click checkBox_AutoLanding"
            << std::vector<Frame>{write({{kRadiusOn, 1}}), write({{kRadius, 80}}), write({{kLanding, 0}})} << false;

        // The boxes show their placeholders (50 m, 30 m, not checked) until the controller's values come.
        QTest::newRow("height OFF without the maximum: the switch alone, the maximum read")
            << Records{{kHeightOn, 1}} << "click rB_FlyLimit_OFF"
            << std::vector<Frame>{write({{kHeightOn, 0}}), read({kHeight})} << true;
        // Neither the maximum nor the landing has been reported since the link opened, so only the
        // switch is written and both missing values go out together in one read.
        QTest::newRow("radius ON without maximum and landing: the switch alone, both read")
            << Records{{kRadiusOn, 0}} << "click rB_FlyLimitD_ON"
            << std::vector<Frame>{write({{kRadiusOn, 1}}), read({kRadius, kLanding})} << true;
        // The known landing is still written; only the unreported radius is swapped for a read.
        QTest::newRow("auto-landing without the maximum: the radius left out")
            << Records{{kRadiusOn, 1}, {kLanding, 0}} << "click checkBox_AutoLanding"
            << std::vector<Frame>{write({{kRadiusOn, 1}}), write({{kLanding, 1}}), read({kRadius})} << true;
        QTest::newRow("Enter in the radius box without the landing")
            << Records{{kRadiusOn, 1}, {kRadius, 40}} << "enter radiusValue 60"
            << std::vector<Frame>{write({{kRadiusOn, 1}}), write({{kRadius, 60}}), read({kLanding})} << true;
    }
    void actionsWriteTheirLimitInOrder()
    {
        QFETCH(Records, reported);
        QFETCH(QString, action);
        QFETCH(std::vector<Frame>, queued);
        QFETCH(bool, logged);
        LimitsRig rig;
        // Must come before store so that the values stored next count as reported in the new
        // session.
        rig.link.injectOpened(); // the values of earlier sessions no longer count
        rig.store(reported);
        // Drains the entry read and anything storing queued, so only the action's frames are
        // compared.
        rig.takeQueued();
        // Capture starts just before the action, so only its log lines are counted.
        StdoutCapture out;
        act(rig, action);
        const std::vector<Frame> frames = rig.takeQueued();
        // describe prints the frames actually queued when they do not match.
        QVERIFY2(frames == queued, qPrintable(describe(frames)));
        const QString log = out.finish();
        QCOMPARE(log.count(QStringLiteral("Not written beside the choice")), logged ? 1 : 0);
    }

    void reportedValuesSetTheWidgets_data()
    {
        QTest::addColumn<Records>("reported");
        // ON checked, OFF checked, label and box enabled (the height pair or the radius triple), landing checked.
        QTest::addColumn<QList<bool>>("height");
        QTest::addColumn<QList<bool>>("radius");
        QTest::addColumn<int>("maxHeight");
        QTest::addColumn<int>("maxRadius");

        using L = QList<bool>;
        // With nothing reported, ON is checked, both boxes are disabled and they show 50 and 30.
        QTest::newRow("before any value")
            << Records{} << L{true, false, false} << L{true, false, false, false} << 50 << 30;
        QTest::newRow("both on") << Records{{kHeightOn, 1}, {kRadiusOn, 1}, {kLanding, 1}} << L{true, false, true}
                                 << L{true, false, true, true} << 50 << 30;
        // Turning the radius off disables the landing box but does not clear its check.
        QTest::newRow("both off: the landing keeps its mark, disabled")
            << Records{{kHeightOn, 0}, {kRadiusOn, 0}, {kLanding, 1}} << L{false, true, false}
            << L{false, true, false, true} << 50 << 30;
        // Any nonzero switch value counts as on: 2 and 255 check ON, and 7 checks the landing.
        QTest::newRow("any value but 0 is on") << Records{{kHeightOn, 2}, {kRadiusOn, 255}, {kLanding, 7}}
                                               << L{true, false, true} << L{true, false, true, true} << 50 << 30;
        // Height 500 is also the top of the range shown in the tooltip in the test below.
        QTest::newRow("the maximums at their ends")
            << Records{{kHeightOn, 1}, {kRadiusOn, 1}, {kLanding, 0}, {kHeight, 500}, {kRadius, 15}}
            << L{true, false, true} << L{true, false, true, false} << 500 << 15;
        QTest::newRow("the other ends, both off")
            << Records{{kHeightOn, 0}, {kRadiusOn, 0}, {kLanding, 0}, {kHeight, 30}, {kRadius, 500}}
            << L{false, true, false} << L{false, true, false, false} << 30 << 500;
    }
    void reportedValuesSetTheWidgets()
    {
        QFETCH(Records, reported);
        QFETCH(QList<bool>, height);
        QFETCH(QList<bool>, radius);
        QFETCH(int, maxHeight);
        QFETCH(int, maxRadius);
        LimitsRig rig;
        // The value cache outlives the rig: only the form shows "before any value", so no tick shows older values.
        if (!reported.empty()) {
            // Storing alone is not relied on here; the tick is what these rows expect to bring the
            // stored values into the widgets.
            rig.store(reported);
            rig.page().tickPage();
        }
        const auto on = [&](const char* name) { return widget<QRadioButton>(rig, name)->isChecked(); };
        const auto enabled = [&](const char* name) { return widget<QWidget>(rig, name)->isEnabled(); };
        QCOMPARE((QList<bool>{on("rB_FlyLimit_ON"), on("rB_FlyLimit_OFF"), enabled("heightValue")}), height);
        // The label follows the box's enabled state, but it is only compared once values have come
        // in.
        if (!reported.empty())
            QCOMPARE(enabled("label_height"), height[2]);
        QCOMPARE((QList<bool>{on("rB_FlyLimitD_ON"), on("rB_FlyLimitD_OFF"), enabled("radiusValue"),
                              widget<QCheckBox>(rig, "checkBox_AutoLanding")->isChecked()}),
                 radius);
        if (!reported.empty())
            QCOMPARE(enabled("label_radius"), radius[2]);
        // The landing box is enabled exactly when the radius box is, in every row including the
        // empty one.
        QCOMPARE(enabled("checkBox_AutoLanding"), radius[2]);
        QCOMPARE(widget<ZudSpinBox>(rig, "heightValue")->value(), maxHeight);
        QCOMPARE(widget<ZudSpinBox>(rig, "radiusValue")->value(), maxRadius);
    }

    // A maximum typed past its range, keystroke by keystroke, stays as typed and is never written: not by Enter, not
    // with its switch; the box stays marked, with the range in its tip. Corrected, Enter writes the group.
    void aMaximumOutsideTheRangeIsNeverWritten()
    {
        LimitsRig rig;
        rig.store({{kHeightOn, 1}, {kHeight, 120}, {kRadiusOn, 1}, {kRadius, 80}, {kLanding, 1}});
        rig.takeQueued();
        auto* box = widget<ZudSpinBox>(rig, "heightValue");
        // Selecting all first makes the typed digits replace the shown 120.
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("600"));
        QTest::keyClick(box, Qt::Key_Enter);
        // Enter with an out-of-range value queues nothing at all, not even the switch.
        QVERIFY(rig.takeQueued().empty());
        // The box neither clamps nor reverts the text: it still reads 600.
        QCOMPARE(box->cleanText(), QStringLiteral("600"));
        QCOMPARE(box->toolTip(), QStringLiteral("Allowed: 30 - 500"));
        rig.page().tickPage();
        // Text 97 is the style the tick test below uses for a box that differs from the
        // controller.
        QCOMPARE(box->styleSheet(), rig.resources.text(97));
        QVERIFY(!widget<QLabel>(rig, "label_tip")->isHidden());

        act(rig, "click rB_FlyLimit_ON");
        // The switch is written alone, because the out-of-range height is left out of its group.
        QCOMPARE(rig.takeQueued(), (std::vector<Frame>{write({{kHeightOn, 1}})}));

        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("450"));
        QTest::keyClick(box, Qt::Key_Enter);
        // Once corrected to 450, Enter writes the group in its usual order.
        QCOMPARE(rig.takeQueued(), (std::vector<Frame>{write({{kHeightOn, 1}}), write({{kHeight, 450}})}));
    }

    void aRadiusSwitchWritesTheDisabledLandingAsItIs()
    {
        LimitsRig rig;
        rig.store({{kRadiusOn, 0}, {kRadius, 90}, {kLanding, 1}});
        // With the radius off, the landing check box is disabled, yet its stored 1 is still
        // written with the group.
        QVERIFY(!widget<QCheckBox>(rig, "checkBox_AutoLanding")->isEnabled());
        rig.takeQueued();
        act(rig, "click rB_FlyLimitD_ON");
        QCOMPARE(rig.takeQueued(),
                 (std::vector<Frame>{write({{kRadiusOn, 1}}), write({{kRadius, 90}}), write({{kLanding, 1}})}));
    }

    // Each tick marks both boxes against the controller's values; the tip shows while either differs.
    void eachTickMarksTheBoxesAndShowsTheTip_data()
    {
        QTest::addColumn<int>("shownHeight");
        QTest::addColumn<int>("shownRadius");
        QTest::addColumn<bool>("tip");
        // The stored maximums are 100 and 60, so these are the shown values that agree.
        QTest::newRow("both agree") << 100 << 60 << false;
        QTest::newRow("height differs") << 101 << 60 << true;
        QTest::newRow("radius differs") << 100 << 59 << true;
        QTest::newRow("both differ") << 30 << 500 << true;
    }
    void eachTickMarksTheBoxesAndShowsTheTip()
    {
        QFETCH(int, shownHeight);
        QFETCH(int, shownRadius);
        QFETCH(bool, tip);
        LimitsRig rig;
        rig.store({{kHeightOn, 1}, {kRadiusOn, 1}, {kHeight, 100}, {kRadius, 60}});
        auto* height = widget<ZudSpinBox>(rig, "heightValue");
        auto* radius = widget<ZudSpinBox>(rig, "radiusValue");
        // The box values are set directly, so they differ from the stored ones without anything
        // being written.
        height->setValue(shownHeight);
        radius->setValue(shownRadius);
        rig.page().tickPage();
        // Texts 97 and 98 are the styles for a differing box and an agreeing one.
        const QString red = rig.resources.text(97);
        const QString black = rig.resources.text(98);
        QCOMPARE(height->styleSheet(), shownHeight == 100 ? black : red);
        QCOMPARE(radius->styleSheet(), shownRadius == 60 ? black : red);
        auto* label = widget<QLabel>(rig, "label_tip");
        QCOMPARE(!label->isHidden(), tip);
        // The tip's text is text 161 whether or not it is shown.
        QCOMPARE(label->text(), rig.resources.text(161));

        // Back in agreement, the next tick clears both and hides the tip.
        height->setValue(100);
        radius->setValue(60);
        rig.page().tickPage();
        QCOMPARE(height->styleSheet(), black);
        QCOMPARE(radius->styleSheet(), black);
        QVERIFY(label->isHidden());
    }

    // The two limits side by side: their switches and their maximum boxes stand on the same lines.
    void theTwoLimitsLineUp()
    {
        LimitsRig rig;
        QWidget* window = rig.page().window();
        // The window must be shown and exposed before the layout gives the widgets their final
        // positions.
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const auto top = [&rig](const char* name) {
            QWidget* w = widget<QWidget>(rig, name);
            // Each widget's top is mapped into page coordinates, so widgets under different
            // parents can be compared.
            return w->mapTo(&rig.page(), QPoint(0, 0)).y();
        };
        QCOMPARE(top("rB_FlyLimit_ON"), top("rB_FlyLimitD_ON"));
        QCOMPARE(top("heightValue"), top("radiusValue"));
        QCOMPARE(top("label_height"), top("label_radius"));
    }
};

// The moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestFlyLimit)
#include "test_fly_limit.moc"
