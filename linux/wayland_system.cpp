// The Wayland window system. What Weston's simple-egl client does, with
// what a desktop asks of a window on top:
// - libdecor gives the surface its xdg-shell toplevel role with the title
//   and, as its app id, the class the window carries on X11, and its
//   decorations: the compositor's own through xdg-decoration where it
//   offers them, drawn beside the surface where it does not (GNOME);
// - keys come from the seat's keymap through xkbcommon, as characters with
//   the modifiers applied as X11's XLookupString applies them, and repeat
//   at the seat's rate and delay, timed here, since Wayland leaves repeat
//   to the client;
// - the window is in logical pixels, its buffer in device pixels: the
//   output's whole scale through wl_surface.set_buffer_scale, or the
//   compositor's fractional scale with wp_viewporter giving the size;
// - a redisplay waits for the compositor's frame callback, a key's frame is
//   drawn at once, as on X11; eglSwapBuffers never waits, so a hidden window
//   never holds a key's frame back.
#include "wayland_system.h"

#include "fractional-scale-v1-client-protocol.h"
#include "viewporter-client-protocol.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/glut.h>
#include <libdecor.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/timerfd.h>
#include <unistd.h>
#include <wayland-client.h>
#include <wayland-egl.h>
#include <xkbcommon/xkbcommon.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// The class the window carries on X11 (window_identity(), linux/CMakeLists.txt):
// its app id here, so that the desktop entry, icons and metadata match.
extern const char* const WINDOW_CLASS;

namespace {

constexpr int WINDOW_ID = 1;
constexpr int MAX_OUTPUTS = 16;
// wp_fractional_scale_v1 gives its scale in 120ths.
constexpr double FRACTIONAL_SCALE_DENOMINATOR = 120.0;
// A buffer's side at most: what the software renderers and most GPUs take.
constexpr int MAX_BUFFER_SIDE = 16384;
// Evdev key codes are XKB's less 8.
constexpr xkb_keycode_t EVDEV_TO_XKB = 8;
constexpr int MS_PER_SECOND = 1000;
constexpr long NS_PER_MS = 1000000;
// The interface versions this client speaks.
constexpr uint32_t COMPOSITOR_VERSION = 4;
constexpr uint32_t SEAT_VERSION = 5;    // repeat_info came with 4
constexpr uint32_t OUTPUT_VERSION = 2;  // the scale came with 2
constexpr unsigned int GLUT_KEY_CHARACTERS = 256;

struct Output {
    wl_output* output;
    uint32_t name;
    int scale;
    bool entered;  // the window's surface is on it
};

// The one window: its surface and roles, its sizes and where its frames are.
struct Window {
    wl_surface* surface;
    wp_viewport* viewport;
    wp_fractional_scale_v1* fractional;
    libdecor_frame* frame;
    wl_egl_window* eglWindow;
    EGLSurface eglSurface;
    bool open;
    bool configured;
    PixelSize size;          // logical pixels, as the compositor configures it
    PixelSize device;        // the buffer's pixels
    int bufferScale;         // the whole scale given to wl_surface.set_buffer_scale
    double fractionalScale;  // the compositor's preferred scale, 0 until it says
    wl_callback* frameCallback;
    bool resizePending;
    bool redisplayPending;
    bool closing;  // the compositor asked for the window to close
};

// The keyboard: its keymap, the key held for repeat and the repeat's timer.
struct Keyboard {
    wl_keyboard* keyboard;
    wl_pointer* pointer;
    xkb_context* context;
    xkb_keymap* keymap;
    xkb_state* state;
    int repeatRate;  // keys a second; 0: none
    int repeatDelayMs;
    xkb_keycode_t repeating;  // 0: none
    int timer;
    double pointerX;  // logical pixels over the surface
    double pointerY;
};

// The Wayland platform's whole state, cleared in one statement.
struct Wayland {
    wl_display* display;
    wl_registry* registry;
    wl_compositor* compositor;
    wl_seat* seat;
    wp_viewporter* viewporter;
    wp_fractional_scale_manager_v1* fractionalManager;
    bool hasXdgWmBase;
    Output outputs[MAX_OUTPUTS];
    int outputCount;
    libdecor* decor;
    EGLDisplay eglDisplay;
    EGLConfig eglConfig;
    EGLContext eglContext;
    Keyboard keys;
    Window window;
};
Wayland wayland = {};

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "GLUT: %s\n", what);
    std::exit(1);
}

