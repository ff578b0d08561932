// The immediate-mode GL of the browser build, over WebGL 1: only the calls
// the programs make. Vertices are transformed on the CPU as they arrive and
// gathered, with their colours, into one array in the module's own memory;
// consecutive glBegin/glEnd pairs that WebGL can draw as one make one draw,
// and the whole batch reaches WebGL in one upload when the frame is swapped,
// its errors asked for, or the picture cleared or moved.
//
// The program draws into the window's picture, a framebuffer of the window's
// size; GLUT has it drawn onto the page's canvas, whose drawing buffer is in
// device pixels, with one textured draw (glLayerPresent). Nothing on a
// frame's path waits for WebGL: its errors are asked for between frames
// (glLayerAskWebGl) and kept for the program's next glGetError.
//
// GLUT sets the layer up when it opens the window and again when WebGL is
// given back, and shuts it down with the window. The GL state the program
// sets is kept here, so that a new context gets all of it again; before the
// set-up and while WebGL is away the calls change that state and draw nothing.
#include "gl_layer.h"
#include "gl_matrix.h"
#include "webgl.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <new>

namespace {

// The programs send under 2,000 vertices a frame; a fuller batch is sent early.
constexpr int MAX_VERTICES = 16384;
constexpr int MAX_DRAWS = 256;
// Every error GL can leave pending for the calls here, each at most once,
// and WebGL's own.
constexpr int MAX_PENDING_ERRORS = 8;
// What WebGL's getError answers once when the context is lost: the
// browser's doing, which GLUT hears as an event, not the program's error.
constexpr GLenum CONTEXT_LOST_WEBGL = 0x9242;

// The capabilities WebGL has, with the same meaning as GL's.
constexpr GLenum WEBGL_CAPABILITIES[] = {GL_BLEND,           GL_CULL_FACE,           GL_DEPTH_TEST,
                                         GL_DITHER,          GL_POLYGON_OFFSET_FILL, GL_SAMPLE_ALPHA_TO_COVERAGE,
                                         GL_SAMPLE_COVERAGE, GL_SCISSOR_TEST,        GL_STENCIL_TEST};
constexpr int WEBGL_CAPABILITY_COUNT = static_cast<int>(std::size(WEBGL_CAPABILITIES));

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

// What the program has asked for: GL's state as its calls set it, kept
// for each new WebGL context.
struct Requested {
    Matrix modelView = identityMatrix();
    Matrix projection = identityMatrix();
    Matrix texture = identityMatrix();
    GLenum matrixMode = GL_MODELVIEW;
    Matrix modelViewProjection = identityMatrix();
    bool modelViewProjectionStale = false;
    float color[3] = {1.0f, 1.0f, 1.0f};
    float pointSize = 1.0f;
    float clearColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float clearDepth = 1.0f;
    bool disabled[WEBGL_CAPABILITY_COUNT] = {};
};

// The batch: vertices[0, vertexCount), draws[0, drawCount), and the pair
// that is open, if any, from blockFirst. Only what the counts cover is read.
struct Batch {
    int vertexCount = 0;
    int drawCount = 0;
    bool insidePair = false;
    GLenum openMode = GL_POINTS;
    int blockFirst = 0;
    Vertex vertices[MAX_VERTICES];
    Draw draws[MAX_DRAWS];
};

// GL's errors the layer itself has found, each at most once, in order.
struct Errors {
    GLenum pending[MAX_PENDING_ERRORS] = {};
    int count = 0;
};

// A program of two shaders, kept with them: a failed link is told with
// what the compiler said of each.
struct ShaderProgram {
    GLuint program = 0;
    GLuint vertexShader = 0;
    GLuint fragmentShader = 0;
};

// WebGL's side, made at the set-up: the program and buffer the batch is
// drawn with, and the window's picture with what draws it on the canvas.
// The batch's buffer is made at its full size, so that no draw allocates.
struct WebGlObjects {
    bool ready = false;
    bool linksAsked = false;
    bool batchProgramInUse = false;
    bool firstPictureSent = false;
    ShaderProgram batchProgram;
    GLuint buffer = 0;
    float sentPointSize = 0.0f;
    ShaderProgram presentProgram;
    GLuint cornerBuffer = 0;
    GLuint picture = 0;
    GLuint framebuffer = 0;
};

// The window: its size, which is its picture's, and the viewport the
// program set in it, given back after each drawing onto the canvas.
struct Window {
    int width = 0;
    int height = 0;
    bool viewportSet = false;
    GLint viewport[4] = {};
};

// The layer's whole state, one struct a concern; the batch's arrays last,
// where a write past them leaves the struct.
struct Layer {
    Requested requested;
    Errors errors;
    WebGlObjects webgl;
    Window window;
    Batch batch;
};
Layer layer;

enum Attribute : GLuint { POSITION, COLOR, POINT_SIZE };

// The matrix that glMatrixMode chose.
Matrix& currentMatrix() {
    if (layer.requested.matrixMode == GL_PROJECTION) return layer.requested.projection;
    if (layer.requested.matrixMode == GL_TEXTURE) return layer.requested.texture;
    return layer.requested.modelView;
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

// The picture onto the canvas: a square over the whole canvas, textured
// with the window's picture. Where the canvas is larger the sampler takes the
// nearest pixel, so that each window pixel is a block; where it is smaller it
// smooths, so that no one-pixel line is dropped. At the same size each pixel
// is its own (GL samples by the magnification filter there).
const char* const PRESENT_VERTEX_SHADER =
    "attribute vec2 corner;\n"
    "varying vec2 place;\n"
    "void main() {\n"
    "  place = corner * 0.5 + 0.5;\n"
    "  gl_Position = vec4(corner, 0.0, 1.0);\n"
    "}\n";
// High precision where there is one: at three device pixels a window pixel,
// a medium-precision place can fall in the neighbouring pixel.
const char* const PRESENT_FRAGMENT_SHADER =
    "#ifdef GL_FRAGMENT_PRECISION_HIGH\n"
    "precision highp float;\n"
    "#else\n"
    "precision mediump float;\n"
    "#endif\n"
    "uniform sampler2D picture;\n"
    "varying vec2 place;\n"
    "void main() {\n"
    "  gl_FragColor = vec4(texture2D(picture, place).rgb, 1.0);\n"
    "}\n";
constexpr float CANVAS_CORNERS[] = {-1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f};
constexpr int CORNER_COUNT = 4;

void recordError(GLenum error) {
    for (int i = 0; i < layer.errors.count; ++i) {
        if (layer.errors.pending[i] == error) return;
    }
    if (layer.errors.count < MAX_PENDING_ERRORS) layer.errors.pending[layer.errors.count++] = error;
}

// Only vertices and colours may come between glBegin and glEnd; anything else
// there is ignored with GL_INVALID_OPERATION.
bool refusedInsidePair() {
    if (layer.batch.insidePair) recordError(GL_INVALID_OPERATION);
    return layer.batch.insidePair;
}

GLuint compileShader(GLenum type, const char* source) {
    const GLuint shader = emscripten_glCreateShader(type);
    emscripten_glShaderSource(shader, 1, &source, nullptr);
    emscripten_glCompileShader(shader);
    return shader;
}

struct AttributeName {
    Attribute index;
    const char* name;
};

// Compiled and linked, its attributes bound first. Nothing here waits for
// the compiler: the link's result is asked for at the first draw
// (askForTheLinks).
ShaderProgram makeProgram(const char* vertexSource, const char* fragmentSource,
                          std::initializer_list<AttributeName> attributes) {
    ShaderProgram made;
    made.vertexShader = compileShader(GL_VERTEX_SHADER, vertexSource);
    made.fragmentShader = compileShader(GL_FRAGMENT_SHADER, fragmentSource);
    made.program = emscripten_glCreateProgram();
    emscripten_glAttachShader(made.program, made.vertexShader);
    emscripten_glAttachShader(made.program, made.fragmentShader);
    for (const AttributeName& attribute : attributes)
        emscripten_glBindAttribLocation(made.program, attribute.index, attribute.name);
    emscripten_glLinkProgram(made.program);
    return made;
}

void deleteProgram(const ShaderProgram& made) {
    emscripten_glDeleteProgram(made.program);
    emscripten_glDeleteShader(made.vertexShader);
    emscripten_glDeleteShader(made.fragmentShader);
}

// A program that did not link is told, with what the compiler said.
void reportIfUnlinked(const ShaderProgram& made, const char* what) {
    GLint linked = GL_FALSE;
    emscripten_glGetProgramiv(made.program, GL_LINK_STATUS, &linked);
    if (linked) return;
    char log[512] = "";
    emscripten_glGetProgramInfoLog(made.program, sizeof log, nullptr, log);
    std::fprintf(stderr, "The GL layer's program %s did not link: %s\n", what, log);
    for (GLuint shader : {made.vertexShader, made.fragmentShader}) {
        log[0] = '\0';
        emscripten_glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        if (log[0] != '\0') std::fprintf(stderr, "Shader: %s\n", log);
    }
}

// The picture's pixels at the window's size; WebGL starts them black. The
// picture is the only texture, so it stays bound.
void sizePicture() {
    emscripten_glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, layer.window.width, layer.window.height, 0, GL_RGBA,
                            GL_UNSIGNED_BYTE, nullptr);
}

// The window's picture and the program's viewport, bound again after each
// drawing onto the canvas.
void bindTheWindow() {
    const GLint* viewport = layer.window.viewport;
    emscripten_glBindFramebuffer(GL_FRAMEBUFFER, layer.webgl.framebuffer);
    emscripten_glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}

// Both links, asked for once a set-up, at the first draw: until then they
// run on the browser's GPU side while the program makes its first frame.
// Both before any draw is sent, though the picture's program is first used
// after the frame's draws: the first question about a program waits until the
// GPU side has done everything sent before it, and the first draws with a
// program are the slowest, as the GPU side compiles the shaders again for
// what they draw into.
void askForTheLinks() {
    WebGlObjects& webgl = layer.webgl;
    reportIfUnlinked(webgl.batchProgram, "that draws the frames");
    reportIfUnlinked(webgl.presentProgram, "that draws the picture onto the canvas");
    webgl.linksAsked = true;
}

// What the batch's draws use. First used at the first draw, not at the
// set-up, with its link known by then.
void useTheBatchProgram() {
    WebGlObjects& webgl = layer.webgl;
    if (!webgl.linksAsked) askForTheLinks();
    emscripten_glUseProgram(webgl.batchProgram.program);
    emscripten_glBindBuffer(GL_ARRAY_BUFFER, webgl.buffer);
    emscripten_glEnableVertexAttribArray(COLOR);
    emscripten_glVertexAttribPointer(POSITION, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                                     reinterpret_cast<const void*>(offsetof(Vertex, position)));
    emscripten_glVertexAttribPointer(COLOR, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                                     reinterpret_cast<const void*>(offsetof(Vertex, color)));
    webgl.batchProgramInUse = true;
}

void makeObjects() {
    WebGlObjects& webgl = layer.webgl;
    webgl.batchProgram = makeProgram(VERTEX_SHADER, FRAGMENT_SHADER,
                                     {{POSITION, "position"}, {COLOR, "color"}, {POINT_SIZE, "pointSize"}});
    webgl.presentProgram = makeProgram(PRESENT_VERTEX_SHADER, PRESENT_FRAGMENT_SHADER, {{POSITION, "corner"}});

    emscripten_glGenBuffers(1, &webgl.cornerBuffer);
    emscripten_glBindBuffer(GL_ARRAY_BUFFER, webgl.cornerBuffer);
    emscripten_glBufferData(GL_ARRAY_BUFFER, sizeof CANVAS_CORNERS, CANVAS_CORNERS, GL_STATIC_DRAW);
    emscripten_glGenBuffers(1, &webgl.buffer);
    emscripten_glBindBuffer(GL_ARRAY_BUFFER, webgl.buffer);
    emscripten_glBufferData(GL_ARRAY_BUFFER, sizeof layer.batch.vertices, nullptr, GL_STREAM_DRAW);

    emscripten_glGenTextures(1, &webgl.picture);
    emscripten_glBindTexture(GL_TEXTURE_2D, webgl.picture);
    emscripten_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    emscripten_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    emscripten_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    emscripten_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    sizePicture();
    emscripten_glGenFramebuffers(1, &webgl.framebuffer);
    emscripten_glBindFramebuffer(GL_FRAMEBUFFER, webgl.framebuffer);
    emscripten_glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, webgl.picture, 0);
    emscripten_glEnableVertexAttribArray(POSITION);
    webgl.ready = true;
}

