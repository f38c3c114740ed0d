/*
 * Tests the project's custom widgets one at a time through their public calls and simulated mouse
 * and key input. The widgets are the two-sided switch box, the skinned push button, AttiControl
 * with its picture buttons, the drop area, the settling and status sliders and the plotter. Each
 * slot builds its own widgets on the stack, so no state carries from one slot to the next.
 * Settling and delayed behaviour is awaited in real time with QTRY_* and qWait, so those slots
 * take up to several seconds.
 */
#include "widgets/atti_control.h"
#include "widgets/drop_area.h"
#include "widgets/picture_button.h"
#include "widgets/plotter.h"
#include "widgets/status_slider.h"
#include "widgets/zud_push_button.h"
#include "widgets/zud_slider.h"
#include "widgets/zud_switch_box.h"

#include <QApplication>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

class TestWidgetLibrary : public QObject
{
    Q_OBJECT

private slots:
    void switchBoxSizeAndClicks()
    {
        ZudSwitchBox box;
        box.setSize(141, 30);
        // An odd width is raised to the next even one, 141 to 142, so each side gets exactly half,
        // 71 pixels.
        QCOMPARE(box.size(), QSize(142, 30));
        QCOMPARE(box.onSide()->size(), QSize(71, 30));
        QCOMPARE(box.offSide()->size(), QSize(71, 30));
        QSignalSpy changed(&box, &ZudSwitchBox::statusChanged);
        box.setStatus(true);
        // setStatus changes the state without emitting statusChanged; only clicks emit it.
        QCOMPARE(changed.count(), 0);
        QVERIFY(box.isOn());
        QTest::mouseClick(box.onSide(), Qt::LeftButton);
        QTest::mouseClick(box.onSide(), Qt::LeftButton);
        QCOMPARE(changed.count(), 2); // the selected side again reports again
        QTest::mouseClick(box.offSide(), Qt::LeftButton);
        QCOMPARE(changed.last().at(0).toBool(), false);
        // The lit look of a side lives in its style sheet, so the check looks for the picture's
        // file name there.
        QVERIFY(box.offSide()->styleSheet().contains(QLatin1String("btn_right_on.png")));
    }

    void pushButtonSkin()
    {
        ZudPushButton button;
        QPixmap normal(10, 10), checked(10, 10);
        normal.fill(Qt::blue);
        checked.fill(Qt::green);
        button.setBgNormal(normal);
        button.setBgChecked(checked);
        button.setEnabled(false);
        // cacheKey identifies the pixmap data, so equal keys show the button holds the very
        // picture it was given.
        QCOMPARE(button.currentPicture()->cacheKey(), normal.cacheKey()); // no disabled picture: keeps normal
        button.setEnabled(true);
        button.setCheckable(true);
        button.setCheckedState(true);
        QCOMPARE(button.currentPicture()->cacheKey(), checked.cacheKey());
        button.setText(QStringLiteral("x"));
        button.toggle();
        QCOMPARE(button.text(), QStringLiteral("x")); // skinned: toggling leaves the text
        // Once the skin is cleared there is no picture, and toggling rewrites the text instead:
        // unchecked shows REV, checked shows NORM.
        button.clearSkin();
        QVERIFY(!button.currentPicture());
        QVERIFY(button.isChecked());
        button.toggle();
        QCOMPARE(button.text(), QStringLiteral("REV"));
        button.toggle();
        QCOMPARE(button.text(), QStringLiteral("NORM"));
    }

    void attiControlNeedsBothButtons()
    {
        AttiControl control;
        // Before setButtons is called the event has no effect, and the choice stays 0.
        control.receiveLeftEvent();
        control.showChoice();
        QCOMPARE(control.choiceValue(), 0);
        PictureButton left, right;
        QPixmap lit(4, 4), grey(4, 4);
        lit.fill(Qt::yellow);
        grey.fill(Qt::gray);
        control.setLeftHighlight(lit);
        control.setRightGray(grey);
        control.setButtons(&left, &right);
        // With both buttons set, a left event selects choice 1, puts the highlight on the left
        // button and the grey picture on the right.
        control.receiveLeftEvent();
        QCOMPARE(control.choiceValue(), 1);
        QCOMPARE(left.background().cacheKey(), lit.cacheKey());
        QCOMPARE(right.background().cacheKey(), grey.cacheKey());
        control.showChoiceLocked();
        QVERIFY(!left.isEnabled() && !right.isEnabled());
    }

