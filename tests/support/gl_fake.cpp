// The recording fake: definitions of the entry points declared by the real
// GL, GLU and GLUT headers.
#include "gl_fake.h"
#include "gl_fake_detail.h"

#include <GL/glext.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>

namespace {

// The one stream for GL, GLU, the framebuffer functions and GLUT alike, so the order between them
// can be compared too.
std::vector<GlCall> recorded;
// Goes up on each record() even while recording is off, so it can exceed recorded.size().
std::size_t counted = 0;
bool recording = true;
GLenum pendingError = GL_NO_ERROR;

// The framebuffer objects as GL keeps them: names made and not deleted,
// each renderbuffer's size, each framebuffer's colour attachment, the bindings.
constexpr int MAX_OBJECTS = 8;
// A renderbuffer's slot is its name minus 1. The size stays 0 by 0 until renderbufferStorage sets
// it, and until then no framebuffer using it is complete.
struct Renderbuffer {
    bool live;
    int width;
    int height;
};
// The attachment is kept as a renderbuffer's name, not a pointer, and looked up afresh at each
// completeness check: deleting that renderbuffer makes the framebuffer incomplete. 0 means nothing
// attached.
struct Framebuffer {
    bool live;
    GLuint colour;
};
// Held in one struct so that reset() restores it all, switches, bindings and complaints included,
// by assigning a fresh value.
struct FramebufferObjects {
    bool offered = true;
    bool completionPossible = true;
    Renderbuffer renderbuffers[MAX_OBJECTS] = {};
    Framebuffer framebuffers[MAX_OBJECTS] = {};
    GLuint boundRenderbuffer = 0;
    GLuint drawFramebuffer = 0;
    GLuint readFramebuffer = 0;
    std::vector<std::string> complaints;
};
FramebufferObjects objects;

}  // namespace

namespace glfake::detail {

// These have external linkage because the fake's GLUT, in another source file, stores the
// callbacks here and reads the window id and the hook.
int windowId = 1;
Callback mainLoopHook = nullptr;
Callback display = nullptr;
void (*reshape)(int, int) = nullptr;
void (*keyboard)(unsigned char, int, int) = nullptr;

// Takes an initializer list so that a call costs nothing but the count when
// recording is off (the benchmarks measure the scene code, not this fake).
void record(const char* name, std::initializer_list<double> args, const char* text) {
    ++counted;
    // A null text becomes an empty string, since a std::string must not be built from a null
    // pointer.
    if (recording) recorded.push_back({name, std::vector<double>(args), text ? text : ""});
}

}  // namespace glfake::detail

using namespace glfake::detail;

namespace {

void dumpCalls() {
    for (const GlCall& call : recorded) std::fprintf(stderr, "%s\n", toString(call).c_str());
}

}  // namespace

// Arguments are compared exactly, without tolerance. A float argument of 0.5 equals an expected
// 0.5, but 0.1f widens to 0.10000000149011612 and differs from the double 0.1, so expected values
// must be written as floats where the two differ.
bool operator==(const GlCall& a, const GlCall& b) { return a.name == b.name && a.args == b.args && a.text == b.text; }

std::string toString(const GlCall& call) {
    std::ostringstream out;
    // 17 significant digits tell any two different doubles apart, so arguments that compare
    // unequal also print differently.
    out.precision(17);
    out << call.name << "(";
    // Empty until something has been written, so the text, the first number or neither may come
    // first: glVertex2i(0, 100), or glEnd() with no arguments.
    const char* separator = "";
    if (!call.text.empty()) {
        out << '"' << call.text << '"';
        separator = ", ";
    }
    for (double arg : call.args) {
        out << separator << arg;
        separator = ", ";
    }
    out << ")";
    return out.str();
}

// GoogleTest finds this by its name and argument type, so a failed comparison prints readable
// calls.
void PrintTo(const GlCall& call, std::ostream* out) { *out << toString(call); }

