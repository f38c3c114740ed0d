#pragma once

class QApplication;

// The look every window starts from: the built-in "Windows" style (so layouts are the same on every desktop), the
// program's dark palette that the art is drawn for, and Arial 9 points.
void applyApplicationStyle();
