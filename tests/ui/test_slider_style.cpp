/*
 * Checks how SliderStyle draws a horizontal slider by rendering a ProbeSlider onto a white image
 * and sampling pixels at points computed from the style's own pixel metrics. render builds and
 * paints the slider and keeps its style option and handle rectangle, which tickX and belowY turn
 * into tick coordinates. The colour predicates use thresholds rather than exact values.
 * initTestCase must run first, because every case except the two that construct a SliderStyle
 * directly takes its style from the loaded resources table.
 */
#include "ui/resources_table.h"
#include "ui/slider_style.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QSlider>
#include <QStyleOptionSlider>
#include <QTest>

namespace {

// Renders a receiver slider (-10000 to 10000, ticks below every 2500) with a style onto a white image.
struct Rendered
{
    QImage image;
    QStyleOptionSlider option;
    QRect handle;
};

// Re-exposes the protected initStyleOption so that render can fill the same QStyleOptionSlider the
// widget paints with, and inherits QSlider's constructors.
class ProbeSlider : public QSlider
{
public:
    using QSlider::initStyleOption;
    using QSlider::QSlider;
};

Rendered render(SliderStyle* style, int value, QSlider::TickPosition ticks = QSlider::TicksBelow)
{
    ProbeSlider slider(Qt::Horizontal);
    slider.setStyle(style);
    slider.setRange(-10000, 10000);
    slider.setTickInterval(2500);
    slider.setTickPosition(ticks);
    slider.setValue(value);
    slider.resize(470, 40);
    Rendered r;
    r.image = QImage(slider.size(), QImage::Format_ARGB32);
    r.image.fill(Qt::white);
    // Leaving out DrawWindowBackground keeps the white fill under whatever the style does not
    // paint, so isWhite can detect gaps between marks.
    slider.render(&r.image, QPoint(), QRegion(), QWidget::DrawChildren); // no window background
    slider.initStyleOption(&r.option);
    // The option is filled after setValue, so the handle rectangle the style returns reflects the
    // value passed in.
    r.handle = style->subControlRect(QStyle::CC_Slider, &r.option, QStyle::SC_SliderHandle, &slider);
    return r;
}

bool isRed(QRgb c)
{
    return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60;
}

bool isBlack(QRgb c)
{
    return qRed(c) < 60 && qGreen(c) < 60 && qBlue(c) < 60;
}

bool isWhite(QRgb c)
{
    return qRed(c) > 240 && qGreen(c) > 240 && qBlue(c) > 240;
}

// Each channel must differ by less than 30; for example, (200,100,50) and (225,80,70) count as
// near.
bool near(QRgb a, QRgb b)
{
    return qAbs(qRed(a) - qRed(b)) < 30 && qAbs(qGreen(a) - qGreen(b)) < 30 && qAbs(qBlue(a) - qBlue(b)) < 30;
}

} // namespace

class TestSliderStyle : public QObject
{
    Q_OBJECT

    qResources* resources = nullptr;

    // The x of a value's tick mark, from the base style's metrics.
    static int tickX(const Rendered& r, SliderStyle* style, int value)
    {
        const int available = style->pixelMetric(QStyle::PM_SliderSpaceAvailable, &r.option);
        const int half = style->pixelMetric(QStyle::PM_SliderLength, &r.option) / 2;
        // sliderPositionFromValue maps the value linearly into 0..available, and adding half the
        // handle length moves to the handle's centre; if available were 450, the value 0 would
        // give 225 plus that half.
        return QStyle::sliderPositionFromValue(-10000, 10000, value, available) + half;
    }

    static int belowY(const Rendered& r, SliderStyle* style)
    {
        // Tick offset plus control thickness is the first row below the groove band; the checks
        // sample marks from one row further down.
        return style->pixelMetric(QStyle::PM_SliderTickmarkOffset, &r.option) +
               style->pixelMetric(QStyle::PM_SliderControlThickness, &r.option);
    }

private slots:
    void initTestCase()
    {
        resources = new qResources(qApp);
        resources->loadResources();
    }

    // Long red marks at both ends and at 0, short black marks between, below the groove.
    void tickMarks()
    {
        SliderStyle* style = resources->sliderStyle(180);
        const Rendered r = render(style, 5000);
        const int y = belowY(r, style);
        for (int value : {-10000, 0, 10000}) {
            // Clamping keeps the end marks' x inside the image, because the +10000 tick can land
            // at or past the right edge.
            const int x = qBound(0, tickX(r, style, value), r.image.width() - 1);
            QVERIFY2(isRed(r.image.pixel(x, y + 1)), qPrintable(QString::number(value)));
            QVERIFY2(isRed(r.image.pixel(x, y + 4)), qPrintable(QString::number(value))); // long: to y + 5
        }
        for (int value : {-7500, -2500, 2500, 7500}) {
            const int x = tickX(r, style, value);
            QVERIFY2(isBlack(r.image.pixel(x, y + 1)), qPrintable(QString::number(value)));
            QVERIFY2(isWhite(r.image.pixel(x, y + 4)), qPrintable(QString::number(value))); // short: to y + 3
        }
        // Between two marks nothing is drawn.
        QVERIFY(isWhite(r.image.pixel((tickX(r, style, 2500) + tickX(r, style, 5000)) / 2, y + 2)));
    }

