// What tells a Linux desktop which program a window belongs to: WM_CLASS
// (the program's name, and the class its desktop entry's StartupWMClass
// names) and _NET_WM_ICON (the program's own icons), on its X window and so
// also on its Xwayland window. freeglut offers no call for either, and ICCCM
// asks for them before the window is first mapped, which glutCreateWindow
// does itself: the programs define XMapWindow, which freeglut's call reaches
// first, set both there and then map the window through Xlib's own.
// Nothing here draws, prints or reads a key.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>

// Generated per program from its icons (window_identity(), linux/CMakeLists.txt).
extern const char* const PROGRAM_NAME;
extern const char* const WINDOW_CLASS;
// _NET_WM_ICON's data: for each size, width, height, then its pixels as ARGB, row by row.
extern const unsigned long WINDOW_ICON[];
extern const int WINDOW_ICON_LENGTH;

namespace {

using MapWindow = int (*)(Display*, Window);
// Xlib's own, found at the first call. A plain pointer, not a function's
// static: its guard would bring in the C++ runtime library for one line.
MapWindow xlibMapWindow = nullptr;

// Only a window that has no class yet, so that nothing set elsewhere is replaced.
void identify(Display* display, Window window) {
    XClassHint existing{};
    if (XGetClassHint(display, window, &existing) != 0) {
        XFree(existing.res_name);
        XFree(existing.res_class);
        return;
    }
    XClassHint hint{const_cast<char*>(PROGRAM_NAME), const_cast<char*>(WINDOW_CLASS)};
    XSetClassHint(display, window, &hint);
    const Atom icon = XInternAtom(display, "_NET_WM_ICON", False);
    XChangeProperty(display, window, icon, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(WINDOW_ICON), WINDOW_ICON_LENGTH);
}

}  // namespace

extern "C" int XMapWindow(Display* display, Window window) {
    if (!xlibMapWindow) xlibMapWindow = reinterpret_cast<MapWindow>(dlsym(RTLD_NEXT, "XMapWindow"));
    identify(display, window);
    return xlibMapWindow(display, window);
}