// The connection is gone or broken: as a lost X connection ends an X
// program, with a line and status 1.
[[noreturn]] void connectionLost() {
    const int error = wl_display_get_error(wayland.display);
    std::fprintf(stderr, "GLUT: the connection to the Wayland compositor was lost (%s)\n",
                 std::strerror(error ? error : EPIPE));
    std::exit(1);
}

// ---- Sizes and scale ----

// The scale of the outputs the surface is on: the largest whole scale among
// them, as toolkits take it, or the one all outputs share before it is on any.
int outputScale() {
    int entered = 0;
    int shared = 0;
    bool alike = true;
    for (int i = 0; i < wayland.outputCount; ++i) {
        const Output& output = wayland.outputs[i];
        if (output.entered && output.scale > entered) entered = output.scale;
        if (i > 0 && output.scale != shared) alike = false;
        shared = output.scale;
    }
    if (entered > 0) return entered;
    return alike && shared > 0 ? shared : 1;
}

double compositorScale() {
    return wayland.window.fractionalScale > 0.0 ? wayland.window.fractionalScale : outputScale();
}

// The buffer for the window's size at GLUT's scale: set_buffer_scale where
// that is whole and the compositor gives no fractional scale, else a
// viewport of the window's logical size over a buffer of its device pixels.
void sizeBuffer() {
    Window& window = wayland.window;
    const double scale = nativeScale();
    const int whole = static_cast<int>(scale);
    const bool viewport = window.viewport && (wayland.window.fractionalScale > 0.0 || whole != scale);
    window.size = configuredWindow(window.size, window.size.width, window.size.height, scale, MAX_BUFFER_SIDE);
    const PixelSize device = deviceSize(window.size, scale);
    window.bufferScale = viewport ? 1 : whole;
    wl_surface_set_buffer_scale(window.surface, window.bufferScale);
    if (window.viewport) {
        if (viewport) {
            wp_viewport_set_destination(window.viewport, window.size.width, window.size.height);
        } else {
            wp_viewport_set_destination(window.viewport, -1, -1);
        }
    }
    if (device.width != window.device.width || device.height != window.device.height) {
        window.device = device;
        if (window.eglWindow) wl_egl_window_resize(window.eglWindow, device.width, device.height, 0, 0);
    }
}

// The compositor's scale has changed: GLUT hears first, then the buffer
// follows at the next frame, reshaped as a window whose size changed.
void scaleMayHaveChanged() {
    Window& window = wayland.window;
    if (!window.open) return;
    nativeScaleChanged(compositorScale());
    window.resizePending = true;
    window.redisplayPending = true;
}

// ---- Frames ----

void frameDone(void*, wl_callback* callback, uint32_t) {
    wl_callback_destroy(callback);
    wayland.window.frameCallback = nullptr;
}
constexpr wl_callback_listener FRAME_LISTENER = {frameDone};

// Reshape and display, in GLUT's order, once the compositor has configured
// the window and shown its last frame.
void doPendingWork() {
    Window& window = wayland.window;
    // As freeglut does when the window manager closes an X window: the
    // window goes, and the program ends with status 0.
    if (window.closing) {
        glutDestroyWindow(WINDOW_ID);
        std::exit(0);
    }
    if (!window.open || !window.configured || window.frameCallback) return;
    if (window.resizePending) {
        window.resizePending = false;
        sizeBuffer();
        nativeWindowSized(window.device);
    }
    if (window.redisplayPending) {
        window.redisplayPending = false;
        nativeDisplay();
    }
}

