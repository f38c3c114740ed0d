/*
 * Builds one page showing the program's own widgets in several states, saves a grab of it as
 * widgets.png, then draws every embedded PNG and ICO image onto contact sheets of 36, saved as
 * art-1.png, art-2.png and so on. shootWidgets applies the application style and loads a
 * qResources before any widget is built, because every builder reads its style sheets, pixmap
 * triples and slider styles through qResources::instance(). widgetPage stacks a navigator strip, a
 * tab strip, a grid of three groups and a plotter. The page is shown and events are processed
 * before the grab so that its layouts have run. Every save is attempted even after one fails, and
 * the result is false if any save fails.
 */
#include "gallery.h"

#include "ui/app_style.h"
#include "ui/resources_table.h"
#include "ui/slider_style.h"
#include "widgets/image_button.h"
#include "widgets/page_button.h"
#include "widgets/plotter.h"
#include "widgets/status_slider.h"
#include "widgets/zud_spin_box.h"
#include "widgets/zud_switch_box.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QEnterEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace gallery {

namespace {

// The box is created with its group style sheet already set, and the caller fills it with its own
// layout.
QGroupBox* group(const QString& title, QWidget* parent)
{
    auto* box = new QGroupBox(title, parent);
    box->setStyleSheet(qResources::instance()->text(179));
    return box;
}

// Shows three button states in one row: the second button is focused, the third is hovered and the
// rest are plain.
QWidget* navigatorStrip(QWidget* parent)
{
    qResources* r = qResources::instance();
    auto* strip = new QWidget(parent);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The two arrays are paired by index and must each hold five entries for the loop.
    const int titles[] = {3, 4, 5, 6, 7};
    const int icons[] = {16, 19, 22, 25, 28};
    for (int i = 0; i < 5; ++i) {
        auto* button = new qPageButton(strip, i, true);
        button->setup(r->text(titles[i]), r->triple(51), r->triple(77), r->triple(icons[i]));
        row->addWidget(button);
        if (i == 1)
            button->setFocused(true);
        if (i == 2) { // as under the mouse
            // sendEvent delivers the event synchronously, so the button takes its hover look
            // before the grab without a real mouse. The point (5, 5) lies just inside the button.
            QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
            QApplication::sendEvent(button, &enter);
        }
    }
    // The stretch keeps the buttons packed to the left when the page is wider than the row.
    row->addStretch();
    return strip;
}

QWidget* tabStrip(QWidget* parent)
{
    qResources* r = qResources::instance();
    auto* strip = new QWidget(parent);
    strip->setAutoFillBackground(true);
    QPalette palette;
    // The pixmap fills the strip through the palette's Window brush, which only paints because
    // autoFillBackground is set.
    palette.setBrush(QPalette::Window, QBrush(QPixmap(r->text(64))));
    strip->setPalette(palette);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* left = new qImageButton(strip);
    left->setPixmaps(r->text(71), r->text(72), r->text(73));
    row->addWidget(left);
    const char* const titles[] = {"Aircraft", "Mounting", "RC", "Gain"};
    for (int i = 0; i < 4; ++i) {
        auto* button = new qPageButton(strip, i, false);
        // Tab i takes triple 109 + 3 * i, so the four tabs use 109, 112, 115 and 118.
        button->setup(QString::fromLatin1(titles[i]), r->triple(54), r->triple(109 + 3 * i), nullptr);
        button->setFocused(i == 0);
        row->addWidget(button);
    }
    row->addStretch();
    auto* right = new qImageButton(strip);
    right->setPixmaps(r->text(74), r->text(75), r->text(76));
    row->addWidget(right);
    // The stretch between the last tab and the right arrow takes whatever width the four tabs
    // leave within 848.
    strip->setFixedSize(848, 37);
    return strip;
}

// The returned widget has no parent, so the caller owns it; shootWidgets deletes it after the
// grab.
QWidget* widgetPage()
{
    qResources* r = qResources::instance();
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("gallery"));
    page->setAutoFillBackground(true);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(10);
    column->addWidget(navigatorStrip(page));
    column->addWidget(tabStrip(page));

    auto* grid = new QGridLayout;
    column->addLayout(grid);

