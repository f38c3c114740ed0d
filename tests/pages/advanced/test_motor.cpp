// The motor idle speed page in the advanced container: its binding table, the frames a click and the page's life
// queue, and the marker that follows the reported level.
#include "pages/advanced/motor.h"
#include "tests/kit/binding_contract.h"
#include "tests/kit/page_rig.h"
#include "widgets/page_bindings.h"

#include <QRadioButton>
#include <QTest>

using namespace testkit;

namespace {

const char* const kIdleLevel = "g_config.engine.idle_level_0";
// The level doubles as the index: level 0 is radioButtonL at the left, level 4 radioButtonH at the
// right.
const char* const kLevelRadios[] = {"radioButtonL", "radioButtonLR", "radioButtonR", "radioButtonHR", "radioButtonH"};

QRadioButton* levelRadio(qMotor& page, int level)
{
    return page.findChild<QRadioButton*>(QLatin1String(kLevelRadios[level]));
}

// The level whose radio is checked, -1 for none.
int checkedLevel(qMotor& page)
{
    // Returns the first checked radio in level order.
    for (int level = 0; level < 5; ++level) {
        if (levelRadio(page, level)->isChecked())
            return level;
    }
    return -1;
}

} // namespace

class TestMotor : public QObject
{
    Q_OBJECT

private slots:
    void keepsTheBindingContract()
    {
        PageRig<qMotor> rig;
        checkBindingContract({rig.page().bindings(),
                              [&rig] { rig.enter(); },
                              [&rig] { rig.leave(); },
                              [&rig] { rig.page().tickPage(); },
                              {}},
                             rig);
    }

    void userActionsQueueTheirFrames_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<std::vector<Frame>>("expected");
        QTest::newRow("enter reads the level, streams nothing") << "enter" << std::vector<Frame>{read({kIdleLevel})};
        QTest::newRow("leave sends nothing") << "leave" << std::vector<Frame>{};
        // Each radio writes its own level as the value, from 0 to 4.
        for (int level = 0; level < 5; ++level)
            QTest::addRow("click level %d", level)
                << QStringLiteral("click %1").arg(level) << std::vector<Frame>{write({{kIdleLevel, level}})};
        // The level already marked is written again rather than skipped.
        QTest::newRow("click the level already marked writes it again")
            << "click 2" << std::vector<Frame>{write({{kIdleLevel, 2}})};
    }
    void userActionsQueueTheirFrames()
    {
        QFETCH(QString, action);
        QFETCH(std::vector<Frame>, expected);
        PageRig<qMotor> rig;
        qMotor& page = rig.page();
        // Every row starts entered, with level 2 marked and an empty queue, so only the action's
        // frames are compared.
        rig.store({{kIdleLevel, 2}});
        QCOMPARE(checkedLevel(page), 2);
        rig.leave();
        rig.enter();
        rig.takeQueued();
        if (action == "enter") {
            rig.leave();
            rig.takeQueued();
            rig.enter();
        } else if (action == "leave") {
            rig.leave();
        } else {
            // A real mouse click, so the radio's own click handling runs before the page sees it.
            QTest::mouseClick(levelRadio(page, action.section(' ', 1).toInt()), Qt::LeftButton);
        }
        const std::vector<Frame> queued = rig.takeQueued();
        QVERIFY2(queued == expected, qPrintable(describe(queued)));
    }

    void theResetNamesOnlyTheIdleLevel()
    {
        PageRig<qMotor> rig;
        rig.takeQueued();
        // The reset queues one frame with command 0xA206 whose only record names the idle level.
        rig.page().onReset();
        const std::vector<Frame> queued = rig.takeQueued();
        QCOMPARE(queued.size(), std::size_t(1));
        QCOMPARE(queued[0].command, std::uint16_t(0xA206));
        QCOMPARE(queued[0].records.size(), std::size_t(1));
        QCOMPARE(queued[0].records[0].first, std::string(kIdleLevel));
    }

    // The marker follows the reported level; a level the scale does not have leaves it where it was.
    void reportedLevelsMoveTheMarker_data()
    {
        QTest::addColumn<int>("reported");
        QTest::addColumn<int>("marked");
        QTest::newRow("0: left end, LOW") << 0 << 0;
        QTest::newRow("1") << 1 << 1;
        QTest::newRow("2: the middle, RECOMMENDED") << 2 << 2;
        QTest::newRow("3") << 3 << 3;
        QTest::newRow("4: right end, HIGH") << 4 << 4;
        // 5 and 255 leave the marker on 1, the level stored just before.
        QTest::newRow("5 is no level") << 5 << 1;
        QTest::newRow("255 is no level") << 255 << 1;
    }
    void reportedLevelsMoveTheMarker()
    {
        QFETCH(int, reported);
        QFETCH(int, marked);
        PageRig<qMotor> rig;
        qMotor& page = rig.page();
        // A new page marks no level until a report arrives.
        QCOMPARE(checkedLevel(page), -1);
        rig.store({{kIdleLevel, 1}});
        rig.takeQueued();
        rig.store({{kIdleLevel, reported}});
        QCOMPARE(checkedLevel(page), marked);
        QVERIFY(rig.takeQueued().empty()); // a report is never written back
    }

    // A click marks the new level at once; the controller's echo of another level moves the marker there.
    void aClickShowsAtOnceAndTheEchoDecides()
    {
        PageRig<qMotor> rig;
        qMotor& page = rig.page();
        rig.store({{kIdleLevel, 2}});
        QTest::mouseClick(levelRadio(page, 4), Qt::LeftButton);
        QCOMPARE(checkedLevel(page), 4);
        // Once the rig has answered the queued frames the marker stays on 4; only a later report
        // of level 3 moves it.
        rig.answerAll();
        QCOMPARE(checkedLevel(page), 4);
        rig.store({{kIdleLevel, 3}});
        QCOMPARE(checkedLevel(page), 3);
    }

    void formAsTheContainerShowsIt()
    {
        PageRig<qMotor> rig;
        qMotor& page = rig.page();
        QCOMPARE(page.whatsThis(), QStringLiteral("Motor"));
        QCOMPARE(page.objectName(), QStringLiteral("qMotor"));
        // The container holds this page at its first slot, index 0.
        QCOMPARE(rig.container().subPage(0), static_cast<qPageTemplate*>(&page));
        const QStringList keys = {"motor_low", "motor_slower", "motor_recommand", "motor_faster", "motor_high"};
        for (int level = 0; level < 5; ++level) {
            QRadioButton* radio = levelRadio(page, level);
            QCOMPARE(radio->whatsThis(), keys[level]);
            // Each radio is 40 by 40, takes no focus, shares one style sheet, and sits to the
            // right of the previous level.
            QCOMPARE(radio->size(), QSize(40, 40));
            QCOMPARE(radio->focusPolicy(), Qt::NoFocus);
            QCOMPARE(radio->styleSheet(), rig.resources.text(176));
            if (level > 0)
                QVERIFY(radio->x() > levelRadio(page, level - 1)->x());
        }
        // Every key of the page has its tip.
        for (QWidget* w : page.findChildren<QWidget*>()) {
            // Every widget with a whatsThis key must find tip text for it in the container.
            if (!w->whatsThis().isEmpty())
                QVERIFY2(!rig.container().tipText(w->whatsThis()).isEmpty(), qPrintable(w->whatsThis()));
        }
    }
};

QTEST_MAIN(TestMotor)
#include "test_motor.moc"
