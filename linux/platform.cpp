// The Linux programs' window system, chosen at glutInit: a native Wayland
// window where a compositor answers and offers xdg-shell, else an X11
// window through freeglut, as every GLUT program has; SECTOR_DEMOS_PLATFORM
// forces either.
#include "freeglut_calls.h"
#include "platform_choice.h"
#include "wayland_system.h"
#include "x11_scale.h"

#include <cstdio>
#include <cstdlib>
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

const char* absenceText(WaylandAbsence absence) {
    switch (absence) {
    case WaylandAbsence::NO_COMPOSITOR:
        return "no Wayland compositor answers";
    case WaylandAbsence::NO_XDG_WM_BASE:
        return "the Wayland compositor offers no xdg-shell";
    case WaylandAbsence::NO_EGL:
        return "EGL gives no OpenGL for the Wayland compositor";
    case WaylandAbsence::NONE:
        break;
    }
    return "";
}

}  // namespace

const WindowSystem& nativeWindowSystem(int* argc, char** argv) {
    displayName = displayOption(*argc, argv);
    const char* variable = std::getenv(PLATFORM_VARIABLE);
    const PlatformChoice choice = choosePlatform(variable, displayName != nullptr);
    if (choice.complaint) std::fprintf(stderr, "GLUT: %s=%s %s\n", PLATFORM_VARIABLE, variable, choice.complaint);
    const bool forced = !choice.x11Fallback;
    if (choice.tryWayland &&
        (forced || compositorNamed(std::getenv("WAYLAND_DISPLAY"), std::getenv("XDG_RUNTIME_DIR")))) {
        WaylandAbsence absence = WaylandAbsence::NONE;
        const char* detail = "";
        if (const WindowSystem* wayland = waylandSystem(&absence, &detail)) return *wayland;
        if (forced) {
            std::fprintf(stderr, "GLUT: %s (%s), and %s=wayland allows no X11 window\n", absenceText(absence), detail,
                         PLATFORM_VARIABLE);
            std::exit(1);
        }
        std::fprintf(stderr, "GLUT: %s (%s): the window opens on X11\n", absenceText(absence), detail);
    }
    return freeglutSystem(linuxFreeglutCalls(), {x11DesktopScaleFor, nullptr});
}
