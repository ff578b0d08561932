// A recording stand-in for the WebGL calls of the browser's GL layer
// (web/webgl.h), so that the layer runs natively under the unit tests: each
// call is kept by name, each draw with the vertices it would draw, and the
// state's values. It is as strict as WebGL: a disabled attribute array gives
// its constant value, a draw or upload WebGL would refuse is refused with
// WebGL's error (and kept as a complaint), so is a deleted object bound, and
// a lost context has none of the objects made before.
#pragma once

#include <GL/gl.h>

#include <set>
#include <string>
#include <vector>

namespace webglfake {

// A vertex as a draw would read it: each attribute of the program in use,
// from its array where that is enabled, else its constant value.
struct ShownVertex {
    float position[4];  // "position", or the canvas program's "corner"
    float color[3];
};

struct DrawCall {
    GLenum mode;
    GLint first;
    GLsizei count;
    float pointSize;                    // the "pointSize" attribute at the draw
    std::vector<ShownVertex> vertices;  // first .. first + count - 1
    GLuint framebuffer;                 // 0: the canvas
    GLint viewport[4];
    GLuint program;
    GLuint texture;  // the texture bound for sampling
};

// A texture as its last glTexImage2D and glTexParameteri left it.
struct Texture {
    GLsizei width = 0;
    GLsizei height = 0;
    GLint magFilter = 0;
    GLint minFilter = 0;
};

// The values of the context's state as the calls left them; a new context
// has WebGL's first ones (a clear colour of 0, 0, 0, 0, a clear depth of 1,
// dithering the only capability on).
struct State {
    float clearColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float clearDepth = 1.0f;
    std::set<GLenum> enabled = {GL_DITHER};
};
const State& state();

// Forgets the calls, draws and complaints seen so far (WebGL's own state stays).
void reset();
// Every call by name in order.
const std::vector<std::string>& calls();
const std::vector<DrawCall>& draws();
// What WebGL would have refused, each in words; each also left an error for getError.
const std::vector<std::string>& complaints();
// The next glGetError() returns this once (WebGL keeps at most one of each).
void queueError(GLenum error);
// WebGL without an error to tell.
void clearErrors();
// Whether the programs linked from now on link: all of them, or only those
// with an attribute of this name (the others link).
void setLinkStatus(bool linked, const std::string& onlyWithAttribute = "");
// The texture attached to a framebuffer, or null; and its name, or 0.
const Texture* textureOf(GLuint framebuffer);
GLuint textureNameOf(GLuint framebuffer);
// Objects made and not yet deleted in this context, and all made in it.
int liveObjects();
int objectsMade();
// WebGL taken away: every object and all state are gone, calls do nothing
// (each is a complaint) and getError answers CONTEXT_LOST_WEBGL once.
void loseContext();
// WebGL given back: a context as new, with no object.
void restoreContext();

}  // namespace webglfake
