// The immediate-mode GL of the browser build, over WebGL 1: only the calls
// the programs make. Vertices are transformed on the CPU as they arrive and
// gathered, with their colours, into one array in the module's own memory;
// consecutive glBegin/glEnd pairs that WebGL can draw as one make one draw,
// and the whole batch reaches WebGL in one upload when the frame is swapped,
// its errors asked for, or the picture cleared or moved.
#include "gl_layer.h"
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

// What the program has asked for: GL's state as its calls set it.
struct Requested {
    Matrix modelView = identityMatrix();
    Matrix projection = identityMatrix();
    Matrix texture = identityMatrix();
    GLenum matrixMode = GL_MODELVIEW;
    Matrix modelViewProjection = identityMatrix();
    bool modelViewProjectionStale = false;
    float color[3] = {1.0f, 1.0f, 1.0f};
    float pointSize = 1.0f;
};

// The batch: vertices[0, vertexCount), draws[0, drawCount), and the pair
// that is open, if any, from blockFirst. The arrays themselves are kept
// apart: only what the counts cover is ever read.
struct Batch {
    int vertexCount = 0;
    int drawCount = 0;
    bool insidePair = false;
    GLenum openMode = GL_POINTS;
    int blockFirst = 0;
};
Vertex vertices[MAX_VERTICES];
Draw draws[MAX_DRAWS];

// GL's errors the layer itself has found, each at most once, in order.
struct Errors {
    GLenum pending[MAX_PENDING_ERRORS] = {};
    int count = 0;
};

// WebGL's side: one program and one buffer, made before the first frame.
struct WebGlObjects {
    bool prepared = false;
    bool linkFailureTold = false;
    GLuint program = 0;
    GLuint vertexShader = 0;
    GLuint fragmentShader = 0;
    float sentPointSize = 0.0f;
};

// The layer's whole state, one struct a concern; glLayerReset() starts each afresh.
Requested requested;
Batch batch;
Errors errors;
WebGlObjects webgl;

enum Attribute : GLuint { POSITION, COLOR, POINT_SIZE };

// The matrix that glMatrixMode chose.
Matrix& currentMatrix() {
    if (requested.matrixMode == GL_PROJECTION) return requested.projection;
    if (requested.matrixMode == GL_TEXTURE) return requested.texture;
    return requested.modelView;
}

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
    for (int i = 0; i < errors.count; ++i) {
        if (errors.pending[i] == error) return;
    }
    if (errors.count < MAX_PENDING_ERRORS) errors.pending[errors.count++] = error;
}

// Only vertices and colours may come between glBegin and glEnd; anything else
// there is ignored with GL_INVALID_OPERATION.
bool refusedInsidePair() {
    if (batch.insidePair) recordError(GL_INVALID_OPERATION);
    return batch.insidePair;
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
    if (webgl.prepared) return;
    webgl.prepared = true;
    webgl.vertexShader = compileShader(GL_VERTEX_SHADER, VERTEX_SHADER);
    webgl.fragmentShader = compileShader(GL_FRAGMENT_SHADER, FRAGMENT_SHADER);
    webgl.program = emscripten_glCreateProgram();
    emscripten_glAttachShader(webgl.program, webgl.vertexShader);
    emscripten_glAttachShader(webgl.program, webgl.fragmentShader);
    emscripten_glBindAttribLocation(webgl.program, POSITION, "position");
    emscripten_glBindAttribLocation(webgl.program, COLOR, "color");
    emscripten_glBindAttribLocation(webgl.program, POINT_SIZE, "pointSize");
    emscripten_glLinkProgram(webgl.program);
    emscripten_glUseProgram(webgl.program);
    GLuint buffer = 0;
    emscripten_glGenBuffers(1, &buffer);
    emscripten_glBindBuffer(GL_ARRAY_BUFFER, buffer);
    emscripten_glEnableVertexAttribArray(POSITION);
    emscripten_glEnableVertexAttribArray(COLOR);
    emscripten_glVertexAttribPointer(POSITION, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                                     reinterpret_cast<const void*>(offsetof(Vertex, position)));
    emscripten_glVertexAttribPointer(COLOR, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                                     reinterpret_cast<const void*>(offsetof(Vertex, color)));
    emscripten_glVertexAttrib1f(POINT_SIZE, requested.pointSize);
    webgl.sentPointSize = requested.pointSize;
}