    void noTicksWithoutTickMarks()
    {
        SliderStyle* style = resources->sliderStyle(180);
        const Rendered ticked = render(style, 5000);
        // The point comes from the ticked render, so the NoTicks check looks exactly where a black
        // mark was just confirmed.
        const QPoint mark(tickX(ticked, style, 2500), belowY(ticked, style) + 1);
        QVERIFY(isBlack(ticked.image.pixel(mark)));
        const Rendered r = render(style, 5000, QSlider::NoTicks);
        QVERIFY(isWhite(r.image.pixel(mark)));
    }

    // The groove image sits at (0, 4) of the widget, unscaled.
    void grooveAtFixedPoint()
    {
        SliderStyle* style = resources->sliderStyle(180);
        const Rendered r = render(style, -10000);
        const QImage groove(QStringLiteral(":/mult/res/mult/slider_groove.png"));
        QImage expected(r.image.size(), QImage::Format_ARGB32);
        expected.fill(Qt::white);
        {
            QPainter painter(&expected);
            painter.drawImage(0, 4, groove);
        }
        // The centre mark of the groove, away from the handle at the left end.
        for (int y = 4; y < 4 + groove.height(); ++y)
            QCOMPARE(r.image.pixel(230, y), expected.pixel(230, y));
        // Samples one more pixel, on the groove's ninth row to the right of centre.
        QCOMPARE(r.image.pixel(300, 4 + 9), expected.pixel(300, 4 + 9));
    }

    // The handle image is drawn into the handle rectangle: green for a centred stick, dark otherwise, red never
    // (no style in the table calibrates).
    void handleColour_data()
    {
        QTest::addColumn<int>("slot");
        QTest::addColumn<bool>("centred");
        QTest::addColumn<QString>("image");
        const QString dark = QStringLiteral(":/mult/res/mult/slider_handler.png");
        const QString green = QStringLiteral(":/mult/res/mult/slider_center.png");
        QTest::newRow("stick, centred") << 181 << true << green;
        QTest::newRow("stick, off centre") << 182 << false << dark;
        QTest::newRow("plain, centred flag set") << 180 << true << dark;
    }

    void handleColour()
    {
        QFETCH(int, slot);
        QFETCH(bool, centred);
        QFETCH(QString, image);
        SliderStyle* style = resources->sliderStyle(slot);
        // The style belongs to the shared resources table and outlives this data row, so the flag
        // is cleared again after rendering to avoid leaking into later rows.
        style->setCentered(centred);
        const Rendered r = render(style, 0);
        style->setCentered(false);
        const QImage handle = QImage(image).scaled(r.handle.size());
        // Two pixels in from the handle's left edge at half its height, compared with the same
        // point of the handle image after it is scaled to the handle's size.
        const QPoint probe(2, r.handle.height() / 2);
        QVERIFY2(near(r.image.pixel(r.handle.topLeft() + probe), handle.pixel(probe)),
                 qPrintable(QString::number(r.image.pixel(r.handle.topLeft() + probe), 16)));
        // On the 470-pixel-wide slider, value 0 sits mid-range, so the handle centre must fall
        // between 200 and 270.
        QVERIFY(r.handle.center().x() > 200 && r.handle.center().x() < 270); // at the value 0, mid-way
    }

    void calibrationHandleIsRed()
    {
        SliderStyle style(SliderStyle::Calibration);
        const Rendered r = render(&style, 0);
        const QRgb c = r.image.pixel(r.handle.left() + 2, r.handle.center().y());
        // The bounds are looser than isRed's, which requires red above 200 and green below 60.
        QVERIFY(qRed(c) > 180 && qGreen(c) < 110);
    }

    // Everything but sliders is the base style's.
    void otherControlsUseTheBase()
    {
        SliderStyle style(SliderStyle::Plain);
        QVERIFY(style.baseStyle());
        // The name is compared in lower case, so any capitalisation of the base style's name
        // passes.
        QCOMPARE(style.baseStyle()->name().toLower(), QStringLiteral("windows"));
    }
};

QTEST_MAIN(TestSliderStyle)
#include "test_slider_style.moc"
