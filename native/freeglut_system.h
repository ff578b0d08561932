// The window system of freeglut: X11 on Linux, Windows' own on Windows.
// Each platform reaches freeglut's functions its own way (behind the
// programs' own GLUT names) and knows its desktop's scale.
#pragma once

#include "window_system.h"

#include <GL/glut.h>

// What freeglut's glutGetProcAddress returns (its GLUTproc).
using GlutProc = void (*)();

// freeglut's own functions, under whatever names the platform finds them.
struct FreeglutCalls {
    void (*init)(int* argc, char** argv);
    void (*initDisplayMode)(unsigned int mode);
    void (*initWindowSize)(int width, int height);
    void (*initWindowPosition)(int x, int y);
    int (*createWindow)(const char* title);
    void (*destroyWindow)(int window);
    void (*displayFunc)(void (*display)());
    void (*reshapeFunc)(void (*reshape)(int, int));
    void (*keyboardFunc)(void (*keyboard)(unsigned char, int, int));
    void (*mainLoop)();
    void (*swapBuffers)();
    void (*postRedisplay)();
    GlutProc (*getProcAddress)(const char* name);
};

// What the platform adds to freeglut's window.
struct FreeglutPlatform {
    // The desktop's scale for a window of that size, fitted to its work area.
    double (*desktopScale)(PixelSize window);
    // Runs once the window is open, its context current (null: nothing).
    void (*windowOpened)(const char* title);
};

// The window system over those calls.
const WindowSystem& freeglutSystem(const FreeglutCalls& calls, const FreeglutPlatform& platform);
