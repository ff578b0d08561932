// The immediate-mode GL of the browser build, over WebGL 1: only the calls
// the programs make. Vertices are transformed on the CPU as they arrive and
// gathered, with their colours, into one array in the module's own memory;
// consecutive glBegin/glEnd pairs that WebGL can draw as one make one draw,
// and the whole batch reaches WebGL in one upload when the frame is swapped,
// its errors asked for, or the picture cleared or moved.
#include "gl_matrix.h"
#include "webgl.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace {

// The programs send under 2,000 vertices a frame; a fuller batch is sent early.
constexpr int MAX_VERTICES = 16384;
constexpr int MAX_DRAWS = 256;
// Every error GL can leave pending for the calls here, each at most once.
constexpr int MAX_PENDING_ERRORS = 4;

struct Vertex {
    ClipPoint position;
    float color[3];
};
struct Draw {
    GLenum mode;
    GLint first;
    GLsizei count;
    GLfloat pointSize;
};

// What the program has asked for.
Matrix modelView = identityMatrix();
Matrix projection = identityMatrix();
Matrix texture = identityMatrix();
Matrix* current = &modelView;
Matrix modelViewProjection = identityMatrix();
bool modelViewProjectionStale = false;
float color[3] = {1.0f, 1.0f, 1.0f};
float pointSize = 1.0f;

// The batch: vertices[0, vertexCount), draws[0, drawCount), and the pair
// that is open, if any, from blockFirst.
Vertex vertices[MAX_VERTICES];
int vertexCount = 0;
Draw draws[MAX_DRAWS];
int drawCount = 0;
bool insidePair = false;
GLenum openMode = GL_POINTS;
int blockFirst = 0;

GLenum pendingErrors[MAX_PENDING_ERRORS];
int pendingErrorCount = 0;

// WebGL's side: one program and one buffer, made before the first frame.
enum Attribute : GLuint { POSITION, COLOR, POINT_SIZE };
bool prepared = false;
bool linkFailureTold = false;
GLuint program = 0;
GLuint vertexShader = 0;
GLuint fragmentShader = 0;
float sentPointSize = 0.0f;

// Positions arrive in clip space: GL's whole transform has already been done.
const char* const VERTEX_SHADER =
    "attribute vec4 position;\n"
    "attribute vec3 color;\n"
    "attribute float pointSize;\n"
    "varying vec3 vertexColor;\n"
    "void main() {\n"
    "  gl_Position = position;\n"
    "  gl_PointSize = pointSize;\n"
    "  vertexColor = color;\n"
    "}\n";
// In high precision where there is one: a medium-precision colour can round
// to another of the framebuffer's 256 levels.
const char* const FRAGMENT_SHADER =
    "#ifdef GL_FRAGMENT_PRECISION_HIGH\n"
    "precision highp float;\n"
    "#else\n"
    "precision mediump float;\n"
    "#endif\n"
    "varying vec3 vertexColor;\n"
    "void main() {\n"
    "  gl_FragColor = vec4(vertexColor, 1.0);\n"
    "}\n";

void recordError(GLenum error) {
    for (int i = 0; i < pendingErrorCount; ++i) {
        if (pendingErrors[i] == error) return;
    }
    if (pendingErrorCount < MAX_PENDING_ERRORS) pendingErrors[pendingErrorCount++] = error;
}

// Only vertices and colours may come between glBegin and glEnd; anything else
// there is ignored with GL_INVALID_OPERATION.
bool refusedInsidePair() {
    if (insidePair) recordError(GL_INVALID_OPERATION);
    return insidePair;
}

GLuint compileShader(GLenum type, const char* source) {
    const GLuint shader = emscripten_glCreateShader(type);
    emscripten_glShaderSource(shader, 1, &source, nullptr);
    emscripten_glCompileShader(shader);
    return shader;
}