void reportProgramProblems() {
    GLint linked = GL_FALSE;
    emscripten_glGetProgramiv(webgl.program, GL_LINK_STATUS, &linked);
    if (linked || webgl.linkFailureTold) return;
    webgl.linkFailureTold = true;
    char log[512] = "";
    emscripten_glGetProgramInfoLog(webgl.program, sizeof log, nullptr, log);
    std::fprintf(stderr, "The GL layer's shader program did not link: %s\n", log);
    for (GLuint shader : {webgl.vertexShader, webgl.fragmentShader}) {
        log[0] = '\0';
        emscripten_glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        if (log[0] != '\0') std::fprintf(stderr, "Shader: %s\n", log);
    }
}

// Sends every finished draw in one upload; an open pair's vertices move to
// the front of the array and stay in the batch.
void flush() {
    if (batch.drawCount == 0) return;
    prepare();
    const Draw& last = draws[batch.drawCount - 1];
    emscripten_glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>((last.first + last.count) * sizeof(Vertex)),
                            vertices, GL_STREAM_DRAW);
    for (int i = 0; i < batch.drawCount; ++i) {
        const Draw& draw = draws[i];
        if (draw.mode == GL_POINTS && draw.pointSize != webgl.sentPointSize) {
            emscripten_glVertexAttrib1f(POINT_SIZE, draw.pointSize);
            webgl.sentPointSize = draw.pointSize;
        }
        emscripten_glDrawArrays(draw.mode, draw.first, draw.count);
    }
    batch.drawCount = 0;
    const int open = batch.insidePair ? batch.vertexCount - batch.blockFirst : 0;
    std::memmove(vertices, vertices + batch.blockFirst, static_cast<size_t>(open) * sizeof(Vertex));
    batch.blockFirst = 0;
    batch.vertexCount = open;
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
    if (!batch.insidePair) return;  // GL leaves a vertex outside a pair undefined: it is dropped
    // A quad's fourth vertex brings two more: (a, b, c, d) is stored as (a, b, c) (a, c, d).
    const int needed = (batch.openMode == GL_QUADS && (batch.vertexCount - batch.blockFirst) % 6 == 3) ? 3 : 1;
    if (batch.vertexCount + needed > MAX_VERTICES) flush();
    if (batch.vertexCount + needed > MAX_VERTICES) {
        recordError(GL_OUT_OF_MEMORY);
        return;
    }
    if (requested.modelViewProjectionStale) {
        requested.modelViewProjection = multiply(requested.projection, requested.modelView);
        requested.modelViewProjectionStale = false;
    }
    Vertex vertex;
    vertex.position = transform(requested.modelViewProjection, x, y, z);
    std::memcpy(vertex.color, requested.color, sizeof requested.color);
    if (needed == 3) {
        vertices[batch.vertexCount] = vertices[batch.vertexCount - 3];
        vertices[batch.vertexCount + 1] = vertices[batch.vertexCount - 1];
        batch.vertexCount += 2;
    }
    vertices[batch.vertexCount++] = vertex;
}

void changeMatrix(const Matrix& by) {
    if (refusedInsidePair()) return;
    currentMatrix() = multiply(currentMatrix(), by);
    requested.modelViewProjectionStale = true;
}

// The capabilities of GL (up to 2.1) that the layer never turns on:
// disabling them is accepted and changes nothing, as on a desktop GL.
// clang-format off
constexpr GLenum NEVER_ON[] = {
    GL_ALPHA_TEST, GL_AUTO_NORMAL, GL_COLOR_LOGIC_OP, GL_COLOR_MATERIAL, GL_COLOR_SUM, GL_FOG, GL_INDEX_LOGIC_OP,
    GL_LIGHTING, GL_LINE_SMOOTH, GL_LINE_STIPPLE, GL_MULTISAMPLE, GL_NORMALIZE, GL_POINT_SMOOTH, GL_POINT_SPRITE,
    GL_POLYGON_OFFSET_LINE, GL_POLYGON_OFFSET_POINT, GL_POLYGON_SMOOTH, GL_POLYGON_STIPPLE, GL_RESCALE_NORMAL,
    GL_SAMPLE_ALPHA_TO_ONE, GL_TEXTURE_1D, GL_TEXTURE_2D, GL_TEXTURE_3D, GL_TEXTURE_CUBE_MAP, GL_TEXTURE_GEN_S,
    GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q, GL_VERTEX_PROGRAM_POINT_SIZE, GL_VERTEX_PROGRAM_TWO_SIDE,
    GL_MAP1_COLOR_4, GL_MAP1_INDEX, GL_MAP1_NORMAL, GL_MAP1_TEXTURE_COORD_1, GL_MAP1_TEXTURE_COORD_2,
    GL_MAP1_TEXTURE_COORD_3, GL_MAP1_TEXTURE_COORD_4, GL_MAP1_VERTEX_3, GL_MAP1_VERTEX_4, GL_MAP2_COLOR_4,
    GL_MAP2_INDEX, GL_MAP2_NORMAL, GL_MAP2_TEXTURE_COORD_1, GL_MAP2_TEXTURE_COORD_2, GL_MAP2_TEXTURE_COORD_3,
    GL_MAP2_TEXTURE_COORD_4, GL_MAP2_VERTEX_3, GL_MAP2_VERTEX_4};
