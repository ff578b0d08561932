// Which window system the Linux programs open their window with.
#pragma once

// The environment variable that forces one: "wayland" or "x11".
constexpr const char* PLATFORM_VARIABLE = "SECTOR_DEMOS_PLATFORM";

struct PlatformChoice {
    bool tryWayland;        // a native Wayland window first
    bool x11Fallback;       // X11 through freeglut where Wayland is not there
    const char* complaint;  // why the variable was not taken (null: it was, or is unset)
};

// From the variable's value (null: unset) and whether the command line names
// an X display (GLUT's -display): a named display is an X11 window; else
// Wayland where a compositor is there, X11 otherwise.
PlatformChoice choosePlatform(const char* variable, bool displayOption);

// Whether the environment points at a compositor: WAYLAND_DISPLAY, or
// wayland-0 in XDG_RUNTIME_DIR, where a client connects by default.
bool compositorNamed(const char* waylandDisplay, const char* runtimeDir);
