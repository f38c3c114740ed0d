#pragma once

#include "ui/page_trial_request.h"

#include <QList>

// What the trial program does with a page: all that showing it costs the program, once at each width.
namespace pagetrial {

// The rows painted at a time: a pane's height or more, so that painting the page costs what scrolling through it does.
inline constexpr int kPaintRows = 512;

// Builds the page of request as a view does (allowedpage::build, in the view's font), lays it out at each width and
// paints every row of it; returns its height at each width.
QList<int> layOut(const Request& request);

} // namespace pagetrial