// ---- The toplevel (libdecor) ----

void decorError(libdecor*, libdecor_error, const char* message) {
    std::fprintf(stderr, "GLUT: the window's decorations failed: %s\n", message);
    std::exit(1);
}
libdecor_interface DECOR_INTERFACE = {decorError, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}};

// A size of 0 leaves it to the window: it keeps the size it has.
void frameConfigure(libdecor_frame* frame, libdecor_configuration* configuration, void*) {
    Window& window = wayland.window;
    int width = 0;
    int height = 0;
    if (!libdecor_configuration_get_content_size(configuration, frame, &width, &height)) width = height = 0;
    window.size = configuredWindow(window.size, width, height, nativeScale(), MAX_BUFFER_SIDE);
    libdecor_state* state = libdecor_state_new(window.size.width, window.size.height);
    libdecor_frame_commit(frame, state, configuration);
    libdecor_state_free(state);
    window.configured = true;
    window.resizePending = true;
    window.redisplayPending = true;
}

// Done outside libdecor's own call, which still holds the frame.
void frameClose(libdecor_frame*, void*) { wayland.window.closing = true; }

// The decorations' subsurfaces are committed with the window's own surface.
void frameCommit(libdecor_frame*, void*) { wl_surface_commit(wayland.window.surface); }

void frameDismissPopup(libdecor_frame*, const char*, void*) {}

libdecor_frame_interface FRAME_INTERFACE = {
    frameConfigure, frameClose, frameCommit, frameDismissPopup, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}};

// ---- Outputs and the surface's place on them ----

Output* findOutput(wl_output* output) {
    for (int i = 0; i < wayland.outputCount; ++i) {
        if (wayland.outputs[i].output == output) return &wayland.outputs[i];
    }
    return nullptr;
}

void outputGeometry(void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*, const char*, int32_t) {
}
void outputMode(void*, wl_output*, uint32_t, int32_t, int32_t, int32_t) {}
void outputDone(void*, wl_output* output) {
    if (findOutput(output) && findOutput(output)->entered) scaleMayHaveChanged();
}
void outputScale(void*, wl_output* output, int32_t factor) {
    if (Output* known = findOutput(output)) known->scale = factor;
}
// Listeners whose interfaces grow with libwayland's versions are filled by
// name: the events of the versions bound here, and nothing for the rest,
// which the compositor never sends to a proxy of an older version.
wl_output_listener outputListener() {
    wl_output_listener listener = {};
    listener.geometry = outputGeometry;
    listener.mode = outputMode;
    listener.done = outputDone;
    listener.scale = outputScale;
    return listener;
}
const wl_output_listener OUTPUT_LISTENER = outputListener();

void surfaceEnter(void*, wl_surface*, wl_output* output) {
    if (Output* known = findOutput(output)) known->entered = true;
    scaleMayHaveChanged();
}
void surfaceLeave(void*, wl_surface*, wl_output* output) {
    if (Output* known = findOutput(output)) known->entered = false;
    scaleMayHaveChanged();
}
wl_surface_listener surfaceListener() {
    wl_surface_listener listener = {};
    listener.enter = surfaceEnter;
    listener.leave = surfaceLeave;
    return listener;
}
const wl_surface_listener SURFACE_LISTENER = surfaceListener();

void preferredScale(void*, wp_fractional_scale_v1*, uint32_t scale) {
    wayland.window.fractionalScale = scale / FRACTIONAL_SCALE_DENOMINATOR;
    scaleMayHaveChanged();
}
constexpr wp_fractional_scale_v1_listener FRACTIONAL_LISTENER = {preferredScale};

// ---- Keys ----

void stopRepeat() {
    wayland.keys.repeating = 0;
    const itimerspec off = {};
    timerfd_settime(wayland.keys.timer, 0, &off, nullptr);
}

