// GLUT for the browser build: exactly the calls the programs make, with one
// window, the page's canvas. The browser's side (its events, the animation
// frame, WebGL) is browser.cpp; the pictures are the GL layer's, which GLUT
// sets up with the window, again when WebGL is given back, and shuts down
// with the window.
//
// GLUT's rules hold: the window is reshaped before its first display and at
// each change of size; a display posted several times before a frame is one
// display; keys reach the keyboard callback as GLUT's characters, with the
// mouse position in window coordinates. The first frame is drawn onto the
// canvas before the main loop returns to the browser; each later frame the
// program swaps, at the next animation frame, the moment the browser shows
// the canvas, so that a storm of keys draws the canvas once a frame.
#include "browser.h"
#include "gl_layer.h"
#include "glut_testing.h"

#include <GL/glut.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int WINDOW_ID = 1;
// GLUT's window size when the program asks for none.
constexpr int DEFAULT_WINDOW_SIZE = 300;
// How long without a frame before WebGL's errors are asked for and the
// picture is copied for a time without WebGL: a burst of keys does neither.
constexpr double IDLE_MILLISECONDS = 250.0;

struct Callbacks {
    void (*display)() = nullptr;
    void (*reshape)(int, int) = nullptr;
    void (*keyboard)(unsigned char, int, int) = nullptr;
};

// The one window: its size, the size its picture and the page have, and
// where the mouse was last seen over it.
struct Window {
    int initialWidth = DEFAULT_WINDOW_SIZE;
    int initialHeight = DEFAULT_WINDOW_SIZE;
    bool open = false;
    bool lost = false;  // WebGL is away
    int width = 0;
    int height = 0;
    int shownWidth = 0;
    int shownHeight = 0;
    int mouseX = 0;
    int mouseY = 0;
};

// What the next animation frame has to do.
struct Frames {
    bool requested = false;
    bool reshapePending = false;
    bool redisplayPending = false;
    bool presentPending = false;
    bool drawn = false;  // the picture holds a frame
    bool idleTimer = false;
};

// GLUT's whole state: the window with its callbacks and its pending work.
struct Glut {
    Callbacks callbacks;
    Window window;
    Frames frames;
};
Glut glut;

// Named keys that GLUT gives as characters; the rest (arrows, function keys,
// modifiers) are its special keys, which the programs do not take.
struct NamedKey {
    const char* name;
    unsigned char character;
};
constexpr NamedKey NAMED_KEYS[] = {{"Escape", 27}, {"Enter", 13}, {"Backspace", 8}, {"Tab", 9}, {"Delete", 127}};

bool drawable() { return glut.window.open && !glut.window.lost && !browserContextLost(); }

void requestFrame() {
    if (glut.frames.requested || !drawable()) return;
    glut.frames.requested = true;
    browserRequestFrame();
}

void postRedisplay() {
    glut.frames.redisplayPending = true;
    requestFrame();
}

void cancelTimers() {
    if (glut.frames.requested) browserCancelFrame();
    if (glut.frames.idleTimer) browserCancelIdleTimer();
    glut.frames.requested = false;
    glut.frames.idleTimer = false;
}

void drawOnCanvas() {
    int width = 0;
    int height = 0;
    browserCanvasSize(width, height);
    glLayerPresent(width, height);
}

// A frame on the canvas starts the wait for the program to be idle again.
void present() {
    glut.frames.presentPending = false;
    drawOnCanvas();
    glut.frames.idleTimer = true;
    browserStartIdleTimer(IDLE_MILLISECONDS);
}

// The picture and the page take the window's new size just before the
// program reshapes, so that both change within one animation frame.
void reshape() {
    Window& window = glut.window;
    glut.frames.reshapePending = false;
    if (window.width != window.shownWidth || window.height != window.shownHeight) {
        window.shownWidth = window.width;
        window.shownHeight = window.height;
        glLayerSetWindowSize(window.width, window.height);
        browserTellWindowSize(window.width, window.height);
    }
    if (glut.callbacks.reshape)
        glut.callbacks.reshape(window.width, window.height);
    else
        glViewport(0, 0, window.width, window.height);
}

// What is pending, in GLUT's order. What the program asks for meanwhile is
// done here too: the next frame is asked for only for what is left.
void doPendingWork() {
    Frames& frames = glut.frames;
    frames.requested = true;
    if (drawable() && frames.reshapePending) reshape();
    if (drawable() && frames.redisplayPending) {
        frames.redisplayPending = false;
        if (glut.callbacks.display) glut.callbacks.display();
    }
    // The display may have ended the program's window.
    if (drawable() && frames.presentPending) present();
    frames.requested = false;
    if (frames.reshapePending || frames.redisplayPending || frames.presentPending) requestFrame();
}

// A CSS position over the canvas, in window pixels.
int windowCoordinate(double css, double cssExtent, int windowExtent) {
    if (!(cssExtent > 0.0)) return 0;
    return static_cast<int>(std::floor(css * windowExtent / cssExtent));
}

}  // namespace

int glutKeyCharacter(const char* key) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(key);
    if (bytes[0] >= 0x20 && bytes[0] < 0x7f && bytes[1] == 0) return bytes[0];
    // U+00A0 to U+00FF, two bytes in UTF-8: GLUT's Latin-1 character.
    if ((bytes[0] == 0xc2 || bytes[0] == 0xc3) && (bytes[1] & 0xc0) == 0x80 && bytes[2] == 0) {
        const int character = ((bytes[0] & 0x1f) << 6) | (bytes[1] & 0x3f);
        return character >= 0xa0 ? character : -1;
    }
    for (const NamedKey& named : NAMED_KEYS) {
        if (std::strcmp(key, named.name) == 0) return named.character;
    }
    return -1;
}