// What the program has set so far, into a context that has none of it.
void sendKeptState() {
    const Requested& requested = layer.requested;
    emscripten_glClearColor(requested.clearColor[0], requested.clearColor[1], requested.clearColor[2],
                            requested.clearColor[3]);
    emscripten_glClearDepthf(requested.clearDepth);
    for (int i = 0; i < WEBGL_CAPABILITY_COUNT; ++i) {
        if (requested.disabled[i]) emscripten_glDisable(WEBGL_CAPABILITIES[i]);
    }
    bindTheWindow();
    emscripten_glVertexAttrib1f(POINT_SIZE, requested.pointSize);
    layer.webgl.sentPointSize = requested.pointSize;
}

void deleteObjects() {
    const WebGlObjects& webgl = layer.webgl;
    deleteProgram(webgl.batchProgram);
    deleteProgram(webgl.presentProgram);
    const GLuint buffers[] = {webgl.buffer, webgl.cornerBuffer};
    emscripten_glDeleteBuffers(2, buffers);
    emscripten_glDeleteFramebuffers(1, &webgl.framebuffer);
    emscripten_glDeleteTextures(1, &webgl.picture);
}

// Sends every finished draw in one upload; an open pair's vertices move to
// the front of the array and stay in the batch. Without WebGL the draws go
// nowhere, as in a lost context.
void flush() {
    Batch& batch = layer.batch;
    if (batch.drawCount == 0) return;
    if (layer.webgl.ready) {
        if (!layer.webgl.batchProgramInUse) useTheBatchProgram();
        const Draw& last = batch.draws[batch.drawCount - 1];
        emscripten_glBufferSubData(GL_ARRAY_BUFFER, 0,
                                   static_cast<GLsizeiptr>((last.first + last.count) * sizeof(Vertex)), batch.vertices);
        for (int i = 0; i < batch.drawCount; ++i) {
            const Draw& draw = batch.draws[i];
            if (draw.mode == GL_POINTS && draw.pointSize != layer.webgl.sentPointSize) {
                emscripten_glVertexAttrib1f(POINT_SIZE, draw.pointSize);
                layer.webgl.sentPointSize = draw.pointSize;
            }
            emscripten_glDrawArrays(draw.mode, draw.first, draw.count);
        }
    }
    batch.drawCount = 0;
    const int open = batch.insidePair ? batch.vertexCount - batch.blockFirst : 0;
    std::memmove(batch.vertices, batch.vertices + batch.blockFirst, static_cast<size_t>(open) * sizeof(Vertex));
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
    Batch& batch = layer.batch;
    Requested& requested = layer.requested;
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
        batch.vertices[batch.vertexCount] = batch.vertices[batch.vertexCount - 3];
        batch.vertices[batch.vertexCount + 1] = batch.vertices[batch.vertexCount - 1];
        batch.vertexCount += 2;
    }
    batch.vertices[batch.vertexCount++] = vertex;
}

