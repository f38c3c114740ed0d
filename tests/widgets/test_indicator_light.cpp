// The two-picture light: it looks as a label with the picture as its background would, over the background of the
// ancestor that fills one, and switching it repaints it at once and nothing behind it.
#include "widgets/indicator_light.h"

#include "tests/kit/event_counter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTest>

namespace {

// A striped background, so that an offset in laying it shows.
QPixmap stripes()
{
    QPixmap pixmap(7, 5);
    pixmap.fill(Qt::darkBlue);
    QPainter painter(&pixmap);
    painter.fillRect(0, 0, 3, 5, Qt::yellow);
    painter.fillRect(0, 0, 7, 2, Qt::red);
    return pixmap;
}

// A half-transparent disc.
QPixmap disc(const QColor& color)
{
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(color);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(1, 1, 10, 10);
    return pixmap;
}

// A window with a textured background and a plain widget inside it at an odd offset, as the status bar holds the
// light; the light (or the label it replaces) is the plain widget's child.
struct Bar
{
    QWidget window;
    QWidget* plain = nullptr;

    Bar()
    {
        window.resize(60, 30);
        QPalette palette;
        palette.setBrush(window.backgroundRole(), QBrush(stripes()));
        window.setPalette(palette);
        window.setAutoFillBackground(true);
        plain = new QWidget(&window);
        plain->setGeometry(5, 3, 40, 20);
    }

    // The light's rectangle as painted in the window.
    QImage pictureAt(QWidget* light)
    {
        window.show();
        QCoreApplication::processEvents();
        return window.grab(QRect(light->mapTo(&window, QPoint(0, 0)), light->size())).toImage();
    }
};

} // namespace

class TestIndicatorLight : public QObject
{
    Q_OBJECT

private slots:
    void looksAsALabelWithThePictureAsItsBackground()
    {
        for (const bool lit : {false, true}) {
            Bar withLabel;
            auto* label = new QLabel(withLabel.plain);
            label->move(9, 4);
            QPalette palette;
            palette.setBrush(label->backgroundRole(), QBrush(disc(lit ? Qt::green : Qt::gray)));
            label->setPalette(palette);
            label->setAutoFillBackground(true);
            label->setFixedSize(12, 12);

            Bar withLight;
            auto* light = new IndicatorLight(disc(Qt::green), disc(Qt::gray), withLight.plain);
            light->move(9, 4);
            light->setLit(lit);
            QCOMPARE(light->size(), QSize(12, 12));
            QCOMPARE(withLight.pictureAt(light), withLabel.pictureAt(label));
        }
    }

    void switchingRepaintsTheLightAlone()
    {
        Bar bar;
        auto* light = new IndicatorLight(disc(Qt::green), disc(Qt::gray), bar.plain);
        light->move(9, 4);
        const QImage dark = bar.pictureAt(light);
        EventCounter window(QEvent::Paint, &bar.window);
        EventCounter plain(QEvent::Paint, bar.plain);
        EventCounter self(QEvent::Paint, light);
        // At once, without a round through the event loop: the light switches with nearly every frame received.
        light->setLit(true);
        QCOMPARE(self.count, 1);
        QCoreApplication::processEvents();
        QCOMPARE(self.count, 1);
        QCOMPARE(window.count + plain.count, 0);
        light->setLit(true); // no change, no paint
        QCoreApplication::processEvents();
        QCOMPARE(self.count, 1);
        QVERIFY(light->isLit());
        QVERIFY(bar.pictureAt(light) != dark);
    }
};

QTEST_MAIN(TestIndicatorLight)
#include "test_indicator_light.moc"