itimerspec after(int firstMs, int everyMs) {
    itimerspec times = {};
    times.it_value.tv_sec = firstMs / MS_PER_SECOND;
    times.it_value.tv_nsec = (firstMs % MS_PER_SECOND) * NS_PER_MS;
    times.it_interval.tv_sec = everyMs / MS_PER_SECOND;
    times.it_interval.tv_nsec = (everyMs % MS_PER_SECOND) * NS_PER_MS;
    return times;
}

// The key's character as GLUT gives it (Latin-1, control characters with
// Ctrl), to the program with the pointer's place in device pixels; keys
// without one are GLUT's special keys, which the programs do not take.
void typeKey(xkb_keycode_t key) {
    Keyboard& keys = wayland.keys;
    const uint32_t character = xkb_state_key_get_utf32(keys.state, key);
    if (character == 0 || character >= GLUT_KEY_CHARACTERS) return;
    const double scale = nativeScale();
    nativeKey(static_cast<unsigned char>(character), static_cast<int>(keys.pointerX * scale),
              static_cast<int>(keys.pointerY * scale));
}

void keymap(void*, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size) {
    Keyboard& keys = wayland.keys;
    if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1) {
        close(fd);
        return;
    }
    void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    close(fd);
    if (text == MAP_FAILED) return;
    // The text ends with a NUL within its size, or, as some virtual
    // keyboards send it, at its size.
    const char* keymapText = static_cast<const char*>(text);
    xkb_keymap* map = xkb_keymap_new_from_buffer(keys.context, keymapText, strnlen(keymapText, size),
                                                 XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
    munmap(text, size);
    if (!map) return;
    xkb_state_unref(keys.state);
    xkb_keymap_unref(keys.keymap);
    keys.keymap = map;
    keys.state = xkb_state_new(map);
}

void keyboardEnter(void*, wl_keyboard*, uint32_t, wl_surface*, wl_array*) {}
void keyboardLeave(void*, wl_keyboard*, uint32_t, wl_surface*) { stopRepeat(); }

void key(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t code, uint32_t state) {
    Keyboard& keys = wayland.keys;
    if (!keys.state) return;
    const xkb_keycode_t pressed = code + EVDEV_TO_XKB;
    if (state != WL_KEYBOARD_KEY_STATE_PRESSED) {
        if (pressed == keys.repeating) stopRepeat();
        return;
    }
    // The last key pressed that repeats is the one that does; a modifier
    // pressed meanwhile changes what it types, as on X11.
    if (keys.repeatRate > 0 && xkb_keymap_key_repeats(keys.keymap, pressed)) {
        keys.repeating = pressed;
        const itimerspec repeat = after(keys.repeatDelayMs, MS_PER_SECOND / keys.repeatRate);
        timerfd_settime(keys.timer, 0, &repeat, nullptr);
    }
    typeKey(pressed);
}

void modifiers(void*, wl_keyboard*, uint32_t, uint32_t depressed, uint32_t latched, uint32_t locked, uint32_t group) {
    if (wayland.keys.state) xkb_state_update_mask(wayland.keys.state, depressed, latched, locked, 0, 0, group);
}

void repeatInfo(void*, wl_keyboard*, int32_t rate, int32_t delay) {
    wayland.keys.repeatRate = rate > MS_PER_SECOND ? MS_PER_SECOND : rate;
    wayland.keys.repeatDelayMs = delay > 0 ? delay : 0;
    if (rate <= 0) stopRepeat();
}
constexpr wl_keyboard_listener KEYBOARD_LISTENER = {keymap, keyboardEnter, keyboardLeave, key, modifiers, repeatInfo};

// Each time the repeat's timer has run out since it was last read is a key.
void repeatKeys() {
    uint64_t expirations = 0;
    if (read(wayland.keys.timer, &expirations, sizeof expirations) != sizeof expirations) return;
    for (uint64_t i = 0; i < expirations && wayland.keys.repeating != 0; ++i) typeKey(wayland.keys.repeating);
}