    // Frame types as the frame page shows them: picture radio buttons, one chosen.
    auto* frames = group(QStringLiteral("Frame type"), page);
    auto* frameGrid = new QGridLayout(frames);
    const char* const frameNames[] = {"Quad-rotor I", "Quad-rotor X", "Hexa-rotor I", "Hexa-rotor V", "Hexa-rotor IY"};
    for (int i = 0; i < 5; ++i) {
        auto* radio = new QRadioButton(QString::fromLatin1(frameNames[i]), frames);
        // Each frame gets its own style sheet, 162 to 166.
        radio->setStyleSheet(r->text(162 + i));
        // Radio buttons that share a parent are auto-exclusive in Qt, so only the second one shows
        // as chosen.
        radio->setChecked(i == 1);
        frameGrid->addWidget(radio, 0, i);
    }
    grid->addWidget(frames, 0, 0, 1, 2);

    // Values: one agrees with the controller (black), one differs (red).
    auto* values = group(QStringLiteral("Gains"), page);
    auto* valueGrid = new QGridLayout(values);
    auto* same = new ZudSpinBox(values);
    same->setRange(0, 500);
    same->setValue(120);
    same->setSuffix(QStringLiteral("%"));
    same->setStyleSheet(r->text(98));
    same->setToolTip(r->text(161));
    auto* differs = new ZudDoubleSpinBox(values);
    differs->setRange(0, 30);
    differs->setValue(10.5);
    differs->setSuffix(QStringLiteral(" V"));
    differs->setStyleSheet(r->text(97));
    valueGrid->addWidget(new QLabel(QStringLiteral("Pitch"), values), 0, 0);
    valueGrid->addWidget(same, 0, 1);
    valueGrid->addWidget(new QLabel(QStringLiteral("Voltage"), values), 1, 0);
    valueGrid->addWidget(differs, 1, 1);
    auto* switchBox = new ZudSwitchBox(values);
    switchBox->setTexts(QStringLiteral("ON"), QStringLiteral("OFF"));
    switchBox->setStatus(true);
    valueGrid->addWidget(new QLabel(QStringLiteral("Go home"), values), 2, 0);
    valueGrid->addWidget(switchBox, 2, 1);
    grid->addWidget(values, 1, 0);

    // Receiver channels with the slider styles: a stick in its centre band and a plain channel.
    auto* sticks = group(QStringLiteral("Channels"), page);
    auto* stickGrid = new QGridLayout(sticks);
    // With i = 0 the stick sits at 0 and uses slider style 181, which is centred. With i = 1 the
    // slider sits at 6200 and uses style 180. A range of ±10000 with a tick every 2500 gives nine
    // ticks.
    for (int i = 0; i < 2; ++i) {
        auto* slider = new QSlider(Qt::Horizontal, sticks);
        slider->setRange(-10000, 10000);
        slider->setTickInterval(2500);
        slider->setTickPosition(QSlider::TicksBelow);
        slider->setValue(i == 0 ? 0 : 6200);
        SliderStyle* style = r->sliderStyle(i == 0 ? 181 : 180);
        style->setCentered(i == 0);
        slider->setStyle(style);
        slider->setFixedSize(470, 40);
        stickGrid->addWidget(new QLabel(i == 0 ? QStringLiteral("A") : QStringLiteral("CH 5"), sticks), i, 0);
        stickGrid->addWidget(slider, i, 1);
    }
    auto* status = new qStatusSlider(sticks);
    status->addSegment(-10000, -3000, QStringLiteral("Manual"), false);
    status->addSegment(-3000, 3000, QStringLiteral("Atti."), false);
    // The three segments tile -10000 to 10001 end to end, and the value 0 falls in the middle one.
    status->addSegment(3000, 10001, QStringLiteral("GPS"), true);
    status->updateStatus(0);
    status->setFixedSize(470, 24);
    stickGrid->addWidget(new QLabel(QStringLiteral("Mode"), sticks), 2, 0);
    stickGrid->addWidget(status, 2, 1);
    grid->addWidget(sticks, 1, 1);