namespace glfake {

// Whatever a test configures must be set after this call: it also turns recording back on and
// undoes the window id, the hook, the pending error and the framebuffer switches.
void reset() {
    objects = FramebufferObjects{};
    recorded.clear();
    counted = 0;
    recording = true;
    pendingError = GL_NO_ERROR;
    windowId = 1;
    mainLoopHook = nullptr;
    display = nullptr;
    reshape = nullptr;
    keyboard = nullptr;
}

void setRecording(bool on) { recording = on; }
void recordCall(const char* name, std::initializer_list<double> args, const char* text) { record(name, args, text); }
void setFramebufferObjects(bool offered) { objects.offered = offered; }
void setFramebufferCompletion(bool possible) { objects.completionPossible = possible; }
const std::vector<std::string>& framebufferComplaints() { return objects.complaints; }
// Counts both kinds together, so 0 after a clean-up shows that neither a framebuffer nor a
// renderbuffer was left behind.
int liveFramebufferObjects() {
    int live = 0;
    for (const Renderbuffer& renderbuffer : objects.renderbuffers) live += renderbuffer.live ? 1 : 0;
    for (const Framebuffer& framebuffer : objects.framebuffers) live += framebuffer.live ? 1 : 0;
    return live;
}
unsigned int drawFramebuffer() { return objects.drawFramebuffer; }
unsigned int readFramebuffer() { return objects.readFramebuffer; }
const std::vector<GlCall>& calls() { return recorded; }
std::size_t callCount() { return counted; }
void setPendingError(GLenum error) { pendingError = error; }
void setWindowId(int id) { windowId = id; }
void setMainLoopHook(Callback hook) { mainLoopHook = hook; }
// Handlers run in reverse order of registration and construction, so one registered during a test
// runs before recorded is destroyed. A process that ends through abort() or _exit() runs no
// handlers and prints nothing.
void dumpCallsAtExit() { std::atexit(dumpCalls); }
Callback displayFunc() { return display; }
void (*reshapeFunc())(int, int) { return reshape; }
void (*keyboardFunc())(unsigned char, int, int) { return keyboard; }

}  // namespace glfake

extern "C" {

// These definitions carry the GL headers' names and C linkage, so the program's calls link to
// them; they draw nothing. Integer arguments need the explicit double(...), because braces reject
// an integer-to-double conversion as narrowing, while floats widen without it.
void glClear(GLbitfield mask) { record("glClear", {double(mask)}); }
void glClearColor(GLclampf r, GLclampf g, GLclampf b, GLclampf a) { record("glClearColor", {r, g, b, a}); }
void glClearDepth(GLclampd depth) { record("glClearDepth", {depth}); }
void glDisable(GLenum cap) { record("glDisable", {double(cap)}); }
void glViewport(GLint x, GLint y, GLsizei w, GLsizei h) {
    record("glViewport", {double(x), double(y), double(w), double(h)});
}
void glMatrixMode(GLenum mode) { record("glMatrixMode", {double(mode)}); }
void glLoadIdentity() { record("glLoadIdentity"); }
void glTranslatef(GLfloat x, GLfloat y, GLfloat z) { record("glTranslatef", {x, y, z}); }
void glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z) { record("glRotatef", {angle, x, y, z}); }
void glScalef(GLfloat x, GLfloat y, GLfloat z) { record("glScalef", {x, y, z}); }
void glColor3f(GLfloat r, GLfloat g, GLfloat b) { record("glColor3f", {r, g, b}); }
void glPointSize(GLfloat size) { record("glPointSize", {size}); }
void glBegin(GLenum mode) { record("glBegin", {double(mode)}); }
void glEnd() { record("glEnd"); }
void glVertex2i(GLint x, GLint y) { record("glVertex2i", {double(x), double(y)}); }
void glVertex3f(GLfloat x, GLfloat y, GLfloat z) { record("glVertex3f", {x, y, z}); }

GLenum glGetError() {
    record("glGetError");
    // Hands the error out and clears it in one step, so a loop that reads errors until GL_NO_ERROR
    // ends on its second call.
    return std::exchange(pendingError, static_cast<GLenum>(GL_NO_ERROR));
}

void gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar) {
    record("gluPerspective", {fovy, aspect, zNear, zFar});
}

}  // extern "C"

