/*
 * Builds a page container from the page template without the program's shell, with three tabs of a
 * sample page, and saves one picture of it at the size of the main window's page area. The
 * application style and embedded resources are loaded first, so the container's title and icon
 * come from the resource tables. A short nested event loop lets the area lay out and paint before
 * the grab. The container is entered and left only after the picture is saved.
 */
#include "gallery.h"

#include "pages/framework/page_template.h"
#include "ui/app_style.h"
#include "ui/resources_table.h"
#include "widgets/zud_spin_box.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QTimer>

namespace gallery {

namespace {

// A setup page as the later pages build theirs: a form of group boxes, bound spin boxes and a tip label.
class SamplePage : public qPageTemplate
{
public:
    // No layout is used: every widget sits at a fixed position inside one child named widget, so
    // everything must fit its 608 by 400 area.
    SamplePage(QWidget* parent, const QString& pageTitle, const QString& key)
        : qPageTemplate(parent, 0, 0, 0)
    {
        setPageInfo({pageTitle, nullptr, key});
        auto* widget = new QWidget(this);
        widget->setObjectName(QStringLiteral("widget"));
        widget->setGeometry(0, 0, 608, 400);

        auto* gains = new QGroupBox(QStringLiteral("Basic Gain"), widget);
        gains->setGeometry(20, 20, 270, 150);
        const char* const axes[] = {"Pitch", "Roll", "Yaw", "Vertical"};
        const int values[] = {120, 120, 100, 95};
        for (int i = 0; i < 4; ++i) {
            auto* label = new QLabel(QLatin1String(axes[i]), gains);
            // Rows step by 28 pixels, so Pitch sits at y 28, Roll at 56, Yaw at 84 and Vertical at
            // 112, all inside the 150-pixel-high group.
            label->setGeometry(20, 28 + 28 * i, 80, 22);
            auto* box = new ZudSpinBox(gains);
            box->setRange(0, 300);
            box->setSuffix(QStringLiteral("%"));
            box->setValue(values[i]);
            box->setGeometry(120, 28 + 28 * i, 120, 22);
            markValueDiffers(i != 2, box); // the yaw gain differs from the controller's
        }

        auto* mode = new QGroupBox(QStringLiteral("Receiver"), widget);
        mode->setGeometry(310, 20, 270, 150);
        const char* const kinds[] = {"Traditional", "S-Bus", "PPM"};
        for (int i = 0; i < 3; ++i) {
            auto* radio = new QRadioButton(QLatin1String(kinds[i]), mode);
            radio->setGeometry(20, 30 + 34 * i, 200, 24);
            // Only the second button, S-Bus, starts checked.
            radio->setChecked(i == 1);
        }

        auto* tip = new QLabel(widget);
        tip->setGeometry(20, 190, 560, 22);
        setTipLabel(tip);
        showTip(QStringLiteral("Press Enter to write a value to the controller."), 60000);
    }
};

} // namespace

bool shootPageTemplate(const QString& out)
{
    applyApplicationStyle();
    qResources resources;
    resources.loadResources();

    // The container in a page area of the main window's size, as the navigator shows it.
    QWidget area;
    area.setFixedSize(848, 447);
    // The area is the container's parent, so the area owns it and deletes it when the function
    // returns.
    auto* containerPtr = new qPageTemplate(&area, 240, 0, PageId::BasicPageBase);
    qPageTemplate& container = *containerPtr;
    container.setPageInfo({resources.text(4), resources.triple(19), QString()});
    container.addTabPage(new SamplePage(&container, QStringLiteral("Gain"), QStringLiteral("Gain")));
    container.addTabPage(new SamplePage(&container, QStringLiteral("RC"), QStringLiteral("Remote_Control")));
    container.addTabPage(new SamplePage(&container, QStringLiteral("Mounting"), QStringLiteral("Mounting")));
    container.layoutTabs();
    container.focusPage(0);
    container.setGeometry(0, 0, 848, 447);
    area.show();
    // exec runs a nested event loop that ends when this single-shot quit fires after 300 ms, which
    // gives the shown area time to paint.
    QTimer::singleShot(300, qApp, &QApplication::quit);
    QApplication::exec();

    const QString path = out + QStringLiteral("/page-template.png");
    const bool ok = reportSaved(area.grab().save(path), path);
    container.enterPage();
    container.leavePage();
    return ok;
}

} // namespace gallery
