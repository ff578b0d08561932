// The browser's side of the browser build's GLUT, over Emscripten's html5.h:
// the page's canvas "#view" and its WebGL context, the keys of the whole
// page, the mouse over the canvas, WebGL taken away and given back, the
// animation frame and a timer; the page's hooks; and the program's exit(),
// which must end the runtime that GLUT's loop keeps alive.
#include "browser.h"

#include <emscripten.h>
#include <emscripten/html5.h>

// The page's hooks, where it has them (web/page.html.in).
EM_JS(void, tellPageWindowSize, (int width, int height), {
    if (Module['windowSized']) Module['windowSized'](width, height);
});
EM_JS(void, tellPageToKeepPicture, (), {
    if (Module['keepPicture']) Module['keepPicture']();
});
EM_JS(void, tellPageWebGlAway, (), {
    if (Module['webglAway']) Module['webglAway']();
});
EM_JS(void, tellPageWebGlBack, (), {
    if (Module['webglBack']) Module['webglBack']();
});
EM_JS(void, tellPageNoWebGl, (), {
    if (Module['noWebGL']) Module['noWebGL']();
});
// A browser with WebGL turned off may have no WebGLRenderingContext at all,
// which Emscripten's making of a context takes for granted.
EM_JS(int, browserHasWebGl, (), { return typeof WebGLRenderingContext != 'undefined'; });

namespace {

constexpr const char* CANVAS = "#view";

struct Browser {
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
    long frame = 0;
    long idleTimer = 0;
};
Browser browser;

EM_BOOL onFrame(double /*time*/, void* /*data*/) {
    browser.frame = 0;
    glutBrowserFrame();
    return EM_FALSE;
}

// The key's default action stays the page's: Tab moves the focus, Space on
// a button presses it.
EM_BOOL onKeyDown(int /*type*/, const EmscriptenKeyboardEvent* event, void* /*data*/) {
    glutBrowserKey(event->key, event->ctrlKey, event->altKey, event->metaKey);
    return EM_FALSE;
}

EM_BOOL onMouseMove(int /*type*/, const EmscriptenMouseEvent* event, void* /*data*/) {
    double width = 0.0;
    double height = 0.0;
    emscripten_get_element_css_size(CANVAS, &width, &height);
    glutBrowserMouse(static_cast<double>(event->targetX), static_cast<double>(event->targetY), width, height);
    return EM_FALSE;
}

// Kept from its default, so that the browser may give WebGL back.
EM_BOOL onContextLost(int /*type*/, const void* /*reserved*/, void* /*data*/) {
    glutBrowserContextLost();
    return EM_TRUE;
}

EM_BOOL onContextRestored(int /*type*/, const void* /*reserved*/, void* /*data*/) {
    glutBrowserContextRestored();
    return EM_FALSE;
}

void onIdle(void* /*data*/) {
    browser.idleTimer = 0;
    glutBrowserIdle();
}

}  // namespace

bool browserCreateContext() {
    if (!browserHasWebGl()) return false;
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_FALSE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;
    attributes.preserveDrawingBuffer = EM_FALSE;
    attributes.majorVersion = 1;
    attributes.minorVersion = 0;
    // Each extension enabled is a wait for the GPU side; the GL layer needs none.
    attributes.enableExtensionsByDefault = EM_FALSE;
    browser.context = emscripten_webgl_create_context(CANVAS, &attributes);
    return browser.context > 0 && emscripten_webgl_make_context_current(browser.context) == EMSCRIPTEN_RESULT_SUCCESS;
}

bool browserContextLost() { return browser.context > 0 && emscripten_is_webgl_context_lost(browser.context); }

void browserListen(bool on) {
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, on ? onKeyDown : nullptr);
    emscripten_set_mousemove_callback(CANVAS, nullptr, EM_FALSE, on ? onMouseMove : nullptr);
    emscripten_set_webglcontextlost_callback(CANVAS, nullptr, EM_FALSE, on ? onContextLost : nullptr);
    emscripten_set_webglcontextrestored_callback(CANVAS, nullptr, EM_FALSE, on ? onContextRestored : nullptr);
}

void browserRequestFrame() { browser.frame = emscripten_request_animation_frame(onFrame, nullptr); }

void browserCancelFrame() {
    if (browser.frame != 0) emscripten_cancel_animation_frame(browser.frame);
    browser.frame = 0;
}

void browserStartIdleTimer(double milliseconds) {
    browserCancelIdleTimer();
    browser.idleTimer = emscripten_set_timeout(onIdle, milliseconds, nullptr);
}

void browserCancelIdleTimer() {
    if (browser.idleTimer != 0) emscripten_clear_timeout(browser.idleTimer);
    browser.idleTimer = 0;
}

void browserCanvasSize(int& width, int& height) { emscripten_get_canvas_element_size(CANVAS, &width, &height); }

void browserRunForever() { emscripten_exit_with_live_runtime(); }

void browserTellWindowSize(int width, int height) { tellPageWindowSize(width, height); }

void browserKeepPicture() { tellPageToKeepPicture(); }

void browserTellWebGlAway() { tellPageWebGlAway(); }

void browserTellWebGlBack() { tellPageWebGlBack(); }

void browserTellNoWebGl() { tellPageNoWebGl(); }

// The program's exit() (linked with --wrap=exit). GLUT's loop keeps the
// runtime alive, so a plain exit() would stop only the callback it is called
// from, and the page would never learn that the program ended.
// emscripten_force_exit ends the runtime as a closed window ends the native
// program: the page's onExit is told the status.
extern "C" [[noreturn]] void __wrap_exit(int status) {
    emscripten_force_exit(status);
    __builtin_unreachable();
}
