// Every crossing between the native GLUT (glut_front.cpp) and the window
// systems under it: freeglut over X11 or Windows, and Wayland. GLUT keeps the
// program's callbacks, the scale and the window's size in window pixels;
// a window system opens the one window in device pixels, runs the loop and
// tells GLUT what happens to the window.
#pragma once

#include "enlargement.h"
#include "pixel_scale.h"

// What opens the window: GLUT's settings at glutCreateWindow.
struct WindowRequest {
    const char* title;
    unsigned int displayMode;
    int x;
    int y;
    PixelSize window;  // the window's size in window pixels
    PixelSize device;  // and in device pixels at the desktop's scale
};

// ---- What GLUT asks of a window system: one table a system ----

struct WindowSystem {
    const char* name;
    // glutInit: connects to the display and takes the system's options from
    // the command line. A failure ends the process, as freeglut's does.
    void (*init)(int* argc, char** argv);
    // The scale the desktop asks for, for a window of this size: fitted to
    // the work area, 1 where the desktop asks for none.
    double (*desktopScale)(PixelSize window);
    // Opens the one window and makes its context current; GLUT's window id.
    int (*createWindow)(const WindowRequest& request);
    void (*destroyWindow)(int window);
    void (*swapBuffers)();
    // A display at the system's next chance, as glutPostRedisplay.
    void (*postRedisplay)();
    // Runs the events; does not return while the window is open.
    void (*mainLoop)();
    GlProcAddress procAddress;
};

// ---- What a window system tells GLUT ----

// The window now covers `device` pixels (at its first showing too): GLUT
// reshapes the program in window pixels.
void nativeWindowSized(PixelSize device);
// The desktop's scale for the window has changed; the new device size
// follows through nativeWindowSized.
void nativeScaleChanged(double scale);
// The window is to be drawn.
void nativeDisplay();
// A key's character, with the pointer's place over the window in device pixels.
void nativeKey(unsigned char key, int deviceX, int deviceY);
// GLUT's scale now, for a system that works out device sizes itself.
double nativeScale();

// ---- What each platform gives ----

// The window system the programs' GLUT runs over, chosen at glutInit from
// the command line and the environment.
const WindowSystem& nativeWindowSystem(int* argc, char** argv);
