// The recording fake: definitions of the WebGL calls the GL layer makes.
#include "webgl_fake.h"

#include "webgl.h"

#include <cstring>
#include <deque>
#include <map>

namespace {

struct Pointer {
    GLint size = 0;
    GLsizei stride = 0;
    size_t offset = 0;
};

std::vector<std::string> recorded;
std::vector<webglfake::DrawCall> drawn;
std::vector<unsigned char> bufferBytes;
std::map<GLuint, Pointer> pointers;
std::map<std::string, GLuint> attributeIndex;
std::map<GLuint, float> constantAttribute;
std::deque<GLenum> errors;
bool linkStatus = true;
GLuint nextName = 1;

void record(const char* name) { recorded.emplace_back(name); }

void readAttribute(GLuint index, int vertex, float* out, int expectedSize) {
    const Pointer& pointer = pointers.at(index);
    if (pointer.size != expectedSize) return;
    const size_t at = pointer.offset + static_cast<size_t>(vertex) * static_cast<size_t>(pointer.stride);
    if (at + sizeof(float) * static_cast<size_t>(expectedSize) > bufferBytes.size()) return;
    std::memcpy(out, bufferBytes.data() + at, sizeof(float) * static_cast<size_t>(expectedSize));
}

}  // namespace

namespace webglfake {

void reset() {
    recorded.clear();
    drawn.clear();
}
const std::vector<std::string>& calls() { return recorded; }
const std::vector<DrawCall>& draws() { return drawn; }
void queueError(GLenum error) { errors.push_back(error); }
void setLinkStatus(bool linked) { linkStatus = linked; }

}  // namespace webglfake

extern "C" {

GLuint emscripten_glCreateShader(GLenum) {
    record("glCreateShader");
    return nextName++;
}
void emscripten_glShaderSource(GLuint, GLsizei, const GLchar* const*, const GLint*) { record("glShaderSource"); }
void emscripten_glCompileShader(GLuint) { record("glCompileShader"); }
void emscripten_glGetShaderInfoLog(GLuint, GLsizei size, GLsizei*, GLchar* log) {
    record("glGetShaderInfoLog");
    if (size > 0) log[0] = '\0';
}
GLuint emscripten_glCreateProgram() {
    record("glCreateProgram");
    return nextName++;
}
void emscripten_glAttachShader(GLuint, GLuint) { record("glAttachShader"); }
void emscripten_glBindAttribLocation(GLuint, GLuint index, const GLchar* name) {
    record("glBindAttribLocation");
    attributeIndex[name] = index;
}
void emscripten_glLinkProgram(GLuint) { record("glLinkProgram"); }
void emscripten_glGetProgramiv(GLuint, GLenum name, GLint* value) {
    record("glGetProgramiv");
    if (name == GL_LINK_STATUS) *value = linkStatus ? GL_TRUE : GL_FALSE;
}
void emscripten_glGetProgramInfoLog(GLuint, GLsizei size, GLsizei*, GLchar* log) {
    record("glGetProgramInfoLog");
    std::strncpy(log, "the fake's link failure", static_cast<size_t>(size));
}
void emscripten_glUseProgram(GLuint) { record("glUseProgram"); }
void emscripten_glGenBuffers(GLsizei count, GLuint* buffers) {
    record("glGenBuffers");
    for (GLsizei i = 0; i < count; ++i) buffers[i] = nextName++;
}
void emscripten_glBindBuffer(GLenum, GLuint) { record("glBindBuffer"); }
void emscripten_glBufferData(GLenum, GLsizeiptr size, const void* data, GLenum) {
    record("glBufferData");
    const auto* bytes = static_cast<const unsigned char*>(data);
    bufferBytes.assign(bytes, bytes + size);
}
void emscripten_glEnableVertexAttribArray(GLuint) { record("glEnableVertexAttribArray"); }
void emscripten_glVertexAttribPointer(GLuint index, GLint size, GLenum, GLboolean, GLsizei stride, const void* offset) {
    record("glVertexAttribPointer");
    pointers[index] = {size, stride, reinterpret_cast<size_t>(offset)};
}
void emscripten_glVertexAttrib1f(GLuint index, GLfloat value) {
    record("glVertexAttrib1f");
    constantAttribute[index] = value;
}
void emscripten_glDrawArrays(GLenum mode, GLint first, GLsizei count) {
    record("glDrawArrays");
    webglfake::DrawCall draw{mode, first, count, constantAttribute[attributeIndex["pointSize"]], {}};
    for (GLint i = first; i < first + count; ++i) {
        webglfake::ShownVertex vertex{};
        readAttribute(attributeIndex.at("position"), i, vertex.position, 4);
        readAttribute(attributeIndex.at("color"), i, vertex.color, 3);
        draw.vertices.push_back(vertex);
    }
    drawn.push_back(draw);
}
void emscripten_glClear(GLbitfield) { record("glClear"); }
void emscripten_glClearColor(GLfloat, GLfloat, GLfloat, GLfloat) { record("glClearColor"); }
void emscripten_glClearDepthf(GLfloat) { record("glClearDepthf"); }
void emscripten_glDisable(GLenum) { record("glDisable"); }
void emscripten_glViewport(GLint, GLint, GLsizei, GLsizei) { record("glViewport"); }
GLenum emscripten_glGetError() {
    record("glGetError");
    if (errors.empty()) return GL_NO_ERROR;
    const GLenum error = errors.front();
    errors.pop_front();
    return error;
}
void __real_glutSwapBuffers() { record("glutSwapBuffers"); }

}  // extern "C"