// The pointer only says where it is, for the place GLUT gives with a key.
void pointerEnter(void*, wl_pointer*, uint32_t, wl_surface*, wl_fixed_t x, wl_fixed_t y) {
    wayland.keys.pointerX = wl_fixed_to_double(x);
    wayland.keys.pointerY = wl_fixed_to_double(y);
}
void pointerLeave(void*, wl_pointer*, uint32_t, wl_surface*) {}
void pointerMotion(void*, wl_pointer*, uint32_t, wl_fixed_t x, wl_fixed_t y) {
    wayland.keys.pointerX = wl_fixed_to_double(x);
    wayland.keys.pointerY = wl_fixed_to_double(y);
}
void pointerButton(void*, wl_pointer*, uint32_t, uint32_t, uint32_t, uint32_t) {}
void pointerAxis(void*, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) {}
void pointerFrame(void*, wl_pointer*) {}
void pointerAxisSource(void*, wl_pointer*, uint32_t) {}
void pointerAxisStop(void*, wl_pointer*, uint32_t, uint32_t) {}
void pointerAxisDiscrete(void*, wl_pointer*, uint32_t, int32_t) {}
wl_pointer_listener pointerListener() {
    wl_pointer_listener listener = {};
    listener.enter = pointerEnter;
    listener.leave = pointerLeave;
    listener.motion = pointerMotion;
    listener.button = pointerButton;
    listener.axis = pointerAxis;
    listener.frame = pointerFrame;
    listener.axis_source = pointerAxisSource;
    listener.axis_stop = pointerAxisStop;
    listener.axis_discrete = pointerAxisDiscrete;
    return listener;
}
const wl_pointer_listener POINTER_LISTENER = pointerListener();

void seatCapabilities(void*, wl_seat* seat, uint32_t capabilities) {
    Keyboard& keys = wayland.keys;
    if ((capabilities & WL_SEAT_CAPABILITY_KEYBOARD) && !keys.keyboard) {
        keys.keyboard = wl_seat_get_keyboard(seat);
        wl_keyboard_add_listener(keys.keyboard, &KEYBOARD_LISTENER, nullptr);
    }
    if ((capabilities & WL_SEAT_CAPABILITY_POINTER) && !keys.pointer) {
        keys.pointer = wl_seat_get_pointer(seat);
        wl_pointer_add_listener(keys.pointer, &POINTER_LISTENER, nullptr);
    }
}
void seatName(void*, wl_seat*, const char*) {}
constexpr wl_seat_listener SEAT_LISTENER = {seatCapabilities, seatName};

// ---- The registry ----

uint32_t atMost(uint32_t offered, uint32_t spoken) { return offered < spoken ? offered : spoken; }

void global(void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
    if (std::strcmp(interface, wl_compositor_interface.name) == 0) {
        wayland.compositor = static_cast<wl_compositor*>(
            wl_registry_bind(registry, name, &wl_compositor_interface, atMost(version, COMPOSITOR_VERSION)));
    } else if (std::strcmp(interface, "xdg_wm_base") == 0) {
        wayland.hasXdgWmBase = true;  // libdecor binds it itself
    } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && !wayland.seat) {
        wayland.seat = static_cast<wl_seat*>(
            wl_registry_bind(registry, name, &wl_seat_interface, atMost(version, SEAT_VERSION)));
        wl_seat_add_listener(wayland.seat, &SEAT_LISTENER, nullptr);
    } else if (std::strcmp(interface, wl_output_interface.name) == 0 && wayland.outputCount < MAX_OUTPUTS) {
        Output& output = wayland.outputs[wayland.outputCount++];
        output = {static_cast<wl_output*>(
                      wl_registry_bind(registry, name, &wl_output_interface, atMost(version, OUTPUT_VERSION))),
                  name, 1, false};
        wl_output_add_listener(output.output, &OUTPUT_LISTENER, nullptr);
    } else if (std::strcmp(interface, wp_viewporter_interface.name) == 0) {
        wayland.viewporter = static_cast<wp_viewporter*>(wl_registry_bind(registry, name, &wp_viewporter_interface, 1));
    } else if (std::strcmp(interface, wp_fractional_scale_manager_v1_interface.name) == 0) {
        wayland.fractionalManager = static_cast<wp_fractional_scale_manager_v1*>(
            wl_registry_bind(registry, name, &wp_fractional_scale_manager_v1_interface, 1));
    }
}

