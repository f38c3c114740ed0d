// The slide the navigator and the page tabs share: which buttons leave and which come, and from where to where.
#include "widgets/page_button.h"
#include "widgets/page_strip_slide.h"

#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QTest>

namespace {

// Seven buttons at three per screen give screens {0, 1, 2}, {3, 4, 5} and {6}.
constexpr int kPerScreen = 3;
// Button size 80 by 70, so the slot of button i starts at x = (i % 3) * 80, for example x = 80 for
// button 4.
const QSize kButton(80, 70);
const QSize kArea(400, 90);
// No slide ever produces this geometry, so a button still holding it at the end was not moved.
const QRect kUntouched(-5, -5, 1, 1);

} // namespace

class TestPageStripSlide : public QObject
{
    Q_OBJECT

private slots:
    void aSlideSwapsOneScreenForItsNeighbour_data()
    {
        QTest::addColumn<int>("screen");
        QTest::addColumn<bool>("next");
        QTest::addColumn<QList<int>>("leaving");
        QTest::addColumn<QList<int>>("coming");
        // Seven buttons, three a screen: screens {0, 1, 2}, {3, 4, 5}, {6}.
        QTest::newRow("to the next screen") << 0 << true << QList<int>{0, 1, 2} << QList<int>{3, 4, 5};
        QTest::newRow("into the last, partial screen") << 1 << true << QList<int>{3, 4, 5} << QList<int>{6};
        QTest::newRow("back from the last screen") << 2 << false << QList<int>{6} << QList<int>{3, 4, 5};
        // There is no screen before the first, so only the leaving buttons are animated.
        QTest::newRow("back from the first screen") << 0 << false << QList<int>{0, 1, 2} << QList<int>{};
    }
    void aSlideSwapsOneScreenForItsNeighbour()
    {
        QFETCH(int, screen);
        QFETCH(bool, next);
        QFETCH(QList<int>, leaving);
        QFETCH(QList<int>, coming);
        QWidget strip;
        QList<qPageButton*> buttons;
        for (int i = 0; i < 7; ++i) {
            // Each button starts at the untouched geometry so that any move by the slide shows in
            // its final geometry.
            buttons << new qPageButton(&strip, i, false);
            buttons.last()->setGeometry(kUntouched);
        }
        QParallelAnimationGroup group;
        pagestrip::slideScreens(group, buttons, kPerScreen, kButton, kArea, screen,
                                next ? pagestrip::Toward::Next : pagestrip::Toward::Previous);
        QCOMPARE(group.state(), QAbstractAnimation::Running);
        // One animation per moving button; into the partial screen that is three leaving plus one
        // coming, four in all.
        QCOMPARE(group.animationCount(), leaving.size() + coming.size());
        // All the animations run in parallel, so the group lasts exactly one slide.
        QCOMPARE(group.duration(), pagestrip::kSlideMs);

        // Toward the next screen the buttons pass below the left edge, toward the previous one right of the top.
        const QRect off = next ? QRect(-80, 80, 80, 70) : QRect(240, -70, 80, 70);
        const auto slot = [](int index) { return QRect((index % kPerScreen) * 80, 0, 80, 70); };
        // At time 0 every animation is at its start value: leaving buttons in their slots, coming
        // ones off the strip.
        group.setCurrentTime(0);
        for (int i : leaving)
            QCOMPARE(buttons[i]->geometry(), slot(i));
        for (int i : coming)
            QCOMPARE(buttons[i]->geometry(), off);
        // Jumping to the full duration ends the group, which then stops.
        group.setCurrentTime(group.duration());
        QCOMPARE(group.state(), QAbstractAnimation::Stopped);
        for (int i = 0; i < buttons.size(); ++i) {
            // Leaving buttons end off the strip, coming ones end in their slots, and every other
            // button keeps the untouched geometry.
            const QRect expected = leaving.contains(i) ? off : coming.contains(i) ? slot(i) : kUntouched;
            QCOMPARE(buttons[i]->geometry(), expected);
        }
    }
};

QTEST_MAIN(TestPageStripSlide)
#include "test_page_strip_slide.moc"
