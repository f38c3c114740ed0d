#include "ui/resources_table.h"
#include "widgets/image_button.h"
#include "widgets/page_button.h"

#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

namespace {

void enter(QWidget* widget)
{
    QEnterEvent event(QPointF(2, 2), QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)));
    QApplication::sendEvent(widget, &event);
}

void leave(QWidget* widget)
{
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(widget, &event);
}

// The background image a widget shows now (its palette brush), as an image to compare.
QImage backgroundOf(const QWidget* widget)
{
    return widget->palette().brush(widget->backgroundRole()).texture().toImage();
}

QLabel* labelOf(const qPageButton& button)
{
    return button.findChild<QLabel*>();
}

} // namespace

class TestButtons : public QObject
{
    Q_OBJECT

    qResources* resources = nullptr;
    const QString normal = QStringLiteral(":/Utility/res/minimize_normal.png");
    const QString hover = QStringLiteral(":/Utility/res/minimize_hover.png");
    const QString pressed = QStringLiteral(":/Utility/res/exit_hover.png");

private slots:
    void initTestCase()
    {
        resources = new qResources(qApp);
        resources->loadResources();
    }

    void cleanup()
    {
        navigationEnabled = true;
        setNavigatorDisabledNotifier({});
    }

    // The image button swaps normal, hover and pressed pictures, and keeps its picture while it has the focus.
    void imageButtonLooks()
    {
        qImageButton button;
        QVERIFY(button.setPixmaps(normal, hover, pressed));
        QCOMPARE(button.size(), QSize(24, 24));
        const QImage normalImage(normal), hoverImage(hover), pressedImage(pressed);
        const auto shows = [&](const QImage& image) {
            return button.icon().pixmap(QSize(24, 24)).toImage().convertToFormat(image.format()) == image;
        };
        QVERIFY(shows(normalImage));
        enter(&button);
        QVERIFY(shows(hoverImage));
        QTest::mousePress(&button, Qt::LeftButton);
        QVERIFY(shows(pressedImage));
        QTest::mouseRelease(&button, Qt::LeftButton);
        QVERIFY(shows(hoverImage));
        leave(&button);
        QVERIFY(shows(normalImage));

        // A press inside and a release outside: no click, and the normal picture once the mouse has left.
        QSignalSpy clicked(&button, &QPushButton::clicked);
        enter(&button);
        QTest::mousePress(&button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        leave(&button);
        QTest::mouseRelease(&button, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
        QCOMPARE(clicked.count(), 0);
        QVERIFY(shows(normalImage));

        // With the focus, or with hover swapping off, entering changes nothing.
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));
        button.activateWindow();
        button.setFocus();
        QTRY_VERIFY(button.hasFocus());
        enter(&button);
        QVERIFY(shows(normalImage));
        button.clearFocus();
        button.setHoverEnabled(false);
        enter(&button);
        QVERIFY(shows(normalImage));
    }

    void imageButtonWithMissingImage()
    {
        qImageButton button;
        QVERIFY(!button.setPixmaps(normal, QStringLiteral(":/Utility/res/scroll_up_hover.png"), pressed));
        QVERIFY(button.icon().isNull());
        QCOMPARE(button.sizeHint(), QSize(24, 24));
        qImageButton noNormal;
        QVERIFY(!noNormal.setPixmaps(QStringLiteral(":/none.png"), hover, pressed));
        QCOMPARE(noNormal.size(), QSize(0, 0));
    }

