/*
 * Holds the one global main-window pointer, which starts out null.
 */
#include "ui/main_frame_base.h"

qMainFrameBase* mainFrame = nullptr;
