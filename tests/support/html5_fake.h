// A recording stand-in for Emscripten's html5.h under the browser's side of
// the browser build (web/browser.cpp): a test sends the page's events to
// what browser.cpp registered, and sees what it asked for, the way a browser
// runs its event listeners (a listener's true is a default prevented).
#pragma once

#include <string>
#include <vector>

namespace html5fake {

// What one event's listener did; heard is false where none was registered.
struct Outcome {
    bool heard = false;
    bool defaultPrevented = false;
};

struct Page {
    // The canvas's context, as browser.cpp asked for it.
    bool hasWebGl = true;  // WebGLRenderingContext is there
    bool givesContext = true;
    int contextsAskedFor = 0;
    bool contextLost = false;
    std::string contextTarget;
    bool alpha = true, depth = true, stencil = true, antialias = true, preserveDrawingBuffer = true;
    int majorVersion = 0;
    bool extensionsByDefault = true;
    // The canvas: its drawing buffer and its CSS size.
    int canvasWidth = 466;
    int canvasHeight = 414;
    double cssWidth = 233.0;
    double cssHeight = 207.0;
    // Where each listener was registered ("window", "#view"), empty if none.
    std::string keyTarget, mouseTarget, lostTarget, restoredTarget;
    bool frameRequested = false;
    bool timerSet = false;
    double timerMilliseconds = 0.0;
    // The page's hooks called, by name with their arguments ("windowSized 233 207").
    std::vector<std::string> hooks;
    int runsForever = 0;
};

Page& page();
void reset();

Outcome keyDown(const char* key, bool ctrl = false, bool alt = false, bool meta = false);
Outcome mouseMove(long targetX, long targetY);
Outcome contextLost();
Outcome contextRestored();
// The animation frame and the timer, if asked for.
bool runFrame();
bool runTimer();

}  // namespace html5fake