    // The page button shows its hover look under the mouse and its focused look when focused, whatever the mouse.
    void pageButtonLooks()
    {
        qPageButton button(nullptr, 3, true);
        QVERIFY(button.setup(resources->text(4), resources->triple(51), resources->triple(77), resources->triple(19)));
        QCOMPARE(button.sizeHint(), QSize(80, 70));
        QCOMPARE(button.whatsThis(), resources->text(4));
        const QImage normalBg(resources->text(77)), hoverBg(resources->text(78)), focusBg(resources->text(79));
        QVERIFY(normalBg != hoverBg && hoverBg != focusBg);
        const auto looks = [&](const QImage& background, int style) {
            return backgroundOf(&button).convertToFormat(background.format()) == background &&
                   labelOf(button)->styleSheet() == resources->text(51 + style);
        };
        QVERIFY(looks(normalBg, 0));
        enter(&button);
        QVERIFY(looks(hoverBg, 1));
        leave(&button);
        QVERIFY(looks(normalBg, 0));
        button.setFocused(true);
        QVERIFY(looks(focusBg, 2));
        enter(&button);
        QVERIFY(looks(focusBg, 2));
        leave(&button);
        QVERIFY(looks(focusBg, 2));
        button.setFocused(false);
        QVERIFY(looks(normalBg, 0));

        // A right-button press switches like a left one; the button never takes the focus.
        QSignalSpy click(&button, &qPageButton::click);
        QTest::mousePress(&button, Qt::RightButton);
        QCOMPARE(click.count(), 1);
        QCOMPARE(click.at(0).at(0).toInt(), 3);
        QCOMPARE(button.focusPolicy(), Qt::NoFocus);
    }

    // A button whose images failed to load ignores the mouse and focus changes instead of using looks it lacks.
    void pageButtonWithoutImages()
    {
        qPageButton button(nullptr, 0, false);
        QVERIFY(!button.setup(QStringLiteral("Gain"), resources->triple(54), resources->triple(142), nullptr));
        QCOMPARE(button.sizeHint(), QSize(0, 0));
        enter(&button);
        leave(&button);
        button.setFocused(true);
        QVERIFY(!button.isFocused());
        QVERIFY(labelOf(button)->text().isEmpty());
    }

    // While navigation is locked only "Tools" and "Info" switch; other presses go to the main window's notice.
    void navigationLock_data()
    {
        QTest::addColumn<int>("titleSlot");
        QTest::addColumn<bool>("clicks");
        QTest::newRow("Info") << 7 << true;
        QTest::newRow("Tools") << 6 << true;
        QTest::newRow("Basic") << 4 << false;
        QTest::newRow("View") << 3 << false;
    }

    void navigationLock()
    {
        QFETCH(int, titleSlot);
        QFETCH(bool, clicks);
        qPageButton button(nullptr, 0, false);
        QVERIFY(button.setup(resources->text(titleSlot), resources->triple(54), resources->triple(80), nullptr));
        int notices = 0;
        setNavigatorDisabledNotifier([&] { ++notices; });
        QSignalSpy click(&button, &qPageButton::click);
        navigationEnabled = false;
        QTest::mousePress(&button, Qt::LeftButton);
        QCOMPARE(click.count(), clicks ? 1 : 0);
        QCOMPARE(notices, clicks ? 0 : 1);
        navigationEnabled = true;
        QTest::mousePress(&button, Qt::LeftButton);
        QCOMPARE(click.count(), clicks ? 2 : 1);
    }

    // Buttons of width 0 never divide by zero: a strip shows at least one per screen.
    void screenCounts_data()
    {
        QTest::addColumn<int>("stripWidth");
        QTest::addColumn<int>("buttonWidth");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("perScreen");
        QTest::addColumn<int>("lastScreen");
        QTest::newRow("ten to a screen, 4 tabs") << 808 << 80 << 4 << 10 << 0;
        QTest::newRow("ten to a screen, 10 tabs") << 808 << 80 << 10 << 10 << 0;
        QTest::newRow("ten to a screen, 11 tabs") << 808 << 80 << 11 << 10 << 1;
        QTest::newRow("image failed to load") << 808 << 0 << 4 << 1 << 3;
        QTest::newRow("strip narrower than a button") << 50 << 80 << 3 << 1 << 2;
        QTest::newRow("no buttons") << 808 << 80 << 0 << 10 << 0;
    }

    void screenCounts()
    {
        QFETCH(int, stripWidth);
        QFETCH(int, buttonWidth);
        QFETCH(int, buttons);
        QFETCH(int, perScreen);
        QFETCH(int, lastScreen);
        QCOMPARE(buttonsPerScreen(stripWidth, buttonWidth), perScreen);
        QCOMPARE(lastScreenIndex(buttons, buttonsPerScreen(stripWidth, buttonWidth)), lastScreen);
        QCOMPARE(lastScreenIndex(buttons, 0), std::max(0, buttons - 1));
    }
};

QTEST_MAIN(TestButtons)
#include "test_buttons.moc"
