// The Linux programs' window system, chosen at glutInit: X11 through
// freeglut.
#include "freeglut_calls.h"
#include "x11_scale.h"

#include <cstring>

namespace {

// The X display the window opens on: GLUT's -display option, else $DISPLAY (null).
const char* displayName = nullptr;

double x11DesktopScaleFor(PixelSize window) { return x11Scale(displayName, window); }

const char* displayOption(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "-display") == 0) return argv[i + 1];
    }
    return nullptr;
}

}  // namespace

const WindowSystem& nativeWindowSystem(int* argc, char** argv) {
    displayName = displayOption(*argc, argv);
    return freeglutSystem(linuxFreeglutCalls(), {x11DesktopScaleFor, nullptr});
}