void globalRemove(void*, wl_registry*, uint32_t name) {
    for (int i = 0; i < wayland.outputCount; ++i) {
        if (wayland.outputs[i].name != name) continue;
        wl_output_destroy(wayland.outputs[i].output);
        wayland.outputs[i] = wayland.outputs[--wayland.outputCount];
        scaleMayHaveChanged();
        return;
    }
}
constexpr wl_registry_listener REGISTRY_LISTENER = {global, globalRemove};

// ---- EGL ----

// A window config of desktop OpenGL with the buffers the display mode asks
// for and no others: no alpha unless asked, so that the compositor shows
// the window opaque whatever alpha the program clears to.
bool chooseConfig(unsigned int mode, EGLConfig* chosen) {
    const EGLint wanted[] = {EGL_SURFACE_TYPE,
                             EGL_WINDOW_BIT,
                             EGL_RENDERABLE_TYPE,
                             EGL_OPENGL_BIT,
                             EGL_RED_SIZE,
                             8,
                             EGL_GREEN_SIZE,
                             8,
                             EGL_BLUE_SIZE,
                             8,
                             EGL_ALPHA_SIZE,
                             (mode & GLUT_ALPHA) ? 1 : 0,
                             EGL_DEPTH_SIZE,
                             (mode & GLUT_DEPTH) ? 1 : 0,
                             EGL_STENCIL_SIZE,
                             (mode & GLUT_STENCIL) ? 1 : 0,
                             EGL_NONE};
    constexpr int MAX_CONFIGS = 64;
    EGLConfig configs[MAX_CONFIGS];
    EGLint count = 0;
    if (!eglChooseConfig(wayland.eglDisplay, wanted, configs, MAX_CONFIGS, &count) || count == 0) return false;
    for (EGLint i = 0; i < count; ++i) {
        EGLint alpha = 0;
        eglGetConfigAttrib(wayland.eglDisplay, configs[i], EGL_ALPHA_SIZE, &alpha);
        if ((alpha > 0) == ((mode & GLUT_ALPHA) != 0)) {
            *chosen = configs[i];
            return true;
        }
    }
    *chosen = configs[0];
    return true;
}

bool setUpEgl() {
    wayland.eglDisplay = eglGetPlatformDisplay(EGL_PLATFORM_WAYLAND_KHR, wayland.display, nullptr);
    EGLint major = 0;
    EGLint minor = 0;
    if (wayland.eglDisplay == EGL_NO_DISPLAY || !eglInitialize(wayland.eglDisplay, &major, &minor)) return false;
    if (!eglBindAPI(EGL_OPENGL_API)) {
        eglTerminate(wayland.eglDisplay);
        return false;
    }
    return true;
}

// ---- The window system's calls ----

void init(int* argc, char** argv) {
    // GLUT's options for X11 mean nothing here and are taken off, as freeglut takes them.
    struct Option {
        const char* name;
        int arguments;
    };
    constexpr Option OPTIONS[] = {{"-display", 1}, {"-geometry", 1}, {"-direct", 0}, {"-indirect", 0},
                                  {"-iconic", 0},  {"-gldebug", 0},  {"-sync", 0}};
    int kept = 1;
    for (int i = 1; i < *argc; ++i) {
        int skip = -1;
        for (const Option& option : OPTIONS) {
            if (std::strcmp(argv[i], option.name) == 0) skip = option.arguments;
        }
        if (skip < 0 || i + skip >= *argc) {
            argv[kept++] = argv[i];
            continue;
        }
        i += skip;
    }
    argv[kept] = nullptr;
    *argc = kept;
}