// Nothing here waits for the compiler: the link's result is asked for only
// once WebGL reports an error (reportProgramProblems).
void prepare() {
    if (prepared) return;
    prepared = true;
    vertexShader = compileShader(GL_VERTEX_SHADER, VERTEX_SHADER);
    fragmentShader = compileShader(GL_FRAGMENT_SHADER, FRAGMENT_SHADER);
    program = emscripten_glCreateProgram();
    emscripten_glAttachShader(program, vertexShader);
    emscripten_glAttachShader(program, fragmentShader);
    emscripten_glBindAttribLocation(program, POSITION, "position");
    emscripten_glBindAttribLocation(program, COLOR, "color");
    emscripten_glBindAttribLocation(program, POINT_SIZE, "pointSize");
    emscripten_glLinkProgram(program);
    emscripten_glUseProgram(program);
    GLuint buffer = 0;
    emscripten_glGenBuffers(1, &buffer);
    emscripten_glBindBuffer(GL_ARRAY_BUFFER, buffer);
    emscripten_glEnableVertexAttribArray(POSITION);
    emscripten_glEnableVertexAttribArray(COLOR);
    emscripten_glVertexAttribPointer(POSITION, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                                     reinterpret_cast<const void*>(offsetof(Vertex, position)));
    emscripten_glVertexAttribPointer(COLOR, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                                     reinterpret_cast<const void*>(offsetof(Vertex, color)));
    emscripten_glVertexAttrib1f(POINT_SIZE, pointSize);
    sentPointSize = pointSize;
}

void reportProgramProblems() {
    GLint linked = GL_FALSE;
    emscripten_glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked || linkFailureTold) return;
    linkFailureTold = true;
    char log[512] = "";
    emscripten_glGetProgramInfoLog(program, sizeof log, nullptr, log);
    std::fprintf(stderr, "The GL layer's shader program did not link: %s\n", log);
    for (GLuint shader : {vertexShader, fragmentShader}) {
        log[0] = '\0';
        emscripten_glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        if (log[0] != '\0') std::fprintf(stderr, "Shader: %s\n", log);
    }
}

// Sends every finished draw in one upload; an open pair's vertices move to
// the front of the array and stay in the batch.
void flush() {
    if (drawCount == 0) return;
    prepare();
    const Draw& last = draws[drawCount - 1];
    emscripten_glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>((last.first + last.count) * sizeof(Vertex)),
                            vertices, GL_STREAM_DRAW);
    for (int i = 0; i < drawCount; ++i) {
        const Draw& draw = draws[i];
        if (draw.mode == GL_POINTS && draw.pointSize != sentPointSize) {
            emscripten_glVertexAttrib1f(POINT_SIZE, draw.pointSize);
            sentPointSize = draw.pointSize;
        }
        emscripten_glDrawArrays(draw.mode, draw.first, draw.count);
    }
    drawCount = 0;
    const int open = insidePair ? vertexCount - blockFirst : 0;
    std::memmove(vertices, vertices + blockFirst, static_cast<size_t>(open) * sizeof(Vertex));
    blockFirst = 0;
    vertexCount = open;
}

// GL's modes, by value: what WebGL draws for each, and how many vertices
// make whole primitives (at least `fewest`, in steps of `step`). Quads are
// stored as two triangles each as they arrive; a quad strip is the triangle
// strip it is, and a polygon (convex, as GL requires) a fan.
struct ModeRule {
    GLenum drawn;
    int fewest;
    int step;
};
// clang-format off
constexpr ModeRule MODE_RULES[] = {
    {GL_POINTS, 1, 1},          // GL_POINTS
    {GL_LINES, 2, 2},           // GL_LINES
    {GL_LINE_LOOP, 2, 1},       // GL_LINE_LOOP
    {GL_LINE_STRIP, 2, 1},      // GL_LINE_STRIP
    {GL_TRIANGLES, 3, 3},       // GL_TRIANGLES
    {GL_TRIANGLE_STRIP, 3, 1},  // GL_TRIANGLE_STRIP
    {GL_TRIANGLE_FAN, 3, 1},    // GL_TRIANGLE_FAN
    {GL_TRIANGLES, 6, 6},       // GL_QUADS
    {GL_TRIANGLE_STRIP, 4, 2},  // GL_QUAD_STRIP
    {GL_TRIANGLE_FAN, 3, 1}};   // GL_POLYGON
// clang-format on