namespace {

// Returns void so that a void entry point can write "return complain(...)" and leave before
// changing any state. The refused call itself is already in the stream by then.
void complain(const std::string& what) { objects.complaints.push_back(what); }

// Names are 1 ... MAX_OBJECTS; 0 is none (for framebuffers, the window's).
template <typename Object>
Object* live(Object (&all)[MAX_OBJECTS], GLuint name) {
    // Name 0 is ruled out before indexing, because name - 1 would wrap round for an unsigned 0.
    if (name == 0 || name > MAX_OBJECTS || !all[name - 1].live) return nullptr;
    return &all[name - 1];
}

// Each name is the lowest free one: with 1, 2 and 3 made and 2 deleted, the next is 2 again.
template <typename Object>
void generate(const char* call, Object (&all)[MAX_OBJECTS], GLsizei count, GLuint* names) {
    record(call, {double(count)});
    for (GLsizei i = 0; i < count; ++i) {
        names[i] = 0;
        for (GLuint name = 1; name <= MAX_OBJECTS && names[i] == 0; ++name) {
            if (!all[name - 1].live) {
                // Clears what a deleted object left in the slot, so a reused name starts without
                // its old size or attachment.
                all[name - 1] = Object{};
                all[name - 1].live = true;
                names[i] = name;
            }
        }
        // With all eight slots live, the name handed back stays 0.
        if (names[i] == 0) complain(std::string(call) + ": more objects than the fake keeps");
    }
}

bool framebufferTarget(GLenum target) {
    return target == GL_FRAMEBUFFER || target == GL_DRAW_FRAMEBUFFER || target == GL_READ_FRAMEBUFFER;
}

// GL_FRAMEBUFFER means the drawing binding here, as it does in GL for status checks and
// attachments.
GLuint boundFor(GLenum target) {
    return target == GL_READ_FRAMEBUFFER ? objects.readFramebuffer : objects.drawFramebuffer;
}

bool complete(GLuint framebuffer) {
    const Framebuffer* bound = live(objects.framebuffers, framebuffer);
    // The window's framebuffer, 0, has no slot yet counts as complete; any other name without a
    // live object does not.
    if (!bound) return framebuffer == 0;
    const Renderbuffer* colour = live(objects.renderbuffers, bound->colour);
    return objects.completionPossible && colour && colour->width > 0 && colour->height > 0;
}

// This and the functions below stay local to the file and are reached through procAddress.
// APIENTRY gives them the calling convention that GL function pointers expect.
void APIENTRY genFramebuffers(GLsizei count, GLuint* names) {
    generate("glGenFramebuffers", objects.framebuffers, count, names);
}

void APIENTRY deleteFramebuffers(GLsizei count, const GLuint* names) {
    // The count is tested before names[0] is read, as an empty list may have no first element.
    // Only the first name goes into the stream.
    record("glDeleteFramebuffers", {double(count), count > 0 ? double(names[0]) : 0.0});
    for (GLsizei i = 0; i < count; ++i) {
        Framebuffer* framebuffer = live(objects.framebuffers, names[i]);
        // Unknown names and 0 are skipped without complaint, as GL ignores them.
        if (!framebuffer) continue;
        framebuffer->live = false;
        // GL binds the window's in place of a deleted framebuffer.
        if (objects.drawFramebuffer == names[i]) objects.drawFramebuffer = 0;
        if (objects.readFramebuffer == names[i]) objects.readFramebuffer = 0;
    }
}

void APIENTRY bindFramebuffer(GLenum target, GLuint name) {
    record("glBindFramebuffer", {double(target), double(name)});
    if (!framebufferTarget(target)) return complain("glBindFramebuffer: not a framebuffer target");
    if (name != 0 && !live(objects.framebuffers, name)) return complain("glBindFramebuffer: no such framebuffer");
    // GL_FRAMEBUFFER passes this test and the next, so it sets both bindings; GL_DRAW_FRAMEBUFFER
    // and GL_READ_FRAMEBUFFER set one each. A refused bind leaves both as they were.
    if (target != GL_READ_FRAMEBUFFER) objects.drawFramebuffer = name;
    if (target != GL_DRAW_FRAMEBUFFER) objects.readFramebuffer = name;
}

GLenum APIENTRY checkFramebufferStatus(GLenum target) {
    record("glCheckFramebufferStatus", {double(target)});
    return complete(boundFor(target)) ? GL_FRAMEBUFFER_COMPLETE : GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT;
}

void APIENTRY framebufferRenderbuffer(GLenum target, GLenum attachment, GLenum renderbufferTarget, GLuint name) {
    record("glFramebufferRenderbuffer", {double(target), double(attachment), double(renderbufferTarget), double(name)});
    Framebuffer* framebuffer = live(objects.framebuffers, boundFor(target));
    if (!framebuffer) return complain("glFramebufferRenderbuffer: the window's framebuffer bound");
    if (attachment != GL_COLOR_ATTACHMENT0 || renderbufferTarget != GL_RENDERBUFFER)
        return complain("glFramebufferRenderbuffer: not a colour renderbuffer");
    if (name != 0 && !live(objects.renderbuffers, name))
        return complain("glFramebufferRenderbuffer: no such renderbuffer");
    // Name 0 detaches. Storage may be given before or after attaching, since the size is only
    // looked at when completeness is asked for.
    framebuffer->colour = name;
}

void APIENTRY genRenderbuffers(GLsizei count, GLuint* names) {
    generate("glGenRenderbuffers", objects.renderbuffers, count, names);
}

void APIENTRY deleteRenderbuffers(GLsizei count, const GLuint* names) {
    record("glDeleteRenderbuffers", {double(count), count > 0 ? double(names[0]) : 0.0});
    for (GLsizei i = 0; i < count; ++i) {
        if (Renderbuffer* renderbuffer = live(objects.renderbuffers, names[i])) renderbuffer->live = false;
        if (objects.boundRenderbuffer == names[i]) objects.boundRenderbuffer = 0;
    }
}

void APIENTRY bindRenderbuffer(GLenum target, GLuint name) {
    record("glBindRenderbuffer", {double(target), double(name)});
    if (target != GL_RENDERBUFFER) return complain("glBindRenderbuffer: not GL_RENDERBUFFER");
    if (name != 0 && !live(objects.renderbuffers, name)) return complain("glBindRenderbuffer: no such renderbuffer");
    objects.boundRenderbuffer = name;
}

void APIENTRY renderbufferStorage(GLenum target, GLenum format, GLsizei width, GLsizei height) {
    record("glRenderbufferStorage", {double(target), double(format), double(width), double(height)});
    // The size goes to the renderbuffer bound at this moment, whatever is attached to the
    // framebuffer, so bindRenderbuffer must come first.
    Renderbuffer* renderbuffer = live(objects.renderbuffers, objects.boundRenderbuffer);
    if (target != GL_RENDERBUFFER || !renderbuffer) return complain("glRenderbufferStorage: no renderbuffer bound");
    if (width < 1 || height < 1) return complain("glRenderbufferStorage: an empty size");
    renderbuffer->width = width;
    renderbuffer->height = height;
}

void APIENTRY blitFramebuffer(GLint srcX0, GLint srcY0, GLint srcX1, GLint srcY1, GLint dstX0, GLint dstY0, GLint dstX1,
                              GLint dstY1, GLbitfield mask, GLenum filter) {
    record("glBlitFramebuffer", {double(srcX0), double(srcY0), double(srcX1), double(srcY1), double(dstX0),
                                 double(dstY0), double(dstX1), double(dstY1), double(mask), double(filter)});
    // Copies no pixels, only checks the bindings. Reading from framebuffer 1, once complete, and
    // drawing to the window's 0 passes.
    if (!complete(objects.readFramebuffer) || !complete(objects.drawFramebuffer))
        return complain("glBlitFramebuffer: an incomplete framebuffer");
    // Binding through GL_FRAMEBUFFER alone leads here, as it points both bindings at one
    // framebuffer.
    if (objects.readFramebuffer == objects.drawFramebuffer)
        return complain("glBlitFramebuffer: reads and draws the same framebuffer");
}

// The void pointer lets one table hold functions of different signatures; a caller must cast it
// back to the exact type before calling.
struct Entry {
    const char* name;
    void* function;
};
const Entry ENTRIES[] = {
    {"glGenFramebuffers", reinterpret_cast<void*>(genFramebuffers)},
    {"glDeleteFramebuffers", reinterpret_cast<void*>(deleteFramebuffers)},
    {"glBindFramebuffer", reinterpret_cast<void*>(bindFramebuffer)},
    {"glCheckFramebufferStatus", reinterpret_cast<void*>(checkFramebufferStatus)},
    {"glFramebufferRenderbuffer", reinterpret_cast<void*>(framebufferRenderbuffer)},
    {"glGenRenderbuffers", reinterpret_cast<void*>(genRenderbuffers)},
    {"glDeleteRenderbuffers", reinterpret_cast<void*>(deleteRenderbuffers)},
    {"glBindRenderbuffer", reinterpret_cast<void*>(bindRenderbuffer)},
    {"glRenderbufferStorage", reinterpret_cast<void*>(renderbufferStorage)},
    {"glBlitFramebuffer", reinterpret_cast<void*>(blitFramebuffer)},
};

}  // namespace

void* glfake::procAddress(const char* name) {
    // Checked at each lookup only: a pointer fetched earlier still works after
    // setFramebufferObjects(false).
    if (!objects.offered) return nullptr;
    for (const Entry& entry : ENTRIES) {
        // The whole name must match, so a suffixed one such as glGenFramebuffersEXT gets null.
        if (std::strcmp(entry.name, name) == 0) return entry.function;
    }
    return nullptr;
}
