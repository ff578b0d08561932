// The Windows programs at the monitor's DPI.
#pragma once

#include "pixel_scale.h"

// The scale of the monitor where the window opens (its corner at 0, 0):
// its DPI over 96, fitted to its work area.
double windowsDesktopScale(PixelSize window);
// Watches the open window for WM_DPICHANGED, sent when it moves to a
// monitor of another DPI: GLUT takes the new scale and the window the
// rectangle Windows suggests for it, and is drawn again.
void watchDpiChanges(const char* title);
