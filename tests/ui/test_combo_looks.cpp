// The looks the pages give their combo boxes (the switch items' plain and lit looks, the bound-value looks) and the file
// dialog's sheet, painted with the program's style and palette: painting them again and again holds no more memory, a
// bound value is legible while it can be edited, and the context menu of a value box looks as every other menu.
#include "tests/kit/event_counter.h"
#include "tests/kit/text_contrast.h"
#include "ui/app_style.h"
#include "ui/resource_slots.h"
#include "ui/resources_table.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <malloc.h>

#if defined(__SANITIZE_ADDRESS__)
#define LOOKS_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LOOKS_ASAN 1
#endif
#endif
#ifdef LOOKS_ASAN
// ASan's allocator serves malloc, so glibc's figures stay still; its own count of live bytes (no header in GCC).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

long liveHeapBytes()
{
#ifdef LOOKS_ASAN
    return long(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 info = ::mallinfo2();
    return long(info.uordblks + info.hblkhd);
#endif
}

// The context menu a value box with that look opens (Qt's own: Undo ... Select All, Step up, Step down), as painted,
// and the contrast of the text of an enabled and of a disabled entry on it.
struct MenuPicture
{
    QImage image;
    double enabled = 0;
    double disabled = 0;
};

MenuPicture contextMenuOf(const QString& look)
{
    QWidget page;
    auto* box = new QSpinBox(&page);
    box->setRange(0, 1000);
    box->setValue(400);
    box->setStyleSheet(look);
    box->setGeometry(10, 10, 100, 24);
    page.resize(200, 60);
    page.show();
    MenuPicture picture;
    if (!QTest::qWaitForWindowExposed(&page))
        return picture;
    // The menu runs its own loop: it is looked at and closed from there.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr)
            return;
        poll.stop();
        picture.image = menu->grab().toImage();
        for (QAction* action : menu->actions()) {
            if (action->isSeparator())
                continue;
            double& contrast = action->isEnabled() ? picture.enabled : picture.disabled;
            if (contrast == 0)
                contrast = testkit::areaContrast(picture.image, menu->actionGeometry(action).adjusted(2, 1, -2, -1));
        }
        menu->close();
    });
    poll.start(10);
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(20, 12), box->mapToGlobal(QPoint(20, 12)));
    QApplication::sendEvent(box, &event);
    return picture;
}

} // namespace

class TestComboLooks : public QObject
{
    Q_OBJECT

    qResources* resources = nullptr;

private slots:
    void initTestCase()
    {
        applyApplicationStyle();
        resources = new qResources(qApp);
        resources->loadResources();
    }

    void paintingHoldsNoMoreMemory_data()
    {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<bool>("enabled");
        const std::pair<const char*, QString> looks[] = {{"switch item", resources->text(res::ComboPlainStyle)},
                                                         {"lit switch item", resources->text(res::ComboLitStyle)},
                                                         {"value differs", resources->text(res::ValueLooks)},
                                                         {"value agrees", resources->text(res::ValueLooks + 1)},
                                                         {"file dialog", fileDialogSheet()}};
        for (const auto& [name, sheet] : looks) {
            QTest::addRow("%s", name) << sheet << true;
            QTest::addRow("%s, disabled", name) << sheet << false;
        }
    }

    // Qt 6.4 caches the base style's drop-down arrow under a key made from the palette, and a sheet that sets the
    // field's colour or colours by state paints with a new palette every time: about 1 kB more at every paint
    // unless the sheet draws the arrow itself.
    void paintingHoldsNoMoreMemory()
    {
        QFETCH(QString, sheet);
        QFETCH(bool, enabled);
        QComboBox box;
        box.addItems({QStringLiteral("Manual"), QStringLiteral("Attitude"), QStringLiteral("GPS")});
        box.setStyleSheet(sheet);
        box.setEnabled(enabled);
        box.resize(100, 24);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        // The first paints fill the glyph and image caches.
        for (int i = 0; i < 50; ++i)
            box.repaint();
        EventCounter paints(QEvent::Paint, &box);
        const long before = liveHeapBytes();
        constexpr int kPaints = 400;
        for (int i = 0; i < kPaints; ++i)
            box.repaint();
        const long grown = liveHeapBytes() - before;
        QCOMPARE(paints.count, kPaints);
        // Some bytes in flight at either count, far below one cached arrow a paint (400 kB).
        QVERIFY2(grown < 16 * 1024, qPrintable(QStringLiteral("%1 bytes after %2 paints").arg(grown).arg(kPaints)));
    }