void changeMatrix(const Matrix& by) {
    if (refusedInsidePair()) return;
    currentMatrix() = multiply(currentMatrix(), by);
    layer.requested.modelViewProjectionStale = true;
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
// Where a capability is in WEBGL_CAPABILITIES, or -1.
int webglCapability(GLenum capability) {
    for (int i = 0; i < WEBGL_CAPABILITY_COUNT; ++i) {
        if (WEBGL_CAPABILITIES[i] == capability) return i;
    }
    return -1;
}

bool listed(GLenum value, const GLenum* list, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        if (list[i] == value) return true;
    }
    return false;
}

}  // namespace

void glLayerSetUp(int width, int height) {
    // Made twice, every object would be kept once and leaked once.
    if (layer.webgl.ready) {
        std::fprintf(stderr, "The GL layer was set up twice in one WebGL context; the second set-up is ignored.\n");
        return;
    }
    layer.window.width = width;
    layer.window.height = height;
    // GL's first viewport is the whole window; later sizes leave it.
    if (!layer.window.viewportSet) {
        const GLint whole[4] = {0, 0, width, height};
        std::memcpy(layer.window.viewport, whole, sizeof whole);
        layer.window.viewportSet = true;
    }
    makeObjects();
    sendKeptState();
}

void glLayerContextLost() { layer.webgl = WebGlObjects{}; }

