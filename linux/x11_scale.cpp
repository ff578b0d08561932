// Reads the desktop's scale from the X server: the resources a desktop
// loads at login (GNOME, KDE and Xfce set Xft.dpi to 192 at 200 %) and the
// work area its window manager leaves for windows. A connection of its
// own, closed at once: freeglut opens the one the window uses.
#include "x11_scale.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include <cstdlib>

namespace {

// The value of Xft.dpi in the screen's resources (the root window's
// RESOURCE_MANAGER, read by Xlib at the connection); null where there is none.
// The text lives as long as `database`.
const char* xftDpi(Display* display, XrmDatabase& database) {
    const char* resources = XResourceManagerString(display);
    if (!resources) return nullptr;
    XrmInitialize();
    database = XrmGetStringDatabase(resources);
    char* type = nullptr;
    XrmValue value = {};
    if (!database || !XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) || !value.addr) return nullptr;
    return value.addr;
}

// The window manager's work area of the current desktop (_NET_WORKAREA),
// else the whole screen.
PixelSize workArea(Display* display) {
    const Window root = DefaultRootWindow(display);
    PixelSize area = {DisplayWidth(display, DefaultScreen(display)), DisplayHeight(display, DefaultScreen(display))};
    const auto cardinals = [&](const char* name, long count, auto use) {
        const Atom property = XInternAtom(display, name, True);
        if (property == None) return;
        Atom type = None;
        int format = 0;
        unsigned long items = 0;
        unsigned long left = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, root, property, 0, count, False, XA_CARDINAL, &type, &format, &items, &left,
                               &data) == Success &&
            data && type == XA_CARDINAL && format == 32) {
            use(reinterpret_cast<const long*>(data), items);
        }
        if (data) XFree(data);
    };
    long desktop = 0;
    cardinals("_NET_CURRENT_DESKTOP", 1, [&](const long* values, unsigned long) { desktop = values[0]; });
    cardinals("_NET_WORKAREA", 4 * (desktop + 1), [&](const long* values, unsigned long items) {
        const unsigned long at = 4 * static_cast<unsigned long>(desktop);
        if (items >= at + 4 && values[at + 2] > 0 && values[at + 3] > 0) {
            area = {static_cast<int>(values[at + 2]), static_cast<int>(values[at + 3])};
        }
    });
    return area;
}

}  // namespace

double x11Scale(const char* displayName, PixelSize window) {
    Display* display = XOpenDisplay(displayName);
    if (!display) return 1.0;
    XrmDatabase database = nullptr;
    const double wanted = x11DesktopScale(std::getenv("GDK_SCALE"), xftDpi(display, database));
    const double scale = fittedScale(wanted, window, workArea(display));
    if (database) XrmDestroyDatabase(database);
    XCloseDisplay(display);
    return scale;
}
