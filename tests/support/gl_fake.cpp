// The recording fake: definitions of the entry points declared by the real
// GL, GLU and GLUT headers.
#include "gl_fake.h"

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <sstream>
#include <utility>

namespace {

// The GL, GLU and GLUT entry points here pass their name and arguments to record(), which counts
// the call and, while recording is on, appends it to one list; nothing is drawn. The callback
// setters also keep the function pointer without calling it, so that a test can fetch it through
// glfake and call it when it likes. All of this is shared by the whole process, so a test needs
// reset() to start free of an earlier one's calls and callbacks.
std::vector<GlCall> recorded;
std::size_t counted = 0;
bool recording = true;
GLenum pendingError = GL_NO_ERROR;
int windowId = 1;
glfake::Callback mainLoopHook = nullptr;
glfake::Callback display = nullptr;
void (*reshape)(int, int) = nullptr;
void (*keyboard)(unsigned char, int, int) = nullptr;

// Takes an initializer list so that a call costs nothing but the count when
// recording is off (the benchmarks measure the scene code, not this fake).
void record(const char* name, std::initializer_list<double> args = {}, const char* text = nullptr) {
    // Counted before the recording check, so callCount() runs ahead of calls().size() once
    // recording has been off.
    ++counted;
    if (recording) recorded.push_back({name, std::vector<double>(args), text ? text : ""});
}

void dumpCalls() {
    for (const GlCall& call : recorded) std::fprintf(stderr, "%s\n", toString(call).c_str());
}

}  // namespace

// Arguments are compared exactly, with no tolerance: a float 0.1f is recorded as about
// 0.10000000149 and does not equal the double 0.1.
bool operator==(const GlCall& a, const GlCall& b) { return a.name == b.name && a.args == b.args && a.text == b.text; }

std::string toString(const GlCall& call) {
    std::ostringstream out;
    // Seventeen significant digits tell any two different doubles apart, so calls that differ in
    // an argument's last bit do not print alike.
    out.precision(17);
    out << call.name << "(";
    // Stays empty until something has been printed, so a call with only numbers gives
    // glPointSize(2) with no leading comma.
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

// GoogleTest finds this overload by the argument's type and uses it to print a call when a
// comparison fails.
void PrintTo(const GlCall& call, std::ostream* out) { *out << toString(call); }

namespace glfake {

void reset() {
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
const std::vector<GlCall>& calls() { return recorded; }
std::size_t callCount() { return counted; }
void setPendingError(GLenum error) { pendingError = error; }
void setWindowId(int id) { windowId = id; }
void setMainLoopHook(Callback hook) { mainLoopHook = hook; }
// Exit handlers run in reverse order of registration, so when this is called after static
// initialization the list is still alive as it is dumped. Each call registers another dump.
void dumpCallsAtExit() { std::atexit(dumpCalls); }
Callback displayFunc() { return display; }
void (*reshapeFunc())(int, int) { return reshape; }
void (*keyboardFunc())(unsigned char, int, int) { return keyboard; }

}  // namespace glfake

extern "C" {

// Integers are cast because a braced list refuses the narrowing from a non-constant integer to
// double; float and double arguments widen without it.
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
    // Hands over the error and leaves GL_NO_ERROR in its place, so that a loop reading errors
    // until none is left comes to an end.
    return std::exchange(pendingError, static_cast<GLenum>(GL_NO_ERROR));
}

void gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar) {
    record("gluPerspective", {fovy, aspect, zNear, zFar});
}

// Only the count is kept; argc is read through the pointer, so it must not be null.
void glutInit(int* argc, char** /*argv*/) { record("glutInit", {double(*argc)}); }
void glutInitDisplayMode(unsigned int mode) { record("glutInitDisplayMode", {double(mode)}); }
void glutInitWindowSize(int w, int h) { record("glutInitWindowSize", {double(w), double(h)}); }
void glutInitWindowPosition(int x, int y) { record("glutInitWindowPosition", {double(x), double(y)}); }
int glutCreateWindow(const char* title) {
    record("glutCreateWindow", {}, title);
    return windowId;
}
void glutDestroyWindow(int window) { record("glutDestroyWindow", {double(window)}); }
void glutDisplayFunc(void (*callback)()) {
    record("glutDisplayFunc");
    display = callback;
}
void glutReshapeFunc(void (*callback)(int, int)) {
    record("glutReshapeFunc");
    reshape = callback;
}
void glutKeyboardFunc(void (*callback)(unsigned char, int, int)) {
    record("glutKeyboardFunc");
    keyboard = callback;
}
void glutMainLoop() {
    record("glutMainLoop");
    // Runs after the call is recorded; here a test can act as the event loop and call the
    // callbacks registered so far.
    if (mainLoopHook) mainLoopHook();
}
void glutSwapBuffers() { record("glutSwapBuffers"); }

}  // extern "C"