void glLayerShutDown() {
    if (layer.webgl.ready) deleteObjects();
    // Made anew in place: a temporary of the layer's size would not fit the
    // WebAssembly's stack.
    ::new (&layer) Layer();
}

void glLayerSetWindowSize(int width, int height) {
    flush();
    layer.window.width = width;
    layer.window.height = height;
    if (layer.webgl.ready) sizePicture();
}

void glLayerEndFrame() { flush(); }

void glLayerPresent(int canvasWidth, int canvasHeight) {
    flush();
    WebGlObjects& webgl = layer.webgl;
    if (!webgl.ready) return;
    // A first frame with no draws of its own asks here.
    if (!webgl.linksAsked) askForTheLinks();
    emscripten_glBindFramebuffer(GL_FRAMEBUFFER, 0);
    emscripten_glViewport(0, 0, canvasWidth, canvasHeight);
    emscripten_glUseProgram(webgl.presentProgram.program);
    emscripten_glBindBuffer(GL_ARRAY_BUFFER, webgl.cornerBuffer);
    emscripten_glDisableVertexAttribArray(COLOR);
    emscripten_glVertexAttribPointer(POSITION, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    emscripten_glDrawArrays(GL_TRIANGLE_STRIP, 0, CORNER_COUNT);
    // The first picture is sent to the GPU side now, not when the browser
    // next gathers the page's frame, so that it is drawn while the page is
    // laid out and painted. Later ones wait: sent at once, each frame kept
    // the GPU side busy while the next one's upload waited for it (a storm
    // of keys took half as long again in Chromium).
    if (!webgl.firstPictureSent) {
        emscripten_glFlush();
        webgl.firstPictureSent = true;
    }
    bindTheWindow();
    webgl.batchProgramInUse = false;
}

bool glLayerAskWebGl() {
    if (!layer.webgl.ready) return false;
    // WebGL keeps one flag an error, and answers one a question.
    for (int asked = 0; asked < MAX_PENDING_ERRORS; ++asked) {
        const GLenum error = emscripten_glGetError();
        if (error == GL_NO_ERROR) break;
        if (error == CONTEXT_LOST_WEBGL) continue;
        recordError(error);
    }
    return layer.errors.count > 0;
}

void glBegin(GLenum mode) {
    Batch& batch = layer.batch;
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
    Batch& batch = layer.batch;
    if (!batch.insidePair) {
        recordError(GL_INVALID_OPERATION);
        return;
    }
    batch.insidePair = false;
    const int count = usableVertices(batch.openMode, batch.vertexCount - batch.blockFirst);
    batch.vertexCount = batch.blockFirst + count;
    if (count == 0) return;
    const GLenum mode = MODE_RULES[batch.openMode].drawn;
    const float pointSize = layer.requested.pointSize;
    Draw* last = batch.drawCount > 0 ? &batch.draws[batch.drawCount - 1] : nullptr;
    if (last && joinable(mode) && last->mode == mode && (mode != GL_POINTS || last->pointSize == pointSize) &&
        last->first + last->count == batch.blockFirst) {
        last->count += count;
    } else {
        batch.draws[batch.drawCount++] = {mode, batch.blockFirst, count, pointSize};
    }
}

void glVertex2i(GLint x, GLint y) { addVertex(static_cast<float>(x), static_cast<float>(y), 0.0f); }

void glVertex3f(GLfloat x, GLfloat y, GLfloat z) { addVertex(x, y, z); }

void glColor3f(GLfloat red, GLfloat green, GLfloat blue) {
    layer.requested.color[0] = red;
    layer.requested.color[1] = green;
    layer.requested.color[2] = blue;
}

void glPointSize(GLfloat size) {
    if (refusedInsidePair()) return;
    if (!(size > 0.0f)) {
        recordError(GL_INVALID_VALUE);
        return;
    }
    layer.requested.pointSize = size;
}

void glMatrixMode(GLenum mode) {
    if (refusedInsidePair()) return;
    if (mode == GL_MODELVIEW || mode == GL_PROJECTION || mode == GL_TEXTURE)
        layer.requested.matrixMode = mode;
    else
        recordError(GL_INVALID_ENUM);
}

void glLoadIdentity() {
    if (refusedInsidePair()) return;
    currentMatrix() = identityMatrix();
    layer.requested.modelViewProjectionStale = true;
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
    const GLint viewport[4] = {x, y, width, height};
    std::memcpy(layer.window.viewport, viewport, sizeof viewport);
    layer.window.viewportSet = true;
    if (layer.webgl.ready) emscripten_glViewport(x, y, width, height);
}

void glClearColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
    if (refusedInsidePair()) return;
    const float color[4] = {red, green, blue, alpha};
    std::memcpy(layer.requested.clearColor, color, sizeof color);
    if (layer.webgl.ready) emscripten_glClearColor(red, green, blue, alpha);
}

