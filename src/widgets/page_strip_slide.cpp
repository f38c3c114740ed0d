/*
 * Places the buttons of a paged strip in side-by-side slots. It also builds the slide that moves
 * one screen's buttons out and a neighbouring screen's buttons in, as parallel geometry animations
 * added to a caller-supplied group.
 */
#include "widgets/page_strip_slide.h"

#include "widgets/page_button.h"

#include <QParallelAnimationGroup>
#include <QPropertyAnimation>

namespace pagestrip {

namespace {

void animate(QParallelAnimationGroup& group, qPageButton* button, const QRect& from, const QRect& to)
{
    // Once added, the group owns each animation.
    auto* animation = new QPropertyAnimation(button, "geometry");
    animation->setDuration(kSlideMs);
    animation->setStartValue(from);
    animation->setEndValue(to);
    group.addAnimation(animation);
}

} // namespace

QRect slotRect(QSize button, int n)
{
    return QRect(n * button.width(), 0, button.width(), button.height());
}

void slideScreens(QParallelAnimationGroup& group, std::span<qPageButton* const> buttons, int perScreen, QSize button,
                  QSize area, int screen, Toward toward)
{
    const int w = button.width();
    const int h = button.height();
    // The shared off-strip rectangle. Toward Next it sits just left of the strip, vertically
    // centred in area; toward Previous it sits just above, horizontally centred.
    const QRect off = toward == Toward::Next ? QRect(-w, (area.height() + h) / 2, w, h)
                                             : QRect((area.width() + w) / 2, -h, w, h);
    const int count = int(buttons.size());
    const int leaving = screen * perScreen;
    // Example: 4 per screen, screen 1, Next: buttons 4–7 leave and 8–11 arrive. Indexes past the
    // last button are skipped.
    const int coming = leaving + (toward == Toward::Next ? perScreen : -perScreen);
    for (int n = 0; n < perScreen; ++n) {
        if (leaving + n >= 0 && leaving + n < count) {
            qPageButton* out = buttons[std::size_t(leaving + n)];
            out->clearFocus();
            animate(group, out, slotRect(button, n), off);
        }
    }
    for (int n = 0; n < perScreen; ++n) {
        if (coming + n >= 0 && coming + n < count)
            animate(group, buttons[std::size_t(coming + n)], off, slotRect(button, n));
    }
    group.start();
}

} // namespace pagestrip
