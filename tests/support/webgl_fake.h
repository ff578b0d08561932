// A recording stand-in for the WebGL calls of the browser's GL layer
// (web/webgl.h), so that the layer runs natively under the unit tests: each
// call is kept by name, each draw with the vertices it would draw.
#pragma once

#include <GL/gl.h>

#include <string>
#include <vector>

namespace webglfake {

// A vertex of the last upload, read through the attribute pointers the layer set.
struct ShownVertex {
    float position[4];
    float color[3];
};

struct DrawCall {
    GLenum mode;
    GLint first;
    GLsizei count;
    float pointSize;                    // the "pointSize" attribute's value at the draw
    std::vector<ShownVertex> vertices;  // first .. first + count - 1
    GLuint framebuffer;                 // 0: the canvas
    GLint viewport[4];
    GLuint program;
};

// A texture as its last glTexImage2D and glTexParameteri left it.
struct Texture {
    GLsizei width = 0;
    GLsizei height = 0;
    GLint magFilter = 0;
    GLint minFilter = 0;
};

// Forgets the calls and draws seen so far (WebGL's own state stays).
void reset();
// Every call by name in order; GLUT's swap shows as "glutSwapBuffers".
const std::vector<std::string>& calls();
const std::vector<DrawCall>& draws();
// The next glGetError() returns this once (WebGL keeps at most one of each).
void queueError(GLenum error);
// WebGL without an error to tell.
void clearErrors();
// What the next question about the program's link status hears.
void setLinkStatus(bool linked);
// The texture attached to a framebuffer, or null.
const Texture* textureOf(GLuint framebuffer);
// Uploads that reached past a buffer's size (WebGL would refuse them).
int uploadsPastTheEnd();

}  // namespace webglfake
