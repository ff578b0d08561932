// The recording stand-in: definitions of the html5.h and emscripten.h calls
// web/browser.cpp makes, and of the page's hooks.
#include "html5_fake.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdlib>
#include <cstring>

namespace {

// Plays the browser to code written against html5.h. A registration keeps the callback in a
// file-level pointer and its target's name in the shared Page; the test's event functions then
// build an event and call that pointer directly. Requests for a frame or a timer set a flag that
// runFrame() and runTimer() use up. Context calls are answered from the Page's fields, and what
// was asked for, along with the page hooks called, is written there for the test to read.
constexpr EMSCRIPTEN_WEBGL_CONTEXT_HANDLE CONTEXT = 7;
// One id for each kind is enough, as at most one frame and one timer are pending. The two differ,
// so cancelling with the other kind's id does nothing.
constexpr long FRAME_ID = 11;
constexpr long TIMER_ID = 13;

html5fake::Page state;
em_key_callback_func keyListener = nullptr;
em_mouse_callback_func mouseListener = nullptr;
em_webgl_context_callback lostListener = nullptr;
em_webgl_context_callback restoredListener = nullptr;
EM_BOOL (*frameCallback)(double, void*) = nullptr;
void (*timerCallback)(void*) = nullptr;

std::string targetName(const char* target) {
    // Compared as an address first: this target is a small number cast to a pointer, and making a
    // string of it would read invalid memory.
    if (target == EMSCRIPTEN_EVENT_TARGET_WINDOW) return "window";
    return target ? target : "";
}

// A listener of null unregisters the event's.
template <typename Listener>
EMSCRIPTEN_RESULT listen(Listener& slot, std::string& where, const char* target, Listener listener) {
    // Each event has a single slot, so a second registration replaces the first.
    slot = listener;
    where = listener ? targetName(target) : "";
    return EMSCRIPTEN_RESULT_SUCCESS;
}

html5fake::Outcome outcome(EM_BOOL returned) { return {true, returned == EM_TRUE}; }

void hook(const std::string& called) { state.hooks.push_back(called); }

}  // namespace

namespace html5fake {

Page& page() { return state; }
void reset() {
    // The Page and the callbacks are cleared together, since runFrame() and runTimer() call their
    // pointer without a null check whenever the flag is set.
    state = Page{};
    keyListener = nullptr;
    mouseListener = nullptr;
    lostListener = nullptr;
    restoredListener = nullptr;
    frameCallback = nullptr;
    timerCallback = nullptr;
}

Outcome keyDown(const char* key, bool ctrl, bool alt, bool meta) {
    if (!keyListener) return {};
    EmscriptenKeyboardEvent event{};
    // Copies at most 31 of the 32 bytes; the zeroed event supplies the terminator when the key's
    // name is longer.
    std::strncpy(event.key, key, sizeof event.key - 1);
    event.ctrlKey = ctrl;
    event.altKey = alt;
    event.metaKey = meta;
    // The listener gets event type 0 and null user data, whatever was given when it was
    // registered.
    return outcome(keyListener(0, &event, nullptr));
}

Outcome mouseMove(long targetX, long targetY) {
    if (!mouseListener) return {};
    EmscriptenMouseEvent event{};
    event.targetX = targetX;
    event.targetY = targetY;
    return outcome(mouseListener(0, &event, nullptr));
}

Outcome contextLost() {
    // Set before the listener runs and even if there is none, so a listener that asks whether the
    // context is lost is told yes.
    state.contextLost = true;
    return lostListener ? outcome(lostListener(0, nullptr, nullptr)) : Outcome{};
}

Outcome contextRestored() {
    // Cleared first, so that the listener already finds the context usable again.
    state.contextLost = false;
    return restoredListener ? outcome(restoredListener(0, nullptr, nullptr)) : Outcome{};
}

bool runFrame() {
    if (!state.frameRequested) return false;
    // Cleared before the callback, which may request the next frame; clearing afterwards would
    // wipe out that request.
    state.frameRequested = false;
    frameCallback(0.0, nullptr);
    return true;
}

bool runTimer() {
    if (!state.timerSet) return false;
    // Cleared first for the same reason as the frame. The delay is not waited for, only kept in
    // timerMilliseconds.
    state.timerSet = false;
    timerCallback(nullptr);
    return true;
}

}  // namespace html5fake

