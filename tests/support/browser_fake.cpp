// The recording fake: definitions of the browser calls GLUT makes.
#include "browser_fake.h"

#include "browser.h"

#include <cstdio>

namespace {

// One Browser record stands behind all the functions here: the browser calls write into it what
// GLUT asked for, and answer from the fields a test has set. Nothing runs by itself; a frame or an
// idle callback happens when a test calls runFrame() or runIdleTimer(), which call back into GLUT.
browserfake::Browser state;

}  // namespace

namespace browserfake {

Browser& browser() { return state; }
void reset() { state = Browser{}; }

bool runFrame() {
    if (!state.frameRequested) return false;
    // Cleared before the call, so that a frame GLUT requests from within glutBrowserFrame() stays
    // pending for the next runFrame().
    state.frameRequested = false;
    glutBrowserFrame();
    return true;
}

bool runIdleTimer() {
    if (!state.idleTimerOn) return false;
    state.idleTimerOn = false;
    glutBrowserIdle();
    return true;
}

}  // namespace browserfake

bool browserCreateContext() {
    // Counted on a refused attempt too; 0 means the context was asked for before the page was told
    // any size.
    state.sizesToldBeforeContext = static_cast<int>(state.windowSizesTold.size());
    return state.givesContext;
}
bool browserContextLost() { return state.lost; }
void browserListen(bool on) { state.listening = on; }
void browserRequestFrame() { state.frameRequested = true; }
void browserCancelFrame() { state.frameRequested = false; }
void browserStartIdleTimer(double milliseconds) {
    state.idleTimerOn = true;
    state.idleMilliseconds = milliseconds;
}
void browserCancelIdleTimer() { state.idleTimerOn = false; }
void browserCanvasSize(int& width, int& height) {
    width = state.canvasWidth;
    height = state.canvasHeight;
}
void browserTellWindowSize(int width, int height) { state.windowSizesTold.emplace_back(width, height); }
void browserKeepPicture() { ++state.picturesKept; }
void browserRunForever() { ++state.runsForever; }
void browserTellWebGlAway() { state.webglTold.emplace_back("away"); }
void browserTellWebGlBack() { state.webglTold.emplace_back("back"); }
// Said on standard error too, so that a test of the program's end sees it.
void browserTellNoWebGl() {
    state.webglTold.emplace_back("none");
    std::fputs("the page told: no WebGL\n", stderr);
}