    // x runs up to 100 and y from -1 to 1. sin(x/8) has a period of about 50, so two periods fit
    // across the plot. 0.6·cos(x/5) has a period of about 31. The curves go to slots 0 and 2, and
    // slot 1 stays empty.
    auto* plotter = new Plotter(page);
    PlotBounds bounds;
    bounds.xMax = 100;
    bounds.yMin = -1;
    bounds.yMax = 1;
    plotter->setBounds(bounds);
    QVector<QPointF> sine, cosine;
    for (int x = 0; x <= 100; ++x) {
        sine.append(QPointF(x, std::sin(x / 8.0)));
        cosine.append(QPointF(x, 0.6 * std::cos(x / 5.0)));
    }
    plotter->setCurve(0, sine);
    plotter->setCurve(2, cosine);
    plotter->setFixedHeight(260);
    column->addWidget(plotter);
    return page;
}

// Every image of ours that is embedded (Qt's own are left out), sorted by path.
QStringList artPaths()
{
    QStringList paths;
    for (const char* root : {":/Utility", ":/mult", ":/res", ":/root"}) {
        QDirIterator it(QLatin1String(root), QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // The suffix test is case-sensitive. Sorting the paths keeps the sheet numbering the
            // same from one run to the next.
            if (path.endsWith(QLatin1String(".png")) || path.endsWith(QLatin1String(".ico")))
                paths.append(path);
        }
    }
    paths.sort();
    return paths;
}

// A page of images with their paths and sizes, on a grid, for a look at the art.
QImage artSheet(const QStringList& paths)
{
    const int cell = 200;
    const int columns = 6;
    // The row count is rounded up: 36 paths give 6 rows (1200×1200 px), and 7 paths give 2. An
    // empty list would give a zero-height image, but shootWidgets never passes one.
    const int rows = int((paths.size() + columns - 1) / columns);
    QImage sheet(columns * cell, rows * cell, QImage::Format_ARGB32);
    sheet.fill(QColor("#11181e"));
    QPainter painter(&sheet);
    QFont font = painter.font();
    font.setPixelSize(10);
    painter.setFont(font);
    for (int i = 0; i < paths.size(); ++i) {
        const QRect box((i % columns) * cell + 5, (i / columns) * cell + 5, cell - 10, cell - 10);
        painter.fillRect(box, QColor("#182229"));
        QImage image(paths[i]);
        // The image area is the 190 px box less 10 px wide and 40 px tall (180×150), which leaves
        // room for the caption. Images are only ever scaled down: 400×100 becomes 180×45, while
        // 32×32 is drawn at its own size.
        const QSize size = image.size().scaled(box.size() - QSize(10, 40), Qt::KeepAspectRatio);
        if (image.width() > size.width() || image.height() > size.height())
            image = image.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        painter.drawImage(box.x() + (box.width() - image.width()) / 2, box.y() + 5, image);
        painter.setPen(QColor("#9fb0bf"));
        // mid(2) drops the leading ":/". The image is loaded again for its natural size because
        // image may have been scaled. The caption wraps anywhere so long paths still fit.
        painter.drawText(box.adjusted(4, 0, -4, -4), Qt::AlignBottom | Qt::AlignLeft | Qt::TextWrapAnywhere,
                         paths[i].mid(2) +
                             QStringLiteral("  %1x%2").arg(QImage(paths[i]).width()).arg(QImage(paths[i]).height()));
    }
    return sheet;
}

} // namespace

bool shootWidgets(const QString& outPath)
{
    applyApplicationStyle();
    qResources resources;
    resources.loadResources();

    const QDir out(outPath);
    QWidget* page = widgetPage();
    // Showing the page and processing events lets it lay out at its size hint before grab() paints
    // it.
    page->resize(page->sizeHint());
    page->show();
    QApplication::processEvents();
    const QString widgets = out.filePath(QStringLiteral("widgets.png"));
    bool ok = reportSaved(page->grab().save(widgets), widgets);
    delete page;
    const QStringList paths = artPaths();
    const int perSheet = 36;
    // 80 paths give sheets starting at 0, 36 and 72, saved as art-1 to art-3, with 8 images on the
    // last.
    for (int first = 0, sheet = 1; first < paths.size(); first += perSheet, ++sheet) {
        const QString art = out.filePath(QStringLiteral("art-%1.png").arg(sheet));
        // The save is placed before && ok so that an earlier failure does not short-circuit this
        // save.
        ok = reportSaved(artSheet(paths.mid(first, perSheet)).save(art), art) && ok;
    }
    return ok;
}

} // namespace gallery