// clang-format on
constexpr int CLIP_PLANES = 6;
constexpr int LIGHTS = 8;
// The ones WebGL has, with the same meaning.
constexpr GLenum WEBGL_CAPABILITIES[] = {GL_BLEND,           GL_CULL_FACE,           GL_DEPTH_TEST,
                                         GL_DITHER,          GL_POLYGON_OFFSET_FILL, GL_SAMPLE_ALPHA_TO_COVERAGE,
                                         GL_SAMPLE_COVERAGE, GL_SCISSOR_TEST,        GL_STENCIL_TEST};

bool listed(GLenum value, const GLenum* list, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        if (list[i] == value) return true;
    }
    return false;
}

}  // namespace

void glLayerReset() {
    requested = Requested{};
    batch = Batch{};
    errors = Errors{};
    webgl = WebGlObjects{};
}

void glBegin(GLenum mode) {
    if (refusedInsidePair()) return;
    if (mode >= std::size(MODE_RULES)) {
        recordError(GL_INVALID_ENUM);
        return;
    }
    if (batch.drawCount == MAX_DRAWS) flush();
    batch.insidePair = true;
    batch.openMode = mode;
    batch.blockFirst = batch.vertexCount;
}

void glEnd() {
    if (!batch.insidePair) {
        recordError(GL_INVALID_OPERATION);
        return;
    }
    batch.insidePair = false;
    const int count = usableVertices(batch.openMode, batch.vertexCount - batch.blockFirst);
    batch.vertexCount = batch.blockFirst + count;
    if (count == 0) return;
    const GLenum mode = MODE_RULES[batch.openMode].drawn;
    Draw* last = batch.drawCount > 0 ? &draws[batch.drawCount - 1] : nullptr;
    if (last && joinable(mode) && last->mode == mode && (mode != GL_POINTS || last->pointSize == requested.pointSize) &&
        last->first + last->count == batch.blockFirst) {
        last->count += count;
    } else {
        draws[batch.drawCount++] = {mode, batch.blockFirst, count, requested.pointSize};
    }
}

void glVertex2i(GLint x, GLint y) { addVertex(static_cast<float>(x), static_cast<float>(y), 0.0f); }

void glVertex3f(GLfloat x, GLfloat y, GLfloat z) { addVertex(x, y, z); }

void glColor3f(GLfloat red, GLfloat green, GLfloat blue) {
    requested.color[0] = red;
    requested.color[1] = green;
    requested.color[2] = blue;
}

void glPointSize(GLfloat size) {
    if (refusedInsidePair()) return;
    if (!(size > 0.0f)) {
        recordError(GL_INVALID_VALUE);
        return;
    }
    requested.pointSize = size;
}

void glMatrixMode(GLenum mode) {
    if (refusedInsidePair()) return;
    if (mode == GL_MODELVIEW || mode == GL_PROJECTION || mode == GL_TEXTURE)
        requested.matrixMode = mode;
    else
        recordError(GL_INVALID_ENUM);
}

void glLoadIdentity() {
    if (refusedInsidePair()) return;
    currentMatrix() = identityMatrix();
    requested.modelViewProjectionStale = true;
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
    if (errors.count > 0) {
        const GLenum error = errors.pending[0];
        --errors.count;
        std::memmove(errors.pending, errors.pending + 1, static_cast<size_t>(errors.count) * sizeof(GLenum));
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
