// The recording fake: definitions of the browser calls GLUT makes.
#include "browser_fake.h"

#include "browser.h"

namespace {

browserfake::Browser state;

}  // namespace

namespace browserfake {

Browser& browser() { return state; }
void reset() { state = Browser{}; }

bool runFrame() {
    if (!state.frameRequested) return false;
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

bool browserCreateContext() { return state.givesContext; }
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
