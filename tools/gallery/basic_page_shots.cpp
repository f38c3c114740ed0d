/*
 * Saves the basic pages as PNG files in the output folder: the first page, its second tab reached
 * with ChangeTabPage, and the second page. Each grab waits on pump so layouts and timers settle
 * first. ChangeTabPage is called a second time to switch back. Each save result is ANDed into ok,
 * so one failure fails the call while the later shots still run.
 */
#include "gallery.h"

#include "pages/basic/aircraft.h"
#include "pages/framework/page_template.h"

namespace gallery {

bool shootFrameAndMountingPages(QWidget* window, qPageTemplate* basic, const QString& out)
{
    bool ok = true;
    basic->focusPage(0);
    pump(400);
    ok &= reportSaved(window->grab().save(out + QStringLiteral("/main-1-basic-aircraft.png")),
                      out + QStringLiteral("/main-1-basic-aircraft.png"));
    if (auto* aircraft = qobject_cast<qAircraft*>(basic->subPage(0))) {
        aircraft->ChangeTabPage();
        pump(200);
        ok &= reportSaved(window->grab().save(out + QStringLiteral("/main-1-basic-aircraft-mixer.png")),
                          out + QStringLiteral("/main-1-basic-aircraft-mixer.png"));
        aircraft->ChangeTabPage();
    }
    basic->focusPage(1);
    pump(400);
    ok &= reportSaved(window->grab().save(out + QStringLiteral("/main-1-basic-mounting.png")),
                      out + QStringLiteral("/main-1-basic-mounting.png"));
    return ok;
}

} // namespace gallery
