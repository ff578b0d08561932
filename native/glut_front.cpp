// GLUT for the native programs. The program works in window pixels, as it
// always has: its window's size, its reshape callback, its viewport and its
// projection. The window system works in device pixels. Where the desktop
// asks for a scale above 1, the window covers that many times the device
// pixels and each frame is enlarged onto them by nearest neighbour
// (enlargement.cpp); at scale 1 the program draws into its window itself
// and GLUT adds no GL call of its own.
#include "glut_front.h"

#include <GL/glut.h>

#include <cstdio>

namespace {

// GLUT's window size and mode when the program asks for none.
constexpr int DEFAULT_WINDOW_SIZE = 300;
constexpr unsigned int DEFAULT_DISPLAY_MODE = GLUT_RGBA | GLUT_SINGLE;

struct Callbacks {
    void (*display)() = nullptr;
    void (*reshape)(int, int) = nullptr;
    void (*keyboard)(unsigned char, int, int) = nullptr;
};

// GLUT's whole state: the system under it, what the program asked for, and
// the one window in window and device pixels at the scale in force.
struct Front {
    const WindowSystem* system = nullptr;
    Callbacks callbacks;
    unsigned int displayMode = DEFAULT_DISPLAY_MODE;
    PixelSize initialSize = {DEFAULT_WINDOW_SIZE, DEFAULT_WINDOW_SIZE};
    int x = -1;
    int y = -1;
    int window = 0;
    double scale = 1.0;
    PixelSize size = {0, 0};
    PixelSize device = {0, 0};
};
Front front;

// Frames go through the enlargement at a scale above 1 and straight to the
// window at 1. Where the context has no framebuffer objects, the program
// draws into the device pixels itself, unenlarged, and is told their size.
void applyScale(double scale) {
    front.scale = scale;
    if (scale == 1.0) {
        enlargementShutDown();
        return;
    }
    if (enlargementActive() || enlargementSetUp(front.system->procAddress, front.size)) return;
    std::fprintf(stderr, "GLUT: this OpenGL has no framebuffer objects; the window is drawn at %g times its size\n",
                 scale);
    front.scale = 1.0;
}

}  // namespace

void frontReset() {
    enlargementShutDown();
    front = Front{};
}

void frontInit(const WindowSystem& system, int* argc, char** argv) {
    front.system = &system;
    system.init(argc, argv);
}

void frontInitDisplayMode(unsigned int mode) { front.displayMode = mode; }

void frontInitWindowSize(int width, int height) {
    if (width > 0 && height > 0) front.initialSize = {width, height};
}

void frontInitWindowPosition(int x, int y) {
    front.x = x;
    front.y = y;
}

// One window, as the programs open: a second is refused with GLUT's 0.
int frontCreateWindow(const char* title) {
    if (!front.system || front.window != 0) return 0;
    const double scale = front.system->desktopScale(front.initialSize);
    front.size = front.initialSize;
    front.device = deviceSize(front.size, scale);
    front.window = front.system->createWindow({title, front.displayMode, front.x, front.y, front.size, front.device});
    if (front.window != 0 && scale != 1.0) applyScale(scale);
    return front.window;
}

void frontDestroyWindow(int window) {
    if (window == 0 || window != front.window) return;
    enlargementShutDown();
    front.system->destroyWindow(window);
    front.window = 0;
    front.scale = 1.0;
}

void frontDisplayFunc(void (*display)()) { front.callbacks.display = display; }
void frontReshapeFunc(void (*reshape)(int, int)) { front.callbacks.reshape = reshape; }
void frontKeyboardFunc(void (*keyboard)(unsigned char, int, int)) { front.callbacks.keyboard = keyboard; }

void frontMainLoop() {
    if (front.system) front.system->mainLoop();
}

void frontSwapBuffers() {
    if (front.window == 0) return;
    enlargementPresent(front.device);
    front.system->swapBuffers();
}

void nativeWindowSized(PixelSize device) {
    front.device = device;
    front.size = enlargementActive() ? windowSize(device, front.scale) : device;
    enlargementResize(front.size);
    if (front.callbacks.reshape)
        front.callbacks.reshape(front.size.width, front.size.height);
    else
        glViewport(0, 0, front.size.width, front.size.height);
}

void nativeScaleChanged(double scale) {
    if (front.window == 0 || scale == front.scale) return;
    applyScale(scale);
}

void nativeDisplay() {
    if (front.callbacks.display) front.callbacks.display();
}

void nativeKey(unsigned char key, int deviceX, int deviceY) {
    if (!front.callbacks.keyboard) return;
    if (enlargementActive()) {
        deviceX = static_cast<int>(deviceX / front.scale);
        deviceY = static_cast<int>(deviceY / front.scale);
    }
    front.callbacks.keyboard(key, deviceX, deviceY);
}

double nativeScale() { return front.scale; }