double desktopScale(PixelSize) { return outputScale(); }

int createWindow(const WindowRequest& request) {
    Window& window = wayland.window;
    if (window.open) return 0;
    if (!chooseConfig(request.displayMode, &wayland.eglConfig))
        fail("EGL has no window configuration for the display mode");
    wayland.eglContext = eglCreateContext(wayland.eglDisplay, wayland.eglConfig, EGL_NO_CONTEXT, nullptr);
    if (wayland.eglContext == EGL_NO_CONTEXT) fail("EGL made no OpenGL context");

    window.surface = wl_compositor_create_surface(wayland.compositor);
    wl_surface_add_listener(window.surface, &SURFACE_LISTENER, nullptr);
    if (wayland.viewporter) window.viewport = wp_viewporter_get_viewport(wayland.viewporter, window.surface);
    if (wayland.fractionalManager && window.viewport) {
        window.fractional = wp_fractional_scale_manager_v1_get_fractional_scale(wayland.fractionalManager,
                                                                                window.surface);
        wp_fractional_scale_v1_add_listener(window.fractional, &FRACTIONAL_LISTENER, nullptr);
    }
    window.size = configuredWindow(request.window, 0, 0, 1.0, MAX_BUFFER_SIDE);
    window.device = request.device;

    wayland.decor = libdecor_new(wayland.display, &DECOR_INTERFACE);
    if (!wayland.decor) fail("libdecor could not start");
    window.frame = libdecor_decorate(wayland.decor, window.surface, &FRAME_INTERFACE, nullptr);
    if (!window.frame) fail("libdecor could not decorate the window");
    libdecor_frame_set_title(window.frame, request.title);
    libdecor_frame_set_app_id(window.frame, WINDOW_CLASS);
    libdecor_frame_map(window.frame);
    // The first configure comes before the first buffer.
    while (!window.configured) {
        if (libdecor_dispatch(wayland.decor, -1) < 0) connectionLost();
    }

    window.eglWindow = wl_egl_window_create(window.surface, window.device.width, window.device.height);
    window.eglSurface = eglCreateWindowSurface(wayland.eglDisplay, wayland.eglConfig,
                                               reinterpret_cast<EGLNativeWindowType>(window.eglWindow), nullptr);
    if (window.eglSurface == EGL_NO_SURFACE ||
        !eglMakeCurrent(wayland.eglDisplay, window.eglSurface, window.eglSurface, wayland.eglContext)) {
        fail("EGL could not draw into the window");
    }
    eglSwapInterval(wayland.eglDisplay, 0);
    window.open = true;
    return WINDOW_ID;
}

