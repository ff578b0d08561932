// What tells a Linux desktop which program a window belongs to: WM_CLASS
// (the program's name, and the class its desktop entry's StartupWMClass
// names) and _NET_WM_ICON (the program's own icons), on its X window and so
// also on its Xwayland window. freeglut offers no call for either, and ICCCM
// asks for them before the window is first mapped, which glutCreateWindow
// does itself: the programs define XMapWindow, which freeglut's call reaches
// first, set both there on a top-level window and then map it through
// Xlib's own. Should freeglut ever map its window by another call, nothing
// here runs: the end-to-end test KnownToTheDesktop (tests/e2e/desktop_e2e.cpp)
// then finds no WM_CLASS and fails.
// Nothing here draws or reads a key; it prints only if Xlib's own is missing.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>

#include <cstdio>

// Generated per program from its icons (window_identity(), linux/CMakeLists.txt).
extern const char* const PROGRAM_NAME;
extern const char* const WINDOW_CLASS;
// _NET_WM_ICON's data: for each size, width, height, then its pixels as ARGB, row by row.
extern const unsigned long WINDOW_ICON[];
extern const int WINDOW_ICON_LENGTH;

namespace {

using MapWindow = int (*)(Display*, Window);
// Xlib's own, looked up at the first call. Plain variables, not a function's
// static: its guard would bring in the C++ runtime library for one line.
MapWindow xlibMapWindow = nullptr;
bool lookedUp = false;

// A child of the root: only such a window is the program's to a desktop.
bool isTopLevel(Display* display, Window window) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count) == 0) return false;
    if (children) XFree(children);
    return parent == root;
}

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

// Without Xlib's own (a static Xlib, say) the window is still mapped, raised
// as well, which a new window's map does anyway; said once.
int mapThroughXlib(Display* display, Window window) {
    if (!lookedUp) {
        xlibMapWindow = reinterpret_cast<MapWindow>(dlsym(RTLD_NEXT, "XMapWindow"));
        lookedUp = true;
        if (!xlibMapWindow) {
            std::fprintf(stderr, "%s: Xlib's XMapWindow was not found; windows are mapped with XMapRaised\n",
                         PROGRAM_NAME);
        }
    }
    return xlibMapWindow ? xlibMapWindow(display, window) : XMapRaised(display, window);
}

}  // namespace

extern "C" int XMapWindow(Display* display, Window window) {
    if (isTopLevel(display, window)) identify(display, window);
    return mapThroughXlib(display, window);
}
