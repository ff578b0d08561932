// freeglut under the native GLUT: freeglut opens the window in device pixels
// and runs the loop; its callbacks are GLUT's own (glut_front.cpp), which
// hand the program its sizes in window pixels.
#include "freeglut_system.h"

namespace {

// Held at file scope because the entries of FREEGLUT_SYSTEM are plain functions with no argument
// to carry it.
struct Freeglut {
    FreeglutCalls calls;
    FreeglutPlatform platform;
};
Freeglut freeglut = {};

void init(int* argc, char** argv) { freeglut.calls.init(argc, argv); }

double desktopScale(PixelSize window) { return freeglut.platform.desktopScale(window); }

void reshaped(int width, int height) { nativeWindowSized({width, height}); }

// Mode, size and position go first, since freeglut applies them when it creates the window. The
// size passed is the one in device pixels.
int createWindow(const WindowRequest& request) {
    const FreeglutCalls& calls = freeglut.calls;
    calls.initDisplayMode(request.displayMode);
    calls.initWindowSize(request.device.width, request.device.height);
    calls.initWindowPosition(request.x, request.y);
    const int window = calls.createWindow(request.title);
    if (window == 0) return 0;
    // freeglut registers callbacks for its current window, which is the one just created, so these
    // calls cannot come earlier.
    calls.displayFunc(nativeDisplay);
    calls.reshapeFunc(reshaped);
    calls.keyboardFunc(nativeKey);
    if (freeglut.platform.windowOpened) freeglut.platform.windowOpened(request.title);
    return window;
}

void destroyWindow(int window) { freeglut.calls.destroyWindow(window); }
void swapBuffers() { freeglut.calls.swapBuffers(); }
void postRedisplay() { freeglut.calls.postRedisplay(); }
void mainLoop() { freeglut.calls.mainLoop(); }
void* procAddress(const char* name) { return reinterpret_cast<void*>(freeglut.calls.getProcAddress(name)); }

// Filled by position: swapBuffers, postRedisplay and mainLoop share one signature, so exchanging
// them would still compile.
constexpr WindowSystem FREEGLUT_SYSTEM = {
    "freeglut", init, desktopScale, createWindow, destroyWindow, swapBuffers, postRedisplay, mainLoop, procAddress,
};

}  // namespace

// Copies both tables, so the caller's need not outlive the call; a second call replaces them for
// every holder of the returned reference.
const WindowSystem& freeglutSystem(const FreeglutCalls& calls, const FreeglutPlatform& platform) {
    freeglut.calls = calls;
    freeglut.platform = platform;
    return FREEGLUT_SYSTEM;
}