    // Dropped local files keep the leading "/" of their path; at most 32 are listed.
    void dropAreaPaths()
    {
        // Probe only makes the protected dropEvent callable, so the test can pass it a built event
        // without a real drag.
        struct Probe : DropArea
        {
            using DropArea::dropEvent;
        } area;
        QSignalSpy dropped(&area, &DropArea::dropFile);
        QMimeData one;
        one.setUrls({QUrl::fromLocalFile(QStringLiteral("/home/pilot/fw/t6.hex"))});
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &one, Qt::LeftButton, Qt::NoModifier);
        area.dropEvent(&drop);
        QCOMPARE(dropped.count(), 1);
        // Each listed path ends in a newline, so one dropped file gives its path plus one trailing
        // newline.
        QCOMPARE(dropped.at(0).at(0).toString(), QStringLiteral("/home/pilot/fw/t6.hex\n"));

        QList<QUrl> many;
        for (int i = 0; i < 40; ++i)
            many.append(QUrl::fromLocalFile(QStringLiteral("/tmp/f%1.hex").arg(i)));
        const QString text = droppedPathsText(many);
        // Of 40 paths only the first 32 are kept, f0 through f31, each ending in a newline.
        QCOMPARE(text.count(QLatin1Char('\n')), 32);
        QVERIFY(text.startsWith(QLatin1String("/tmp/f0.hex\n")));
        QVERIFY(text.endsWith(QLatin1String("/tmp/f31.hex\n")));
    }

    void settlingSlider()
    {
        ZudSlider a, b;
        a.setRange(0, 100);
        b.setRange(0, 100);
        QSignalSpy settled(&a, &ZudSlider::value_stopChange);
        a.setValue(10); // the first change after construction is skipped
        QVERIFY(!a.isSettling());
        // The second change starts settling, and value_stopChange then fires once when the settle
        // period ends.
        a.setValue(20);
        QVERIFY(a.isSettling());
        QTRY_COMPARE(settled.count(), 1);
        // Changed and changed back within one tick: nothing to report.
        a.setValue(30);
        // Moving 20 to 30 and back to 20 before the next tick leaves the value where it last
        // settled, so no second signal arrives within 400 ms.
        a.setValue(20);
        QTest::qWait(400);
        QCOMPARE(settled.count(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(!a.isSettling(), 4000); // quiet after six ticks
    }

    void settlingSliderZeroLine()
    {
        ZudSlider slider;
        slider.setOrientation(Qt::Vertical);
        slider.setRange(-1000, 1000);
        slider.resize(30, 200);
        QImage image(slider.size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        slider.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        // On a 200 pixel high slider with the symmetric range -1000 to 1000, row 100 is the zero
        // value. The slider draws a red line there, and pixel (2, 100) lies on it.
        const QRgb c = image.pixel(2, 100);
        QVERIFY(qRed(c) > 200 && qGreen(c) < 60);
        // A range that is empty has no zero line and divides by nothing.
        slider.setRange(-5, -5);
        slider.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    }

    void statusSliderSegments()
    {
        qStatusSlider slider;
        // A segment must be non-empty and must start where the previous one ended. So 0..0 and
        // 10..5 fail, 150..200 fails after 0..100, and 100..200 is accepted.
        QVERIFY(!slider.addSegment(0, 0, QString(), false));
        QVERIFY(!slider.addSegment(10, 5, QString(), false));
        QVERIFY(slider.addSegment(0, 100, QStringLiteral("low"), false));
        QVERIFY(!slider.addSegment(150, 200, QString(), false));
        QVERIFY(slider.addSegment(100, 200, QStringLiteral("high"), true));
        // The slider's range grows to cover the accepted segments, 0 to 200.
        QCOMPARE(slider.minimum(), 0);
        QCOMPARE(slider.maximum(), 200);
        // Segments include their start and exclude their end: 100 belongs to segment 1, and 200,
        // the end of the last segment, belongs to none.
        QCOMPARE(slider.segmentOf(100), 1);
        QCOMPARE(slider.segmentOf(200), -1);
        // The segment holding the status turns red and the others turn grey (100, 100, 100). A
        // segment added with the flag set shows pale grey (168) even while it holds the status.
        slider.updateStatus(50);
        QCOMPARE(slider.segmentColor(0), QColor(255, 0, 0));
        slider.updateStatus(150);
        QCOMPARE(slider.segmentColor(1), QColor(168, 168, 168)); // flagged stays pale
        QCOMPARE(slider.segmentColor(0), QColor(100, 100, 100));
        // A click near the left end leaves the value at the last status, 150.
        QTest::mouseClick(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
        QCOMPARE(slider.value(), 150);
    }

    // A zero tick count or a zero span never divides by zero: the chart still draws, a degenerate axis stays.
    void plotterDegenerateBounds()
    {
        Plotter plotter;
        plotter.resize(400, 300);
        PlotBounds flat;
        flat.xTicks = 0;
        flat.yTicks = 0;
        flat.yMin = flat.yMax = 5;
        // Zero tick counts and yMin equal to yMax must still produce an image.
        plotter.setBounds(flat);
        plotter.setCurve(0, {QPointF(0, 5), QPointF(10, 5)});
        QVERIFY(!plotter.image().isNull());
        PlotBounds snapped = flat;
        // Snapping keeps the flat y range at 5..5 and brings xTicks from 0 back to 5.
        snapped.snapToTicks();
        QCOMPARE(snapped.yMin, 5.0);
        QCOMPARE(snapped.yMax, 5.0);
        QCOMPARE(snapped.xTicks, 5);
        // shift(1, 1) moves xMin to 2.0, but a zero y span moves by nothing, so yMin stays 5.
        snapped.shift(1, 1);
        QCOMPARE(snapped.xMin, 2.0);
        QCOMPARE(snapped.yMin, 5.0);
        QTest::keyClick(&plotter, Qt::Key_Up);
        QTest::keyClick(&plotter, Qt::Key_Left);
    }

    void plotterZoomHistory()
    {
        Plotter plotter;
        plotter.resize(400, 300);
        PlotBounds b;
        b.xMax = 100;
        b.yMax = 100;
        plotter.setBounds(b);
        // Zooming in and straight back out leaves only the base level stored.
        plotter.zoomIn();
        plotter.zoomOut();
        QCOMPARE(plotter.zoomLevels(), 1);
        // A drag of less than 4 pixels changes nothing.
        QTest::mousePress(&plotter, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
        // The drag is only 2 pixels wide, though 40 tall, so no rectangle is taken.
        QTest::mouseRelease(&plotter, Qt::LeftButton, Qt::NoModifier, QPoint(102, 140));
        QCOMPARE(plotter.zoomLevels(), 1);
        // A 100 by 50 pixel drag pushes a second level and makes it current at index 1. That level
        // shows a narrower x range with at least 4 ticks.
        QTest::mousePress(&plotter, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
        QTest::mouseMove(&plotter, QPoint(200, 150));
        QTest::mouseRelease(&plotter, Qt::LeftButton, Qt::NoModifier, QPoint(200, 150));
        QCOMPARE(plotter.zoomLevels(), 2);
        QCOMPARE(plotter.zoomLevel(), 1);
        QVERIFY(plotter.shownBounds().xSpan() < 100);
        QVERIFY(plotter.shownBounds().xTicks >= 4);
        // After zooming out, a new drag first drops the level above the current one and then
        // pushes its own, so the count stays at 2.
        plotter.zoomOut();
        QTest::mousePress(&plotter, Qt::LeftButton, Qt::NoModifier, QPoint(60, 60));
        QTest::mouseRelease(&plotter, Qt::LeftButton, Qt::NoModifier, QPoint(120, 120));
        QCOMPARE(plotter.zoomLevels(), 2); // the level above was discarded
        // Paused: new ranges are ignored, curves still update.
        plotter.onPauseClicked();
        plotter.setBounds(PlotBounds());
        QCOMPARE(plotter.zoomLevels(), 2);
        // Unpaused again, setBounds resets the history to the single base level.
        plotter.onPauseClicked();
        plotter.setBounds(PlotBounds());
        QCOMPARE(plotter.zoomLevels(), 1);
    }
};

QTEST_MAIN(TestWidgetLibrary)
#include "test_widget_library.moc"
