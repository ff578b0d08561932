// The compiled anchor of the browser benchmark: the least a compiled page of
// one file does to show a figure as the programs' pages do. In main's task,
// as the project's GLUT draws its first frame, it makes a WebGL 1 context
// with the pages' attributes, compiles two shader programs and asks for both
// links before any draw, draws the minimal page's 1,800 points into a
// texture of the window's size, then that texture onto the canvas as one
// quad. Built by the same Emscripten with the pages' flags.
#include <GLES2/gl2.h>
#include <emscripten/html5.h>

namespace {

constexpr int WIDTH = 233;  // sector_demo's window
constexpr int HEIGHT = 207;
constexpr int POINTS = 1800;  // the minimal page's
constexpr int GRID = 60;      // points a row

GLuint compile(GLenum type, const char* source) {
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

GLuint program(const char* vertex, const char* fragment, const char* first, const char* second) {
    const GLuint made = glCreateProgram();
    glAttachShader(made, compile(GL_VERTEX_SHADER, vertex));
    glAttachShader(made, compile(GL_FRAGMENT_SHADER, fragment));
    glBindAttribLocation(made, 0, first);
    glBindAttribLocation(made, 1, second);
    glLinkProgram(made);
    return made;
}

float points[POINTS * 5];

}  // namespace

int main() {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.alpha = attributes.depth = attributes.stencil = attributes.antialias = EM_FALSE;
    attributes.enableExtensionsByDefault = EM_FALSE;
    emscripten_set_canvas_element_size("#canvas", WIDTH, HEIGHT);
    emscripten_webgl_make_context_current(emscripten_webgl_create_context("#canvas", &attributes));

    const GLuint dots = program(
        "attribute vec2 position; attribute vec3 colour; varying vec3 shade;"
        "void main() { gl_Position = vec4(position, 0.0, 1.0); gl_PointSize = 1.0; shade = colour; }",
        "precision mediump float; varying vec3 shade; void main() { gl_FragColor = vec4(shade, 1.0); }", "position",
        "colour");
    const GLuint picture = program(
        "attribute vec2 corner; attribute vec2 unused; varying vec2 at;"
        "void main() { gl_Position = vec4(corner, 0.0, 1.0); at = corner * 0.5 + 0.5; }",
        "precision mediump float; uniform sampler2D window; varying vec2 at;"
        "void main() { gl_FragColor = texture2D(window, at); }",
        "corner", "unused");

    GLuint texture, framebuffer, buffers[2];
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, WIDTH, HEIGHT, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);

    for (int i = 0; i < POINTS; ++i) {
        float* point = points + 5 * i;
        point[0] = static_cast<float>(i % GRID) / GRID - 0.5f;
        point[1] = static_cast<float>(i / GRID) / GRID - 0.25f;
        point[2] = static_cast<float>(i % GRID) / GRID;
        point[3] = point[2];
        point[4] = 0.0f;
    }
    constexpr float corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    glGenBuffers(2, buffers);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, sizeof points, points, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 5 * sizeof(float), nullptr);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 5 * sizeof(float),
                          reinterpret_cast<const void*>(2 * sizeof(float)));
    glViewport(0, 0, WIDTH, HEIGHT);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glUseProgram(dots);
    glDrawArrays(GL_POINTS, 0, POINTS);

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glDisableVertexAttribArray(1);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glUseProgram(picture);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    return 0;
}
