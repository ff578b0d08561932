// The programs' window as a native Wayland window: an xdg-shell toplevel
// with its decorations (libdecor), keys from the seat's keymap (xkbcommon),
// a desktop OpenGL context of EGL, and a buffer of the device pixels the
// window covers at the compositor's scale.
#pragma once

#include "window_system.h"

// Why Wayland was not there; NONE where it is.
enum class WaylandAbsence { NONE, NO_COMPOSITOR, NO_XDG_WM_BASE, NO_EGL };

// Connects to the compositor (WAYLAND_DISPLAY, else wayland-0) and sets up
// EGL for it. Null, with why in *absence and the connection closed, where
// there is no compositor, it offers no xdg_wm_base, or EGL gives no desktop
// OpenGL for it; *detail then names what failed.
const WindowSystem* waylandSystem(WaylandAbsence* absence, const char** detail);
