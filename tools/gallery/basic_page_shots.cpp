#include "gallery.h"

#include "pages/basic/aircraft.h"
#include "pages/framework/page_template.h"

#include <QApplication>
#include <QElapsedTimer>

namespace gallery {

namespace {

void settle(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

} // namespace

bool shootFrameAndMountingPages(QWidget* window, qPageTemplate* basic, const QString& out)
{
    bool ok = true;
    basic->focusPage(0);
    settle(400);
    ok &= reportSaved(window->grab().save(out + QStringLiteral("/main-1-basic-aircraft.png")),
                      out + QStringLiteral("/main-1-basic-aircraft.png"));
    if (auto* aircraft = qobject_cast<qAircraft*>(basic->subPage(0))) {
        aircraft->ChangeTabPage();
        settle(200);
        ok &= reportSaved(window->grab().save(out + QStringLiteral("/main-1-basic-aircraft-mixer.png")),
                          out + QStringLiteral("/main-1-basic-aircraft-mixer.png"));
        aircraft->ChangeTabPage();
    }
    basic->focusPage(1);
    settle(400);
    ok &= reportSaved(window->grab().save(out + QStringLiteral("/main-1-basic-mounting.png")),
                      out + QStringLiteral("/main-1-basic-mounting.png"));
    return ok;
}

} // namespace gallery
