// The enlargement: a framebuffer object of the window's size and one
// nearest-neighbour blit a frame. A blit's filter picks, for each device
// pixel, the window pixel under its centre: at a whole scale s every window
// pixel becomes an s x s block; at a fractional one each becomes the block
// of device pixels nearest to it, as the pages show theirs.
#include "enlargement.h"

#include <GL/gl.h>
#include <GL/glext.h>

namespace {

// Filled by one findFunctions call and used only once every entry was found, so no caller tests a
// pointer for null.
struct Functions {
    PFNGLGENFRAMEBUFFERSPROC genFramebuffers;
    PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers;
    PFNGLBINDFRAMEBUFFERPROC bindFramebuffer;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC framebufferRenderbuffer;
    PFNGLGENRENDERBUFFERSPROC genRenderbuffers;
    PFNGLDELETERENDERBUFFERSPROC deleteRenderbuffers;
    PFNGLBINDRENDERBUFFERPROC bindRenderbuffer;
    PFNGLRENDERBUFFERSTORAGEPROC renderbufferStorage;
    PFNGLBLITFRAMEBUFFERPROC blitFramebuffer;
};

// The enlargement's whole state.
struct Enlargement {
    Functions gl;
    // True only between a successful set-up and the shut-down; while it is false, resize, present
    // and shut-down return without a GL call.
    bool active;
    GLuint framebuffer;
    GLuint colour;
    // The size the renderbuffer's storage has now, at least 1 a side; the blit reads exactly this
    // rectangle.
    PixelSize window;
};
Enlargement enlargement = {};

// The pointer type is deduced from the member passed in, so each lookup is cast to its own
// signature.
template <typename Function>
bool find(GlProcAddress procAddress, const char* name, Function& function) {
    function = reinterpret_cast<Function>(procAddress(name));
    return function != nullptr;
}

// Stops at the first name that gives null and leaves the later members unset, so on false `gl`
// must not be used.
bool findFunctions(GlProcAddress procAddress, Functions& gl) {
    return find(procAddress, "glGenFramebuffers", gl.genFramebuffers) &&
           find(procAddress, "glDeleteFramebuffers", gl.deleteFramebuffers) &&
           find(procAddress, "glBindFramebuffer", gl.bindFramebuffer) &&
           find(procAddress, "glCheckFramebufferStatus", gl.checkFramebufferStatus) &&
           find(procAddress, "glFramebufferRenderbuffer", gl.framebufferRenderbuffer) &&
           find(procAddress, "glGenRenderbuffers", gl.genRenderbuffers) &&
           find(procAddress, "glDeleteRenderbuffers", gl.deleteRenderbuffers) &&
           find(procAddress, "glBindRenderbuffer", gl.bindRenderbuffer) &&
           find(procAddress, "glRenderbufferStorage", gl.renderbufferStorage) &&
           find(procAddress, "glBlitFramebuffer", gl.blitFramebuffer);
}

// A framebuffer has at least one pixel a side, whatever the window reports.
int atLeastOne(int side) { return side > 0 ? side : 1; }

// Needs enlargement.gl and enlargement.colour set. The same renderbuffer gets new storage, so it
// stays attached and a resize need not touch the framebuffer. A window of 0 x 480 is stored as 1 x
// 480.
void allocate(PixelSize window) {
    const Functions& gl = enlargement.gl;
    enlargement.window = {atLeastOne(window.width), atLeastOne(window.height)};
    gl.bindRenderbuffer(GL_RENDERBUFFER, enlargement.colour);
    gl.renderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, enlargement.window.width, enlargement.window.height);
    gl.bindRenderbuffer(GL_RENDERBUFFER, 0);
}

// Leaves the window's own framebuffer bound, but the names in `enlargement` stay stale: both
// callers clear the whole state right after.
void deleteObjects() {
    const Functions& gl = enlargement.gl;
    gl.bindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.deleteFramebuffers(1, &enlargement.framebuffer);
    gl.deleteRenderbuffers(1, &enlargement.colour);
}

}  // namespace

bool enlargementSetUp(GlProcAddress procAddress, PixelSize window) {
    if (enlargement.active) return true;
    // Looked up into a local, so a context lacking one of the functions leaves the shared state
    // untouched.
    Functions gl = {};
    if (!findFunctions(procAddress, gl)) return false;
    enlargement.gl = gl;
    gl.genRenderbuffers(1, &enlargement.colour);
    // Comes before the attachment: a generated name becomes a renderbuffer object only when first
    // bound, which happens in here.
    allocate(window);
    gl.genFramebuffers(1, &enlargement.framebuffer);
    gl.bindFramebuffer(GL_FRAMEBUFFER, enlargement.framebuffer);
    gl.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, enlargement.colour);
    // The objects exist by now, so a refusal has to delete them and rebind the window before
    // reporting false.
    if (gl.checkFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        deleteObjects();
        enlargement = {};
        return false;
    }
    enlargement.active = true;
    return true;
}

bool enlargementActive() { return enlargement.active; }

// An unchanged size returns early, which keeps the frame's contents and spares a reallocation.
void enlargementResize(PixelSize window) {
    if (!enlargement.active) return;
    const PixelSize size = {atLeastOne(window.width), atLeastOne(window.height)};
    if (size.width == enlargement.window.width && size.height == enlargement.window.height) return;
    allocate(size);
}

// Stretches the stored size over `device`: 300 x 300 onto 450 x 450 is scale 1.5, where device
// pixel 2 has its centre at 2.5 / 1.5 = 1.67 and so shows window pixel 1.
void enlargementPresent(PixelSize device) {
    if (!enlargement.active) return;
    const Functions& gl = enlargement.gl;
    gl.bindFramebuffer(GL_READ_FRAMEBUFFER, enlargement.framebuffer);
    gl.bindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    gl.blitFramebuffer(0, 0, enlargement.window.width, enlargement.window.height, 0, 0, device.width, device.height,
                       GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // GL_FRAMEBUFFER sets both the read and the draw binding; without this the next frame would be
    // drawn straight into the window.
    gl.bindFramebuffer(GL_FRAMEBUFFER, enlargement.framebuffer);
}

void enlargementShutDown() {
    if (!enlargement.active) return;
    deleteObjects();
    // Clears `active` and the function pointers too, so a later set-up looks everything up afresh.
    enlargement = {};
}
