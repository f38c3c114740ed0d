#include "widgets/zud_spin_box.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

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
        QTRY_VERIFY(box.acceptsEnter());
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
        QTRY_VERIFY(box.acceptsEnter()); // still held past the lock: no second commit
        for (int i = 0; i < 3; ++i) {
            QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
            QApplication::sendEvent(&box, &repeat);
        }
        QCOMPARE(edited.count(), 1);
    }

    template <class Box>
    void refusedText(const QLocale& locale, int lowest, int highest, const QString& typed, const QString& tip,
                     const QString& corrected)
    {
        Box box;
        box.setLocale(locale);
        box.setRange(lowest, highest);
        box.setSuffix(QStringLiteral(" m"));
        box.setValue(highest);
        box.setToolTip(QStringLiteral("own tip"));
        showFocused(box);
        QSignalSpy edited(&box, &Box::edited);
        box.selectAll();
        QTest::keyClicks(&box, typed);
        QCOMPARE(box.cleanText(), typed);
        QVERIFY(box.refusesText());

        QTest::keyClick(&box, Qt::Key_Return);
        QCOMPARE(edited.count(), 0);
        QCOMPARE(box.cleanText(), typed);
        QCOMPARE(box.toolTip(), tip);
        QVERIFY(box.hasFocus());
        box.clearFocus();
        QCOMPARE(box.cleanText(), typed);
        QCOMPARE(box.toolTip(), tip);
        // Shown again (a page or tab switched back to), the base put the last number the typing passed through back.
        box.hide();
        box.show();
        QCOMPARE(box.cleanText(), typed);
        QVERIFY(box.refusesText());

        box.setFocus();
        box.selectAll();
        QTest::keyClicks(&box, corrected);
        QCOMPARE(box.toolTip(), QStringLiteral("own tip"));
        QTest::keyClick(&box, Qt::Key_Return);
        QCOMPARE(edited.count(), 1);
        QCOMPARE(double(box.value()), locale.toDouble(corrected));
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

    // A text that is not exactly one number of the range is kept as typed, keystroke for keystroke: a number outside
    // the range, a group separator (the base read "2,5" as 25), a decimal mark in a box of whole numbers or more
    // decimals than the box shows, a second number, a stray letter. Enter commits nothing and shows the range in the
    // tip, leaving the box or showing it again keeps the text; typed back into the range, the box's own tip returns
    // and Enter commits that number. The decimal mark is the locale's.
    void refusedTextsAreKeptAndNeverCommitted_data()
    {
        QTest::addColumn<bool>("decimal");
        QTest::addColumn<bool>("german");
        QTest::addColumn<int>("lowest");
        QTest::addColumn<int>("highest");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("tip");
        QTest::addColumn<QString>("corrected");
        const auto row = [](const char* name, bool decimal, bool german, int lowest, int highest, const char* typed,
                            const char* tip, const char* corrected) {
            QTest::newRow(name) << decimal << german << lowest << highest << QString(typed) << QString(tip)
                                << QString(corrected);
        };
        row("past the top by a digit", false, false, 20, 500, "600", "Allowed: 20 - 500", "450");
        row("a percentage past the top", false, false, -100, 100, "150", "Allowed: -100 - 100", "15");
        row("below the bottom", false, false, 10, 500, "5", "Allowed: 10 - 500", "50");
        row("decimal past the top", true, false, 0, 50, "60.5", "Allowed: 0.00 - 50.00", "6.5");
        row("a group separator, wide range", false, false, -14000, 14000, "2,5", "Allowed: -14000 - 14000", "25");
        row("a negative with a group separator", false, false, -14000, 14000, "-2,5", "Allowed: -14000 - 14000", "-25");
        row("a decimal mark in whole numbers", false, false, 0, 500, "2.5", "Allowed: 0 - 500", "2");
        row("a stray letter", false, false, 0, 500, "12a", "Allowed: 0 - 500", "12");
        row("a second number", false, false, 0, 500, "1-2", "Allowed: 0 - 500", "12");
        row("decimal, a group separator", true, false, 0, 50, "2,2", "Allowed: 0.00 - 50.00", "2.2");
        row("decimal, a group separator, wide range", true, false, -32768, 32767, "2,5",
            "Allowed: -32768.00 - 32767.00", "2.5");
        row("decimal, two decimal marks", true, false, 0, 50, "1.2.3", "Allowed: 0.00 - 50.00", "1.23");
        row("decimal, more decimals than shown", true, false, 0, 50, "2.555", "Allowed: 0.00 - 50.00", "2.55");
        row("decimal, an exponent", true, false, 0, 50, "1e1", "Allowed: 0.00 - 50.00", "10");
        row("German, a point in whole numbers", false, true, -14000, 14000, "2.5", "Allowed: -14000 - 14000", "25");
        row("German decimal, a point", true, true, 0, 50, "2.5", "Allowed: 0,00 - 50,00", "2,5");
        row("German decimal, a point, wide range", true, true, -32768, 32767, "2.5", "Allowed: -32768,00 - 32767,00",
            "2,5");
    }
    void refusedTextsAreKeptAndNeverCommitted()
    {
        QFETCH(bool, decimal);
        QFETCH(bool, german);
        QFETCH(int, lowest);
        QFETCH(int, highest);
        QFETCH(QString, typed);
        QFETCH(QString, tip);
        QFETCH(QString, corrected);
        const QLocale locale = german ? QLocale(QLocale::German, QLocale::Germany) : QLocale::c();
        if (decimal)
            refusedText<ZudDoubleSpinBox>(locale, lowest, highest, typed, tip, corrected);
        else
            refusedText<ZudSpinBox>(locale, lowest, highest, typed, tip, corrected);
    }

    // "-0" is 0: the text is taken and Enter commits 0, where the base refused it in a range from 0 and committed the
    // number the box held before.
    void minusZeroIsZero_data()
    {
        QTest::addColumn<bool>("decimal");
        QTest::addColumn<bool>("german");
        QTest::addColumn<QString>("typed");
        QTest::newRow("whole number") << false << false << "-0";
        QTest::newRow("whole number, two zeros") << false << false << "-00";
        QTest::newRow("decimal") << true << false << "-0";
        QTest::newRow("decimal with its decimals") << true << false << "-0.00";
        QTest::newRow("German decimal") << true << true << "-0,0";
    }
    void minusZeroIsZero()
    {
        QFETCH(bool, decimal);
        QFETCH(bool, german);
        QFETCH(QString, typed);
        const QLocale locale = german ? QLocale(QLocale::German, QLocale::Germany) : QLocale::c();
        ZudSpinBox whole;
        ZudDoubleSpinBox fraction;
        QAbstractSpinBox* box = decimal ? static_cast<QAbstractSpinBox*>(&fraction) : &whole;
        box->setLocale(locale);
        whole.setRange(0, 500);
        whole.setValue(150);
        fraction.setRange(0, 50);
        fraction.setValue(12.5);
        showFocused(*box);
        QSignalSpy wholeEdited(&whole, &ZudSpinBox::edited);
        QSignalSpy fractionEdited(&fraction, &ZudDoubleSpinBox::edited);
        box->selectAll();
        QTest::keyClicks(box, typed);
        QVERIFY(!refusesText(box));
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(wholeEdited.count() + fractionEdited.count(), 1);
        const double value = decimal ? fraction.value() : whole.value();
        QCOMPARE(value, 0.0);
        QVERIFY(!std::signbit(value));
    }

    // A refused text holds no number to step from: a step by key, wheel or arrow button changes nothing and shows the
    // range, where the base stepped from the last number the typing passed through ("3276" of "32768", 12 of "12,5"),
    // which Enter then committed.
    void aStepFromARefusedTextStepsNothing_data()
    {
        QTest::addColumn<bool>("decimal");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("step");
        for (const char* step : {"Up", "Page Down", "wheel", "arrow button"}) {
            QTest::addRow("past the top, %s", step) << false << "32768" << step;
            QTest::addRow("a group separator, %s", step) << true << "12,5" << step;
        }
    }
    void aStepFromARefusedTextStepsNothing()
    {
        QFETCH(bool, decimal);
        QFETCH(QString, typed);
        QFETCH(QString, step);
        ZudSpinBox whole;
        ZudDoubleSpinBox fraction;
        QAbstractSpinBox* box = decimal ? static_cast<QAbstractSpinBox*>(&fraction) : &whole;
        whole.setRange(-32768, 32767);
        fraction.setDecimals(1);
        fraction.setRange(0, 50);
        box->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
        box->resize(120, 30);
        showFocused(*box);
        QSignalSpy wholeEdited(&whole, &ZudSpinBox::edited);
        QSignalSpy fractionEdited(&fraction, &ZudDoubleSpinBox::edited);
        box->selectAll();
        QTest::keyClicks(box, typed);
        QTest::keyClick(box, Qt::Key_Return);
        QVERIFY(refusesText(box));

        if (step == "Up") {
            QTest::keyClick(box, Qt::Key_Up);
        } else if (step == "Page Down") {
            QTest::keyClick(box, Qt::Key_PageDown);
        } else if (step == "wheel") {
            QWheelEvent wheel(QPointF(5, 5), box->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(box, &wheel);
        } else {
            const QPoint up(box->width() - 5, 5);
            QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, up);
        }
        QCOMPARE(box->text(), typed);
        QVERIFY(refusesText(box));
        QVERIFY2(box->toolTip().startsWith(QStringLiteral("Allowed: ")), qPrintable(box->toolTip()));
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(wholeEdited.count() + fractionEdited.count(), 0);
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
        QTest::qWait(800); // held: a press steps once, it does not repeat
        QTest::mouseRelease(&box, Qt::LeftButton, Qt::NoModifier, up);
        QCOMPARE(box.value(), 51);
    }
};

QTEST_MAIN(TestSpinBoxes)
#include "test_spin_boxes.moc"