void glutBrowserReset() { glut = Glut{}; }

void glutBrowserFrame() { doPendingWork(); }

// Keys with Ctrl, Alt or Meta are the browser's own (a reload, a new tab); the
// rest go to the program, and to the page as well (Tab still moves the focus).
void glutBrowserKey(const char* key, bool ctrl, bool alt, bool meta) {
    if (!drawable() || !glut.callbacks.keyboard || ctrl || alt || meta) return;
    const int character = glutKeyCharacter(key);
    if (character < 0) return;
    glut.callbacks.keyboard(static_cast<unsigned char>(character), glut.window.mouseX, glut.window.mouseY);
}

void glutBrowserMouse(double x, double y, double cssWidth, double cssHeight) {
    glut.window.mouseX = windowCoordinate(x, cssWidth, glut.window.width);
    glut.window.mouseY = windowCoordinate(y, cssHeight, glut.window.height);
}

// Between frames: WebGL's errors are asked for now, and a display posted so
// that the program hears of them at its glGetError; without one, the picture
// is drawn again for the page to keep.
void glutBrowserIdle() {
    glut.frames.idleTimer = false;
    if (!drawable()) return;
    if (glLayerAskWebGl()) {
        postRedisplay();
        return;
    }
    if (!glut.frames.drawn) return;
    // The canvas's buffer is emptied once shown: the copy is of it drawn again.
    drawOnCanvas();
    browserKeepPicture();
}

// The program hears nothing of it: its keys and frames wait, and the page
// shows the picture it kept.
void glutBrowserContextLost() {
    if (!glut.window.open || glut.window.lost) return;
    glut.window.lost = true;
    cancelTimers();
    glLayerContextLost();
    browserTellWebGlAway();
}

// The program's state is as it was: the layer sets WebGL up again from the
// GL state it kept, and the window is reshaped and displayed at once, so
// that the page shows the canvas again with the picture the reader had.
void glutBrowserContextRestored() {
    Window& window = glut.window;
    if (!window.open || !window.lost) return;
    window.lost = false;
    glLayerSetUp(window.shownWidth, window.shownHeight);
    browserTellWebGlBack();
    glut.frames.reshapePending = true;
    glut.frames.redisplayPending = true;
    doPendingWork();
}

extern "C" void webShowFrame() {
    if (drawable() && glut.frames.drawn) present();
}

// Takes effect at the next frame, as a window manager's answer would.
extern "C" void webReshapeWindow(int width, int height) {
    Window& window = glut.window;
    if (!window.open) return;
    width = width < 1 ? 1 : width;
    height = height < 1 ? 1 : height;
    if (width == window.width && height == window.height) return;
    window.width = width;
    window.height = height;
    glut.frames.reshapePending = true;
    postRedisplay();
}

void glutInit(int* /*argc*/, char** /*argv*/) {}

// The canvas is double-buffered RGB, what the programs ask for.
void glutInitDisplayMode(unsigned int /*mode*/) {}

void glutInitWindowSize(int width, int height) {
    glut.window.initialWidth = width;
    glut.window.initialHeight = height;
}

// The page places its window.
void glutInitWindowPosition(int /*x*/, int /*y*/) {}

// The page has the title; the window is its canvas.
int glutCreateWindow(const char* /*title*/) {
    Window& window = glut.window;
    if (window.open) return 0;
    // The canvas is laid out before its context is made, so that the drawing
    // buffer is made once, at its size: made again, it costs the page round
    // trips to the GPU side.
    browserTellWindowSize(window.initialWidth, window.initialHeight);
    if (!browserCreateContext()) {
        browserTellNoWebGl();
        std::fprintf(stderr, "GLUT: this page's canvas has no WebGL.\n");
        std::exit(1);
    }
    window.open = true;
    window.width = window.shownWidth = window.initialWidth;
    window.height = window.shownHeight = window.initialHeight;
    glLayerSetUp(window.width, window.height);
    browserListen(true);
    // Done by the main loop, at once.
    glut.frames.reshapePending = true;
    glut.frames.redisplayPending = true;
    return WINDOW_ID;
}

void glutDisplayFunc(void (*display)()) { glut.callbacks.display = display; }

void glutReshapeFunc(void (*reshapeWindow)(int, int)) { glut.callbacks.reshape = reshapeWindow; }

void glutKeyboardFunc(void (*keyboard)(unsigned char, int, int)) { glut.callbacks.keyboard = keyboard; }

// The first reshape and display are done at once, as a native GLUT handles
// the first events, so that the first frame is on the canvas when the page's
// script ends; later frames wait for the animation frame.
void glutMainLoop() {
    doPendingWork();
    browserRunForever();
}

void glutSwapBuffers() {
    if (!glut.window.open) return;
    glLayerEndFrame();
    glut.frames.drawn = true;
    glut.frames.presentPending = true;
    requestFrame();
}

// The page keeps showing the last picture, as the reader last saw the window.
void glutDestroyWindow(int id) {
    if (id != WINDOW_ID || !glut.window.open) return;
    glut.window.open = false;
    browserListen(false);
    cancelTimers();
    glLayerShutDown();
    glut.frames = Frames{};
}
