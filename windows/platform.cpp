// The Windows programs' window system: freeglut over Windows' own, at the
// monitor's DPI.
#include "dpi.h"
#include "freeglut_calls.h"

const WindowSystem& nativeWindowSystem(int*, char**) {
    return freeglutSystem(windowsFreeglutCalls(), {windowsDesktopScale, watchDpiChanges});
}
