// A recording stand-in for the GL, GLU and GLUT entry points: each call is
// kept with its arguments, so a test can compare the exact call stream. The
// framebuffer objects of GL 3.0, which a context gives only through its
// procedure addresses (procAddress), are kept as GL keeps them: what GL
// would refuse with an error is kept as a complaint.
#pragma once

#include <GL/glut.h>

#include <cstddef>
#include <initializer_list>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

// One call: the entry point, its numeric arguments widened (exactly) to
// double, and its text argument if it has one.
struct GlCall {
    std::string name;
    std::vector<double> args;
    std::string text;
};

bool operator==(const GlCall& a, const GlCall& b);
std::string toString(const GlCall& call);
void PrintTo(const GlCall& call, std::ostream* out);

inline GlCall glCall(std::string name, std::vector<double> args = {}, std::string text = {}) {
    return {std::move(name), std::move(args), std::move(text)};
}

namespace glfake {

using Callback = void (*)();

// Forgets every call and callback; glGetError reports nothing; windows get id 1.
void reset();
// With recording off, calls are only counted (for the benchmarks).
void setRecording(bool on);
const std::vector<GlCall>& calls();
std::size_t callCount();
// The next glGetError() returns this once.
void setPendingError(GLenum error);
void setWindowId(int id);
// Runs inside glutMainLoop(), which otherwise returns at once.
void setMainLoopHook(Callback hook);
// Writes every recorded call to standard error when the process exits, so a
// death test can see what the child did before it ended.
void dumpCallsAtExit();

// A call of the test's own (a fake window system's, say) in the same stream.
void recordCall(const char* name, std::initializer_list<double> args = {}, const char* text = nullptr);

// The context's entry point of an OpenGL function by name: the framebuffer
// objects' functions, null for every other name, and for those too once the
// context is said to have none.
void* procAddress(const char* name);
void setFramebufferObjects(bool offered);
// Whether glCheckFramebufferStatus may call a framebuffer with a colour
// attachment of some size complete; false: it never does.
void setFramebufferCompletion(bool possible);
// What GL would have refused (an error), in the order it came.
const std::vector<std::string>& framebufferComplaints();
// Framebuffers and renderbuffers made and not deleted.
int liveFramebufferObjects();
// The framebuffers bound for drawing and reading; 0 is the window's.
unsigned int drawFramebuffer();
unsigned int readFramebuffer();

Callback displayFunc();
void (*reshapeFunc())(int, int);
void (*keyboardFunc())(unsigned char, int, int);

}  // namespace glfake
