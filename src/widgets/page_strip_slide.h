#pragma once

#include <QRect>
#include <QSize>

#include <span>

class QParallelAnimationGroup;
class qPageButton;

// A strip of page buttons paged by screens, as the navigator and the page tabs show it: where each button of the
// shown screen sits, and the slide that swaps the shown screen for its neighbour.
namespace pagestrip {

constexpr int kSlideMs = 200;

enum class Toward {
    Next,
    Previous
};

// The n-th slot of a screen: the buttons stand side by side from the strip's left edge.
QRect slotRect(QSize button, int n);

// Adds to group, and starts, one linear 200 ms geometry animation per button: the buttons of `screen` leave their
// slots (losing the focus) for a point beside the middle of `area`, the buttons of the next or previous screen come
// from there into their slots. Toward the next screen they pass the left edge, toward the previous one the top edge.
// Indexes before the first button or past the last are skipped.
void slideScreens(QParallelAnimationGroup& group, std::span<qPageButton* const> buttons, int perScreen, QSize button,
                  QSize area, int screen, Toward toward);

} // namespace pagestrip
