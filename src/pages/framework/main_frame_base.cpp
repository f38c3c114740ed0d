/*
 * Defines the single global main-frame pointer, null until something assigns it.
 */
#include "pages/framework/main_frame_base.h"

qMainFrameBase* mainFrame = nullptr;
