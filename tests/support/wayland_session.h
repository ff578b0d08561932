// A Wayland compositor of the tests' own with no X server for its clients,
// so that a program there is a native Wayland window or nothing: Weston's
// or Sway's x11 backend on a private Xvfb, which is its seat (keys typed
// into its window reach the focused surface through the compositor's
// keyboard) and its screen; Sway takes commands too (swaymsg).
#pragma once

#include "x_session.h"

#include <string>
#include <vector>

enum class Compositor { WESTON, SWAY };

struct CompositorSettings {
    double scale = 1.0;  // Weston's output scale is whole; Sway's may be fractional
    // The seat's key repeat (wl_keyboard.repeat_info): keys a second, 0 for
    // none, and the delay before the first repeat.
    int repeatRate = 0;
    int repeatDelayMs = 400;
    int width = 1024;  // the output in logical pixels
    int height = 768;
    // Weston's shell: desktop-shell.so offers xdg-shell; fullscreen-shell.so does not.
    const char* shell = "desktop-shell.so";
    // Weston with Xwayland too, for X windows beside Wayland ones.
    bool xwayland = false;
};

struct WaylandSession {
    Compositor kind = Compositor::WESTON;
    CompositorSettings settings;
    Child compositor;
    std::string runtimeDir;  // XDG_RUNTIME_DIR: the sockets and the log
    std::string socket;      // WAYLAND_DISPLAY
    // The Xvfb that is the compositor's seat and holds its output's window.
    XSession seat;
    WindowId outputWindow = 0;
    // Sway's command socket (SWAYSOCK).
    std::string commandSocket;
    // Weston's Xwayland, where asked for (":N").
    std::string xwaylandDisplay;
};

// A top-level window as the compositor knows it; its surface's place on the
// output in logical pixels.
struct Toplevel {
    std::string title;
    std::string appId;
    int pid = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    // Surfaces beside it of the same client (decorations drawn by the client).
    int subsurfaces = 0;
};

// On failure, false with the reason in *error.
bool startWaylandSession(WaylandSession& session, Compositor kind, const CompositorSettings& settings,
                         std::string* error);
void stopWaylandSession(WaylandSession& session);
std::string describe(const WaylandSession& session);
// What a program is given to reach the compositor, and nothing of any X server.
std::vector<std::string> waylandEnvironment(const WaylandSession& session);
// Whether the compositor offers the global (wayland-info), such as
// "wp_fractional_scale_manager_v1".
bool offers(const WaylandSession& session, const std::string& interface);
// What the compositor logged, for failure messages.
std::string compositorLog(const WaylandSession& session);

// The top-level windows of the program with this title, as the compositor
// lists them now.
std::vector<Toplevel> toplevels(WaylandSession& session, const std::string& title);
// Waits up to timeoutMs for the one top-level with the title; false if none.
bool waitForToplevel(WaylandSession& session, const std::string& title, int timeoutMs, Toplevel* found);

// The whole output in device pixels.
Image outputPicture(WaylandSession& session);
// The output below Weston's panel, whose clock changes by itself.
Image desktopPicture(WaylandSession& session);
// The window's surface on the output, in device pixels; empty if it is not there.
Image surfacePicture(WaylandSession& session, const Toplevel& toplevel);
// The surface's picture once it has stayed the same for quietMs, at most timeoutMs in all.
Image settledSurfacePicture(WaylandSession& session, const std::string& title, int quietMs = 400, int timeoutMs = 8000);

// Types the keys (xdotool's key names: "x", "Escape") through the seat, delayMs apart.
bool typeKeys(WaylandSession& session, const std::vector<std::string>& keys, int delayMs = 0);
// Holds a key down for holdMs through the seat, then lets it go.
bool holdKey(WaylandSession& session, const std::string& key, int holdMs);
// Clicks the seat's first button at a point of the output in logical pixels.
bool click(WaylandSession& session, int x, int y);
// A command to the compositor for the window (Sway: "kill", "resize set 400 300").
bool command(WaylandSession& session, const std::string& title, const std::string& what);