int usableVertices(GLenum mode, int count) {
    const ModeRule& rule = MODE_RULES[mode];
    return count < rule.fewest ? 0 : count - count % rule.step;
}

// Separate primitives can share a draw; strips, loops and fans cannot.
bool joinable(GLenum drawn) { return drawn == GL_POINTS || drawn == GL_LINES || drawn == GL_TRIANGLES; }

void addVertex(float x, float y, float z) {
    if (!insidePair) return;  // GL leaves a vertex outside a pair undefined: it is dropped
    // A quad's fourth vertex brings two more: (a, b, c, d) is stored as (a, b, c) (a, c, d).
    const int needed = (openMode == GL_QUADS && (vertexCount - blockFirst) % 6 == 3) ? 3 : 1;
    if (vertexCount + needed > MAX_VERTICES) flush();
    if (vertexCount + needed > MAX_VERTICES) {
        recordError(GL_OUT_OF_MEMORY);
        return;
    }
    if (modelViewProjectionStale) {
        modelViewProjection = multiply(projection, modelView);
        modelViewProjectionStale = false;
    }
    Vertex vertex;
    vertex.position = transform(modelViewProjection, x, y, z);
    std::memcpy(vertex.color, color, sizeof color);
    if (needed == 3) {
        vertices[vertexCount] = vertices[vertexCount - 3];
        vertices[vertexCount + 1] = vertices[vertexCount - 1];
        vertexCount += 2;
    }
    vertices[vertexCount++] = vertex;
}

void changeMatrix(const Matrix& by) {
    if (refusedInsidePair()) return;
    *current = multiply(*current, by);
    modelViewProjectionStale = true;
}

// The capabilities of GL's fixed pipeline that the layer never turns on:
// disabling them is accepted and changes nothing.
// clang-format off
constexpr GLenum NEVER_ON[] = {
    GL_ALPHA_TEST, GL_AUTO_NORMAL, GL_COLOR_LOGIC_OP, GL_COLOR_MATERIAL, GL_FOG, GL_LIGHTING, GL_LINE_SMOOTH,
    GL_LINE_STIPPLE, GL_NORMALIZE, GL_POINT_SMOOTH, GL_POLYGON_OFFSET_LINE, GL_POLYGON_OFFSET_POINT,
    GL_POLYGON_SMOOTH, GL_POLYGON_STIPPLE, GL_TEXTURE_1D, GL_TEXTURE_2D, GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T,
    GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q};
// clang-format on
constexpr int CLIP_PLANES = 6;
constexpr int LIGHTS = 8;
// The ones WebGL has, with the same meaning.
constexpr GLenum WEBGL_CAPABILITIES[] = {
    GL_BLEND, GL_CULL_FACE, GL_DEPTH_TEST, GL_DITHER, GL_POLYGON_OFFSET_FILL, GL_SCISSOR_TEST, GL_STENCIL_TEST};

bool listed(GLenum value, const GLenum* list, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        if (list[i] == value) return true;
    }
    return false;
}

}  // namespace

void glBegin(GLenum mode) {
    if (refusedInsidePair()) return;
    if (mode >= std::size(MODE_RULES)) {
        recordError(GL_INVALID_ENUM);
        return;
    }
    if (drawCount == MAX_DRAWS) flush();
    insidePair = true;
    openMode = mode;
    blockFirst = vertexCount;
}

void glEnd() {
    if (!insidePair) {
        recordError(GL_INVALID_OPERATION);
        return;
    }
    insidePair = false;
    const int count = usableVertices(openMode, vertexCount - blockFirst);
    vertexCount = blockFirst + count;
    if (count == 0) return;
    const GLenum mode = MODE_RULES[openMode].drawn;
    Draw* last = drawCount > 0 ? &draws[drawCount - 1] : nullptr;
    if (last && joinable(mode) && last->mode == mode && (mode != GL_POINTS || last->pointSize == pointSize) &&
        last->first + last->count == blockFirst) {
        last->count += count;
    } else {
        draws[drawCount++] = {mode, blockFirst, count, pointSize};
    }
}

void glVertex2i(GLint x, GLint y) { addVertex(static_cast<float>(x), static_cast<float>(y), 0.0f); }