void destroyWindow(int) {
    Window& window = wayland.window;
    if (!window.open) return;
    stopRepeat();
    eglMakeCurrent(wayland.eglDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroySurface(wayland.eglDisplay, window.eglSurface);
    eglDestroyContext(wayland.eglDisplay, wayland.eglContext);
    wl_egl_window_destroy(window.eglWindow);
    if (window.frameCallback) wl_callback_destroy(window.frameCallback);
    libdecor_frame_unref(window.frame);
    if (window.fractional) wp_fractional_scale_v1_destroy(window.fractional);
    if (window.viewport) wp_viewport_destroy(window.viewport);
    wl_surface_destroy(window.surface);
    wl_display_flush(wayland.display);
    window = {};
}

// Each swap asks for the frame callback that paces the next redisplay.
void swapBuffers() {
    Window& window = wayland.window;
    if (!window.open) return;
    if (!window.frameCallback) {
        window.frameCallback = wl_surface_frame(window.surface);
        wl_callback_add_listener(window.frameCallback, &FRAME_LISTENER, nullptr);
    }
    eglSwapBuffers(wayland.eglDisplay, window.eglSurface);
}

void postRedisplay() { wayland.window.redisplayPending = true; }

// The compositor's events, the repeat's timer, and the work they leave.
void mainLoop() {
    wl_display* display = wayland.display;
    for (;;) {
        doPendingWork();
        while (wl_display_prepare_read(display) != 0) {
            if (wl_display_dispatch_pending(display) < 0) connectionLost();
        }
        if (wl_display_flush(display) < 0 && errno != EAGAIN) {
            wl_display_cancel_read(display);
            connectionLost();
        }
        pollfd waiting[] = {{wl_display_get_fd(display), POLLIN, 0}, {wayland.keys.timer, POLLIN, 0}};
        if (poll(waiting, 2, -1) < 0) {
            wl_display_cancel_read(display);
            if (errno == EINTR) continue;
            connectionLost();
        }
        if (waiting[0].revents & (POLLERR | POLLHUP)) {
            wl_display_cancel_read(display);
            connectionLost();
        }
        if (waiting[0].revents & POLLIN) {
            if (wl_display_read_events(display) < 0) connectionLost();
        } else {
            wl_display_cancel_read(display);
        }
        if (wl_display_dispatch_pending(display) < 0) connectionLost();
        if (libdecor_dispatch(wayland.decor, 0) < 0) connectionLost();
        if (waiting[1].revents & POLLIN) repeatKeys();
    }
}

void* procAddress(const char* name) { return reinterpret_cast<void*>(eglGetProcAddress(name)); }

constexpr WindowSystem WAYLAND_SYSTEM = {
    "Wayland", init, desktopScale, createWindow, destroyWindow, swapBuffers, postRedisplay, mainLoop, procAddress,
};

void disconnect() {
    wl_display_disconnect(wayland.display);
    wayland = {};
}

}  // namespace

const WindowSystem* waylandSystem(WaylandAbsence* absence, const char** detail) {
    wayland = {};
    // libwayland would say so itself, in a line of its own.
    const char* name = std::getenv("WAYLAND_DISPLAY");
    if ((!name || name[0] != '/') && !std::getenv("XDG_RUNTIME_DIR")) {
        *absence = WaylandAbsence::NO_COMPOSITOR;
        *detail = "XDG_RUNTIME_DIR is not set";
        return nullptr;
    }
    wayland.display = wl_display_connect(nullptr);
    if (!wayland.display) {
        *absence = WaylandAbsence::NO_COMPOSITOR;
        *detail = std::strerror(errno);
        return nullptr;
    }
    wayland.registry = wl_display_get_registry(wayland.display);
    wl_registry_add_listener(wayland.registry, &REGISTRY_LISTENER, nullptr);
    // The globals, then what binding them sends (the seat's capabilities, the outputs' scales).
    if (wl_display_roundtrip(wayland.display) < 0 || wl_display_roundtrip(wayland.display) < 0) {
        *absence = WaylandAbsence::NO_COMPOSITOR;
        *detail = "the compositor did not answer";
        disconnect();
        return nullptr;
    }
    if (!wayland.compositor || !wayland.hasXdgWmBase) {
        *absence = WaylandAbsence::NO_XDG_WM_BASE;
        *detail = wayland.compositor ? "it offers no xdg_wm_base" : "it offers no wl_compositor";
        disconnect();
        return nullptr;
    }
    if (!setUpEgl()) {
        *absence = WaylandAbsence::NO_EGL;
        *detail = "EGL gives no desktop OpenGL for it";
        disconnect();
        return nullptr;
    }
    wayland.keys.context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    wayland.keys.timer = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
    *absence = WaylandAbsence::NONE;
    return &WAYLAND_SYSTEM;
}
