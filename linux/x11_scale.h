// The scale an X11 desktop asks for, as GTK and Qt read it.
#pragma once

#include "pixel_scale.h"

// GDK_SCALE where set, else the Xft.dpi resource of the display's screen
// over 96, fitted to the screen's work area for a window of that size; 1
// where the display cannot be opened.
double x11Scale(const char* displayName, PixelSize window);
