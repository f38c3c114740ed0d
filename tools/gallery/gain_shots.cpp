/*
 * Shoots page 3 of the basic container (the gain tab) in the main window, then clicks that page's
 * pB_Advance button, if it has one, and shoots again. The caller must already show the basic
 * container, because only the whole window is grabbed.
 */
#include "gallery.h"

#include "pages/framework/page_template.h"

#include <QPushButton>

namespace gallery {

bool shootGainTabs(QWidget* window, qPageTemplate* basic, const QString& out)
{
    basic->focusPage(3);
    pump(600); // the knob scales streamed in
    bool ok = reportSaved(window->grab().save(out + QStringLiteral("/main-1-basic-gain.png")),
                          out + QStringLiteral("/main-1-basic-gain.png"));
    if (auto* advanced = basic->subPage(3)->findChild<QPushButton*>(QStringLiteral("pB_Advance"))) {
        advanced->click();
        pump(400);
        ok &= reportSaved(window->grab().save(out + QStringLiteral("/main-1-basic-gain-advanced.png")),
                          out + QStringLiteral("/main-1-basic-gain-advanced.png"));
    }
    return ok;
}

} // namespace gallery