extern "C" {

EMSCRIPTEN_RESULT emscripten_set_keydown_callback(const char* target, void*, EM_BOOL, em_key_callback_func callback) {
    return listen(keyListener, state.keyTarget, target, callback);
}
EMSCRIPTEN_RESULT emscripten_set_mousemove_callback(const char* target, void*, EM_BOOL,
                                                    em_mouse_callback_func callback) {
    return listen(mouseListener, state.mouseTarget, target, callback);
}
EMSCRIPTEN_RESULT emscripten_set_webglcontextlost_callback(const char* target, void*, EM_BOOL,
                                                           em_webgl_context_callback callback) {
    return listen(lostListener, state.lostTarget, target, callback);
}
EMSCRIPTEN_RESULT emscripten_set_webglcontextrestored_callback(const char* target, void*, EM_BOOL,
                                                               em_webgl_context_callback callback) {
    return listen(restoredListener, state.restoredTarget, target, callback);
}

// Emscripten's defaults: everything on, WebGL 1.
void emscripten_webgl_init_context_attributes(EmscriptenWebGLContextAttributes* attributes) {
    *attributes = EmscriptenWebGLContextAttributes{EM_TRUE,  EM_TRUE, EM_FALSE, EM_TRUE, EM_TRUE,
                                                   EM_FALSE, 1,       0,        EM_TRUE};
}
EMSCRIPTEN_WEBGL_CONTEXT_HANDLE emscripten_webgl_create_context(const char* target,
                                                                const EmscriptenWebGLContextAttributes* attributes) {
    // Counts refused requests too, so a test can see how often creation was tried.
    ++state.contextsAskedFor;
    state.contextTarget = target;
    state.alpha = attributes->alpha;
    state.depth = attributes->depth;
    state.stencil = attributes->stencil;
    state.antialias = attributes->antialias;
    state.preserveDrawingBuffer = attributes->preserveDrawingBuffer;
    state.majorVersion = attributes->majorVersion;
    state.extensionsByDefault = attributes->enableExtensionsByDefault;
    // Zero is the handle that means no context; making it current then fails below.
    return state.givesContext ? CONTEXT : 0;
}
EMSCRIPTEN_RESULT emscripten_webgl_make_context_current(EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context) {
    return context == CONTEXT ? EMSCRIPTEN_RESULT_SUCCESS : -1;
}
EM_BOOL emscripten_is_webgl_context_lost(EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context) {
    // A handle other than the one given out is reported as not lost.
    return context == CONTEXT && state.contextLost;
}
long emscripten_request_animation_frame(EM_BOOL (*callback)(double, void*), void*) {
    // However often a frame is asked for before runFrame(), one callback runs: the last one given.
    frameCallback = callback;
    state.frameRequested = true;
    return FRAME_ID;
}
void emscripten_cancel_animation_frame(long id) {
    if (id == FRAME_ID) state.frameRequested = false;
}
// The target is ignored, as there is one canvas. By default its buffer is 466 by 414 and its CSS
// size 233 by 207, two buffer pixels to each CSS pixel.
EMSCRIPTEN_RESULT emscripten_get_canvas_element_size(const char*, int* width, int* height) {
    *width = state.canvasWidth;
    *height = state.canvasHeight;
    return EMSCRIPTEN_RESULT_SUCCESS;
}
EMSCRIPTEN_RESULT emscripten_get_element_css_size(const char*, double* width, double* height) {
    *width = state.cssWidth;
    *height = state.cssHeight;
    return EMSCRIPTEN_RESULT_SUCCESS;
}
long emscripten_set_timeout(void (*callback)(void*), double milliseconds, void*) {
    timerCallback = callback;
    state.timerSet = true;
    state.timerMilliseconds = milliseconds;
    return TIMER_ID;
}
void emscripten_clear_timeout(long id) {
    if (id == TIMER_ID) state.timerSet = false;
}
// Only counts and then returns, so the code after the call goes on running in a test.
void emscripten_exit_with_live_runtime() { ++state.runsForever; }
// Really ends the process, so a test that gets here has to expect the exit, as a death test does.
void emscripten_force_exit(int status) { std::exit(status); }

// The page's hooks (EM_JS in browser.cpp).
void tellPageWindowSize(int width, int height) {
    hook("windowSized " + std::to_string(width) + " " + std::to_string(height));
}
void tellPageToKeepPicture() { hook("keepPicture"); }
void tellPageWebGlAway() { hook("webglAway"); }
void tellPageWebGlBack() { hook("webglBack"); }
void tellPageNoWebGl() { hook("noWebGL"); }
int browserHasWebGl() { return state.hasWebGl; }

}  // extern "C"
