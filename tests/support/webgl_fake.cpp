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
    GLuint buffer = 0;
};

std::vector<std::string> recorded;
std::vector<webglfake::DrawCall> drawn;
std::map<GLuint, std::vector<unsigned char>> buffers;
std::map<GLuint, webglfake::Texture> textures;
std::map<GLuint, GLuint> framebufferTextures;
GLuint boundBuffer = 0;
GLuint boundTexture = 0;
GLuint boundFramebuffer = 0;
GLuint usedProgram = 0;
GLint viewport[4] = {};
int pastTheEnd = 0;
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
    const std::vector<unsigned char>& bytes = buffers[pointer.buffer];
    const size_t at = pointer.offset + static_cast<size_t>(vertex) * static_cast<size_t>(pointer.stride);
    if (at + sizeof(float) * static_cast<size_t>(expectedSize) > bytes.size()) return;
    std::memcpy(out, bytes.data() + at, sizeof(float) * static_cast<size_t>(expectedSize));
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
void clearErrors() { errors.clear(); }
void setLinkStatus(bool linked) { linkStatus = linked; }
const Texture* textureOf(GLuint framebuffer) {
    const auto attached = framebufferTextures.find(framebuffer);
    return attached == framebufferTextures.end() ? nullptr : &textures[attached->second];
}
int uploadsPastTheEnd() { return pastTheEnd; }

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
void emscripten_glUseProgram(GLuint program) {
    record("glUseProgram");
    usedProgram = program;
}
void emscripten_glGenBuffers(GLsizei count, GLuint* buffers) {
    record("glGenBuffers");
    for (GLsizei i = 0; i < count; ++i) buffers[i] = nextName++;
}
void emscripten_glBindBuffer(GLenum, GLuint buffer) {
    record("glBindBuffer");
    boundBuffer = buffer;
}
void emscripten_glBufferData(GLenum, GLsizeiptr size, const void* data, GLenum) {
    record("glBufferData");
    std::vector<unsigned char>& bytes = buffers[boundBuffer];
    bytes.assign(static_cast<size_t>(size), 0);
    if (data) std::memcpy(bytes.data(), data, static_cast<size_t>(size));
}
void emscripten_glBufferSubData(GLenum, GLintptr offset, GLsizeiptr size, const void* data) {
    record("glBufferSubData");
    std::vector<unsigned char>& bytes = buffers[boundBuffer];
    if (static_cast<size_t>(offset + size) > bytes.size()) {
        ++pastTheEnd;
        return;
    }
    std::memcpy(bytes.data() + offset, data, static_cast<size_t>(size));
}
void emscripten_glEnableVertexAttribArray(GLuint) { record("glEnableVertexAttribArray"); }
void emscripten_glDisableVertexAttribArray(GLuint) { record("glDisableVertexAttribArray"); }
void emscripten_glVertexAttribPointer(GLuint index, GLint size, GLenum, GLboolean, GLsizei stride, const void* offset) {
    record("glVertexAttribPointer");
    pointers[index] = {size, stride, reinterpret_cast<size_t>(offset), boundBuffer};
}
void emscripten_glVertexAttrib1f(GLuint index, GLfloat value) {
    record("glVertexAttrib1f");
    constantAttribute[index] = value;
}
void emscripten_glDrawArrays(GLenum mode, GLint first, GLsizei count) {
    record("glDrawArrays");
    webglfake::DrawCall draw{mode,
                             first,
                             count,
                             constantAttribute[attributeIndex["pointSize"]],
                             {},
                             boundFramebuffer,
                             {viewport[0], viewport[1], viewport[2], viewport[3]},
                             usedProgram};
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
void emscripten_glViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
    record("glViewport");
    viewport[0] = x;
    viewport[1] = y;
    viewport[2] = width;
    viewport[3] = height;
}
GLenum emscripten_glGetError() {
    record("glGetError");
    if (errors.empty()) return GL_NO_ERROR;
    const GLenum error = errors.front();
    errors.pop_front();
    return error;
}
void emscripten_glGenTextures(GLsizei count, GLuint* names) {
    record("glGenTextures");
    for (GLsizei i = 0; i < count; ++i) names[i] = nextName++;
}
void emscripten_glBindTexture(GLenum, GLuint texture) {
    record("glBindTexture");
    boundTexture = texture;
}
void emscripten_glTexParameteri(GLenum, GLenum name, GLint value) {
    record("glTexParameteri");
    if (name == GL_TEXTURE_MAG_FILTER) textures[boundTexture].magFilter = value;
    if (name == GL_TEXTURE_MIN_FILTER) textures[boundTexture].minFilter = value;
}
void emscripten_glTexImage2D(GLenum, GLint, GLint, GLsizei width, GLsizei height, GLint, GLenum, GLenum, const void*) {
    record("glTexImage2D");
    textures[boundTexture].width = width;
    textures[boundTexture].height = height;
}
void emscripten_glGenFramebuffers(GLsizei count, GLuint* names) {
    record("glGenFramebuffers");
    for (GLsizei i = 0; i < count; ++i) names[i] = nextName++;
}
void emscripten_glBindFramebuffer(GLenum, GLuint framebuffer) {
    record("glBindFramebuffer");
    boundFramebuffer = framebuffer;
}
void emscripten_glFramebufferTexture2D(GLenum, GLenum, GLenum, GLuint texture, GLint) {
    record("glFramebufferTexture2D");
    framebufferTextures[boundFramebuffer] = texture;
}

}  // extern "C"