void glClearDepth(GLclampd depth) {
    if (refusedInsidePair()) return;
    layer.requested.clearDepth = static_cast<float>(depth < 0.0 ? 0.0 : (depth > 1.0 ? 1.0 : depth));
    if (layer.webgl.ready) emscripten_glClearDepthf(layer.requested.clearDepth);
}

void glDisable(GLenum capability) {
    if (refusedInsidePair()) return;
    const int forwarded = webglCapability(capability);
    if (forwarded >= 0) {
        flush();
        layer.requested.disabled[forwarded] = true;
        if (layer.webgl.ready) emscripten_glDisable(capability);
    } else if (!listed(capability, NEVER_ON, std::size(NEVER_ON)) &&
               !(capability >= GL_CLIP_PLANE0 && capability < GL_CLIP_PLANE0 + CLIP_PLANES) &&
               !(capability >= GL_LIGHT0 && capability < GL_LIGHT0 + LIGHTS)) {
        recordError(GL_INVALID_ENUM);
    }
}

void glClear(GLbitfield mask) {
    if (refusedInsidePair()) return;
    flush();
    // No accumulation buffer: clearing it is accepted and does nothing, as
    // GL does for a buffer the framebuffer lacks; WebGL would refuse the bit.
    if (layer.webgl.ready) emscripten_glClear(mask & ~static_cast<GLbitfield>(GL_ACCUM_BUFFER_BIT));
}

// The errors in the order they arose: the layer's own at once, WebGL's once
// they have been asked for between frames. Inside a pair GL answers
// GL_NO_ERROR and keeps the call's own error.
GLenum glGetError() {
    if (refusedInsidePair()) return GL_NO_ERROR;
    flush();
    if (layer.errors.count == 0) return GL_NO_ERROR;
    const GLenum error = layer.errors.pending[0];
    --layer.errors.count;
    std::memmove(layer.errors.pending, layer.errors.pending + 1,
                 static_cast<size_t>(layer.errors.count) * sizeof(GLenum));
    return error;
}
