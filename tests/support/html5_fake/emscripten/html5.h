// A stand-in for Emscripten's emscripten/html5.h: the types, fields and
// calls web/browser.cpp uses, with Emscripten's names and meanings.
#pragma once

#include <cstdint>

// Gives native test builds the part of Emscripten's HTML5 interface they compile against. Code
// registers callbacks of the types below, or fills in the attributes and asks for a context;
// html5_fake.cpp defines the functions and hands the event structs to the callbacks.
typedef int EM_BOOL;
#define EM_TRUE 1
#define EM_FALSE 0
typedef int EMSCRIPTEN_RESULT;
#define EMSCRIPTEN_RESULT_SUCCESS 0
// An integer as wide as a pointer; zero stands for no context.
typedef intptr_t EMSCRIPTEN_WEBGL_CONTEXT_HANDLE;
// A marker, not text: it may be compared with a target but must not be read as a string.
#define EMSCRIPTEN_EVENT_TARGET_WINDOW ((const char*)2)

typedef struct EmscriptenKeyboardEvent {
    EM_BOOL ctrlKey;
    EM_BOOL shiftKey;
    EM_BOOL altKey;
    EM_BOOL metaKey;
    // Room for a key name of 31 characters and its terminator.
    char key[32];
} EmscriptenKeyboardEvent;

typedef struct EmscriptenMouseEvent {
    long targetX;
    long targetY;
} EmscriptenMouseEvent;

// html5_fake.cpp fills this by position, so a field moved or inserted here shifts the defaults
// that follow it there.
typedef struct EmscriptenWebGLContextAttributes {
    EM_BOOL alpha;
    EM_BOOL depth;
    EM_BOOL stencil;
    EM_BOOL antialias;
    EM_BOOL premultipliedAlpha;
    EM_BOOL preserveDrawingBuffer;
    int majorVersion;
    int minorVersion;
    EM_BOOL enableExtensionsByDefault;
} EmscriptenWebGLContextAttributes;

typedef EM_BOOL (*em_key_callback_func)(int eventType, const EmscriptenKeyboardEvent* event, void* userData);
typedef EM_BOOL (*em_mouse_callback_func)(int eventType, const EmscriptenMouseEvent* event, void* userData);
typedef EM_BOOL (*em_webgl_context_callback)(int eventType, const void* reserved, void* userData);

extern "C" {
EMSCRIPTEN_RESULT emscripten_set_keydown_callback(const char* target, void* userData, EM_BOOL useCapture,
                                                  em_key_callback_func callback);
EMSCRIPTEN_RESULT emscripten_set_mousemove_callback(const char* target, void* userData, EM_BOOL useCapture,
                                                    em_mouse_callback_func callback);
EMSCRIPTEN_RESULT emscripten_set_webglcontextlost_callback(const char* target, void* userData, EM_BOOL useCapture,
                                                           em_webgl_context_callback callback);
EMSCRIPTEN_RESULT emscripten_set_webglcontextrestored_callback(const char* target, void* userData, EM_BOOL useCapture,
                                                               em_webgl_context_callback callback);
// Writes every field, so it has to run before a caller sets its own choices; run later, it would
// overwrite them.
void emscripten_webgl_init_context_attributes(EmscriptenWebGLContextAttributes* attributes);
EMSCRIPTEN_WEBGL_CONTEXT_HANDLE emscripten_webgl_create_context(const char* target,
                                                                const EmscriptenWebGLContextAttributes* attributes);
EMSCRIPTEN_RESULT emscripten_webgl_make_context_current(EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context);
EM_BOOL emscripten_is_webgl_context_lost(EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context);
// The id returned is what emscripten_cancel_animation_frame() takes.
long emscripten_request_animation_frame(EM_BOOL (*callback)(double time, void* userData), void* userData);
void emscripten_cancel_animation_frame(long id);
EMSCRIPTEN_RESULT emscripten_get_canvas_element_size(const char* target, int* width, int* height);
// Given as double because a CSS size can be fractional, while the drawing buffer above has whole
// pixels.
EMSCRIPTEN_RESULT emscripten_get_element_css_size(const char* target, double* width, double* height);
}
