#pragma once

class QWidget;

// The widget no longer takes mouse-wheel events: a combo box that chooses a controller value must not change (and
// write) while the user scrolls the page past it.
void ignoreWheel(QWidget* widget);