    // A switch item is lit and put out again by setting its sheet: each sheet read makes its arrow picture anew, and
    // Qt 6.4 caches a picture of an icon under a key of its own that even QPixmapCache::clear() leaves behind (some
    // 800 bytes a change when the arrow is drawn as the element's image, not its background).
    void restylingHoldsNoMoreMemory()
    {
        QComboBox box;
        box.addItems({QStringLiteral("Manual"), QStringLiteral("Attitude"), QStringLiteral("GPS")});
        box.resize(100, 24);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        const QString looks[] = {resources->text(res::ComboPlainStyle), resources->text(res::ComboLitStyle)};
        constexpr int kWarmUp = 50;
        constexpr int kChanges = 400;
        long before = 0;
        for (int i = 0; i < kWarmUp + kChanges; ++i) {
            if (i == kWarmUp)
                before = liveHeapBytes();
            box.setStyleSheet(looks[i % 2]);
            box.repaint();
        }
        const long grown = liveHeapBytes() - before;
        QVERIFY2(grown < 16 * 1024, qPrintable(QStringLiteral("%1 bytes after %2 changes").arg(grown).arg(kChanges)));
    }

    void boundValueIsLegibleWhileEditable_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("combo box") << 0;
        QTest::newRow("spin box") << 1;
        QTest::newRow("line edit") << 2;
    }

    // The look of a value that agrees with the controller: dark text on a light field while the box can be edited,
    // dimmer once it is disabled.
    void boundValueIsLegibleWhileEditable()
    {
        QFETCH(int, kind);
        QComboBox combo;
        combo.addItems({QStringLiteral("400Hz"), QStringLiteral("50Hz")});
        QSpinBox spin;
        spin.setRange(0, 1000);
        spin.setValue(400);
        QLineEdit edit(QStringLiteral("400"));
        QWidget* const boxes[] = {&combo, &spin, &edit};
        QWidget& box = *boxes[kind];
        box.setStyleSheet(resources->text(res::ValueLooks + 1));
        box.resize(100, 24);
        const double enabled = testkit::textContrast(box);
        box.setEnabled(false);
        const double disabled = testkit::textContrast(box);
        QVERIFY2(enabled >= 4.5, qPrintable(QString::number(enabled)));
        QVERIFY2(enabled > disabled * 1.5,
                 qPrintable(QStringLiteral("enabled %1, disabled %2").arg(enabled).arg(disabled)));
    }

    void aValueBoxsMenuLooksAsEveryOtherMenu_data()
    {
        QTest::addColumn<int>("slot");
        QTest::newRow("value differs") << res::ValueLooks;
        QTest::newRow("value agrees") << res::ValueLooks + 1;
    }

    // The look's colours are the box's, not its menu's: the menu keeps the program's palette, light entries on the
    // dark panel and the unusable ones dimmer.
    void aValueBoxsMenuLooksAsEveryOtherMenu()
    {
        QFETCH(int, slot);
        const MenuPicture plain = contextMenuOf(QString());
        const MenuPicture styled = contextMenuOf(resources->text(slot));
        QVERIFY(!plain.image.isNull());
        QVERIFY(!styled.image.isNull());
        QVERIFY2(styled.enabled >= 4.5, qPrintable(QString::number(styled.enabled)));
        QVERIFY2(styled.enabled > styled.disabled * 1.5,
                 qPrintable(QStringLiteral("enabled %1, disabled %2").arg(styled.enabled).arg(styled.disabled)));
        QVERIFY(styled.image == plain.image);
    }
};

QTEST_MAIN(TestComboLooks)
#include "test_combo_looks.moc"