void glVertex3f(GLfloat x, GLfloat y, GLfloat z) { addVertex(x, y, z); }

void glColor3f(GLfloat red, GLfloat green, GLfloat blue) {
    color[0] = red;
    color[1] = green;
    color[2] = blue;
}

void glPointSize(GLfloat size) {
    if (refusedInsidePair()) return;
    if (!(size > 0.0f)) {
        recordError(GL_INVALID_VALUE);
        return;
    }
    pointSize = size;
}

void glMatrixMode(GLenum mode) {
    if (refusedInsidePair()) return;
    switch (mode) {
    case GL_MODELVIEW:
        current = &modelView;
        break;
    case GL_PROJECTION:
        current = &projection;
        break;
    case GL_TEXTURE:
        current = &texture;
        break;
    default:
        recordError(GL_INVALID_ENUM);
    }
}

void glLoadIdentity() {
    if (refusedInsidePair()) return;
    *current = identityMatrix();
    modelViewProjectionStale = true;
}

void glTranslatef(GLfloat x, GLfloat y, GLfloat z) { changeMatrix(translation(x, y, z)); }

void glScalef(GLfloat x, GLfloat y, GLfloat z) { changeMatrix(scaling(x, y, z)); }

void glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z) {
    Matrix matrix;
    if (rotation(angle, x, y, z, matrix))
        changeMatrix(matrix);
    else
        refusedInsidePair();
}

void gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar) {
    Matrix matrix;
    if (perspective(fovy, aspect, zNear, zFar, matrix)) changeMatrix(matrix);
}

void glViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
    if (refusedInsidePair()) return;
    flush();
    emscripten_glViewport(x, y, width, height);
}

void glClearColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
    if (refusedInsidePair()) return;
    prepare();
    emscripten_glClearColor(red, green, blue, alpha);
}

void glClearDepth(GLclampd depth) {
    if (refusedInsidePair()) return;
    prepare();
    emscripten_glClearDepthf(static_cast<float>(depth < 0.0 ? 0.0 : (depth > 1.0 ? 1.0 : depth)));
}

void glDisable(GLenum capability) {
    if (refusedInsidePair()) return;
    if (listed(capability, WEBGL_CAPABILITIES, std::size(WEBGL_CAPABILITIES))) {
        flush();
        prepare();
        emscripten_glDisable(capability);
    } else if (!listed(capability, NEVER_ON, std::size(NEVER_ON)) &&
               !(capability >= GL_CLIP_PLANE0 && capability < GL_CLIP_PLANE0 + CLIP_PLANES) &&
               !(capability >= GL_LIGHT0 && capability < GL_LIGHT0 + LIGHTS)) {
        recordError(GL_INVALID_ENUM);
    }
}

void glClear(GLbitfield mask) {
    if (refusedInsidePair()) return;
    flush();
    prepare();
    // No accumulation buffer: clearing it is accepted and does nothing, as
    // GL does for a buffer the framebuffer lacks; WebGL would refuse the bit.
    emscripten_glClear(mask & ~static_cast<GLbitfield>(GL_ACCUM_BUFFER_BIT));
}

// The layer's own errors first, in the order they arose, then WebGL's.
// Inside a pair GL answers GL_NO_ERROR and keeps the call's own error.
GLenum glGetError() {
    if (refusedInsidePair()) return GL_NO_ERROR;
    flush();
    prepare();
    if (pendingErrorCount > 0) {
        const GLenum error = pendingErrors[0];
        --pendingErrorCount;
        std::memmove(pendingErrors, pendingErrors + 1, static_cast<size_t>(pendingErrorCount) * sizeof(GLenum));
        return error;
    }
    const GLenum error = emscripten_glGetError();
    if (error != GL_NO_ERROR) reportProgramProblems();
    return error;
}

// GLUT's swap ends the frame (linked with --wrap=glutSwapBuffers): the batch
// goes to WebGL before the browser shows the canvas.
extern "C" void __real_glutSwapBuffers();
extern "C" void __wrap_glutSwapBuffers() {
    flush();
    __real_glutSwapBuffers();
}
