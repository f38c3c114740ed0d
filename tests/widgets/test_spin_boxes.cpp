#include "widgets/zud_spin_box.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

// Both spin boxes commit only on Return or Enter, once per 300 ms; everything else changes the shown value only.
class TestSpinBoxes : public QObject
{
    Q_OBJECT

    template <class Box>
    static void showFocused(Box& box)
    {
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        box.activateWindow();
        box.setFocus();
        QTRY_VERIFY(box.hasFocus());
    }

    template <class Box>
    void commitOnEnter(int key)
    {
        Box box;
        box.setRange(0, 500);
        showFocused(box);
        QSignalSpy edited(&box, &Box::edited);
        box.selectAll();
        QTest::keyClicks(&box, QStringLiteral("42"));
        QCOMPARE(edited.count(), 0);
        QTest::keyClick(&box, Qt::Key(key));
        QCOMPARE(edited.count(), 1);
        QCOMPARE(int(box.value()), 42);
        QVERIFY(!box.hasFocus());

        // Within 300 ms a second Enter still interprets the text but commits nothing.
        box.setFocus();
        box.selectAll();
        QTest::keyClicks(&box, QStringLiteral("43"));
        QTest::keyClick(&box, Qt::Key(key));
        QCOMPARE(edited.count(), 1);
        QCOMPARE(int(box.value()), 43);

        // After the lock, Enter commits again.
        QTest::qWait(350);
        box.setFocus();
        QTest::keyClick(&box, Qt::Key(key));
        QCOMPARE(edited.count(), 2);
    }

    template <class Box>
    void heldKeysActOnce()
    {
        Box box;
        box.setRange(0, 100);
        box.setValue(10);
        showFocused(box);
        QSignalSpy edited(&box, &Box::edited);
        // A held Up key: one press, then repeats, which are dropped.
        QTest::keyPress(&box, Qt::Key_Up);
        for (int i = 0; i < 5; ++i) {
            QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier, QString(), true);
            QApplication::sendEvent(&box, &repeat);
        }
        QCOMPARE(int(box.value()), 11);
        // A held Enter commits once.
        QTest::keyPress(&box, Qt::Key_Return);
        box.setFocus();
        for (int i = 0; i < 5; ++i) {
            QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
            QApplication::sendEvent(&box, &repeat);
        }
        QTest::qWait(350);
        for (int i = 0; i < 3; ++i) {
            QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
            QApplication::sendEvent(&box, &repeat);
        }
        QCOMPARE(edited.count(), 1);
    }

private slots:
    void commitOnEnter_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
    }

    void commitOnEnter()
    {
        QFETCH(int, key);
        commitOnEnter<ZudSpinBox>(key);
        commitOnEnter<ZudDoubleSpinBox>(key);
    }

    void heldKeysActOnce()
    {
        heldKeysActOnce<ZudSpinBox>();
        heldKeysActOnce<ZudDoubleSpinBox>();
    }

    // Steps, wheel and typing followed by a focus change write nothing; the integer box reports manual changes.
    void noCommitWithoutEnter()
    {
        ZudSpinBox box;
        box.setRange(0, 10);
        box.setValue(10);
        showFocused(box);
        QSignalSpy edited(&box, &ZudSpinBox::edited);
        QSignalSpy manual(&box, &ZudSpinBox::manualModify);
        QTest::keyClick(&box, Qt::Key_Down);
        QTest::keyClicks(&box, QStringLiteral("7"));
        QCOMPARE(manual.count(), 2);
        // The wheel at the top of the range changes nothing but still counts as a manual change.
        box.setValue(10);
        QWheelEvent wheel(QPointF(5, 5), box.mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&box, &wheel);
        QCOMPARE(box.value(), 10);
        QCOMPARE(manual.count(), 3);
        box.clearFocus();
        QCOMPARE(edited.count(), 0);
    }

    // A text the base refuses is corrected by the base: the committed value is never the raw text.
    void refusedTextCommitsCorrectedValue()
    {
        ZudSpinBox box;
        box.setRange(10, 500);
        box.setValue(120);
        showFocused(box);
        int seen = -1;
        connect(&box, &ZudSpinBox::edited, this, [&] { seen = box.value(); });
        box.selectAll();
        QTest::keyClicks(&box, QStringLiteral("5"));
        QTest::keyClick(&box, Qt::Key_Return);
        QCOMPARE(seen, 120);
    }

    // The base's repeat timer is swallowed: holding an arrow button steps once.
    void heldArrowButtonStepsOnce()
    {
        ZudSpinBox box;
        box.setRange(0, 100);
        box.setValue(50);
        box.resize(120, 30);
        showFocused(box);
        const QPoint up(box.width() - 5, 5);
        QTest::mousePress(&box, Qt::LeftButton, Qt::NoModifier, up);
        QTest::qWait(800);
        QTest::mouseRelease(&box, Qt::LeftButton, Qt::NoModifier, up);
        QCOMPARE(box.value(), 51);
    }
};

QTEST_MAIN(TestSpinBoxes)
#include "test_spin_boxes.moc"
