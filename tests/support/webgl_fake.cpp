// The recording fake: definitions of the WebGL calls the GL layer makes.
#include "webgl_fake.h"

#include "webgl.h"

#include <cstring>
#include <deque>
#include <map>
#include <set>

namespace {

// Models enough of a WebGL context to check how it is used. A call is logged by name, and on a
// live context it changes the one Context: objects, bindings, buffer bytes, attribute arrays.
// glDrawArrays reads these back into a DrawCall holding each vertex's position and colour. Misuse
// becomes a queued GL error and a complaint. Losing or restoring the context replaces the whole
// Context, while the logs and the name counter carry on.
constexpr GLenum CONTEXT_LOST_WEBGL = 0x9242;

// What glVertexAttribPointer captured, with the buffer bound at that moment; binding another
// buffer later does not change where the attribute reads.
struct Pointer {
    GLint size = 0;
    GLsizei stride = 0;
    size_t offset = 0;
    GLuint buffer = 0;
};

// Array and constant are kept side by side, so turning the array off and on again loses neither.
struct Attribute {
    bool enabled = false;
    Pointer pointer;
    float constant[4] = {0.0f, 0.0f, 0.0f, 1.0f};  // WebGL's first value
};

// All kinds share one run of names, so a texture's name passed where a buffer is wanted is caught
// by is().
enum class Kind { SHADER, PROGRAM, BUFFER, TEXTURE, FRAMEBUFFER };

// There are two maps because a binding made after a link counts only from the next link; draws
// look in the second.
struct Program {
    bool linked = false;
    std::map<std::string, GLuint> boundAttributes;  // as bound before the link
    std::map<std::string, GLuint> attributes;       // as the link fixed them
};

// One WebGL context's state: made anew when it is lost.
struct Context {
    // Holds the live names only. Deleting erases the name here but leaves its entry in the maps
    // below, so whether an object still exists must be asked of is().
    std::map<GLuint, Kind> objects;
    // Not lowered by a deletion; it starts at 0 again with each new context.
    int made = 0;
    std::map<GLuint, std::vector<unsigned char>> buffers;
    std::map<GLuint, webglfake::Texture> textures;
    std::map<GLuint, GLuint> framebufferTextures;
    std::map<GLuint, Program> programs;
    GLuint boundBuffer = 0;
    GLuint boundTexture = 0;
    GLuint boundFramebuffer = 0;
    GLuint usedProgram = 0;
    GLint viewport[4] = {};
    std::map<GLuint, Attribute> attributes;
    webglfake::State state;
};

std::vector<std::string> recorded;
std::vector<webglfake::DrawCall> drawn;
std::vector<std::string> complained;
Context context;
bool lost = false;
// Set by a loss until glGetError() has reported it once.
bool lossToTell = false;
std::deque<GLenum> errors;
bool linkStatus = true;
std::string linkStatusOnlyWith;
// Starts at 1 because 0 means no object. It lies outside Context, so names are not reused: if 5
// was the last one made before a loss, the next context begins at 6, and a stale 5 is refused
// there.
GLuint nextName = 1;

// A call on a lost context does nothing.
bool record(const char* name) {
    // Logged before the check, so calls() shows calls made on a lost context as well.
    recorded.emplace_back(name);
    if (lost) complained.push_back(std::string(name) + " on a lost context");
    return !lost;
}

// Returns nothing, so that a GL call can refuse and leave in one statement.
void refuse(GLenum error, const std::string& why) {
    complained.push_back(why);
    errors.push_back(error);
}

// False for 0, which make() does not hand out, and for a name already deleted.
bool is(GLuint name, Kind kind) {
    const auto found = context.objects.find(name);
    return found != context.objects.end() && found->second == kind;
}

GLuint make(Kind kind) {
    const GLuint name = nextName++;
    context.objects[name] = kind;
    ++context.made;
    return name;
}

// WebGL binds no deleted object: its name binds nothing, and is an error.
bool bindable(GLuint name, Kind kind, const char* what) {
    // Zero is let through because binding it means unbinding.
    if (name == 0 || is(name, kind)) return true;
    refuse(GL_INVALID_OPERATION, std::string(what) + " of an object deleted or never made in this context");
    return false;
}

void remove(GLuint name, Kind kind, const char* what) {
    // GL ignores the deletion of name 0 without an error.
    if (name == 0) return;
    if (!is(name, kind)) {
        refuse(GL_INVALID_OPERATION, std::string(what) + " of an object that is not one");
        return;
    }
    // Bindings are left as they are: after the bound buffer is deleted, boundBuffer still holds
    // its name, and the next glBufferData is refused because is() no longer knows it.
    context.objects.erase(name);
}

// An attribute of the program in use for one vertex, as a vec4: from its
// array (the missing components GL's 0, 0, 1) or its constant value. False
// where the array reaches past its buffer, which WebGL refuses.
bool readAttribute(GLuint index, int vertex, float out[4]) {
    // An index not touched before is created here, disabled and with the constant 0, 0, 0, 1.
    const Attribute& attribute = context.attributes[index];
    if (!attribute.enabled) {
        std::memcpy(out, attribute.constant, sizeof attribute.constant);
        return true;
    }
    const Pointer& pointer = attribute.pointer;
    const std::vector<unsigned char>& bytes = context.buffers[pointer.buffer];
    // With offset 8 and stride 24, vertex 2 starts at 8 + 2 * 24 = 56; three floats take 12 bytes,
    // so the buffer must hold at least 68.
    const size_t at = pointer.offset + static_cast<size_t>(vertex) * static_cast<size_t>(pointer.stride);
    const size_t size = sizeof(float) * static_cast<size_t>(pointer.size);
    // The name is checked as well as the size, since a deleted buffer's bytes are still in the
    // map.
    if (!is(pointer.buffer, Kind::BUFFER) || at + size > bytes.size()) return false;
    const float defaults[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    // The defaults go in first and the array's floats over them: a two-component 5, 6 comes out as
    // 5, 6, 0, 1.
    std::memcpy(out, defaults, sizeof defaults);
    std::memcpy(out, bytes.data() + at, size);
    return true;
}

bool framebufferComplete() {
    // Framebuffer 0 is the canvas itself, which needs no attachment.
    if (context.boundFramebuffer == 0) return true;
    const auto attached = context.framebufferTextures.find(context.boundFramebuffer);
    // Looked up at each draw, so a texture deleted after it was attached makes the framebuffer
    // incomplete.
    if (attached == context.framebufferTextures.end() || !is(attached->second, Kind::TEXTURE)) return false;
    const webglfake::Texture& texture = context.textures[attached->second];
    return texture.width > 0 && texture.height > 0;
}

}  // namespace

namespace webglfake {

// Clears the logs only. Objects, bindings, queued errors and the link status stay, so a test can
// set up, call this, and then see just the calls that follow.
void reset() {
    recorded.clear();
    drawn.clear();
    complained.clear();
}
const std::vector<std::string>& calls() { return recorded; }
const std::vector<DrawCall>& draws() { return drawn; }
const std::vector<std::string>& complaints() { return complained; }
const State& state() { return context.state; }
void queueError(GLenum error) { errors.push_back(error); }
void clearErrors() { errors.clear(); }
// Takes effect at the next link, not on programs already linked. With false and "pointSize", only
// a program that bound pointSize before its link fails; with an empty name, all of them do.
void setLinkStatus(bool linked, const std::string& onlyWithAttribute) {
    linkStatus = linked;
    linkStatusOnlyWith = onlyWithAttribute;
}
// Null if nothing was attached to the framebuffer. The pointer goes into the current context's
// map, so it must not be used after loseContext() or restoreContext().
const Texture* textureOf(GLuint framebuffer) {
    const auto attached = context.framebufferTextures.find(framebuffer);
    return attached == context.framebufferTextures.end() ? nullptr : &context.textures[attached->second];
}
GLuint textureNameOf(GLuint framebuffer) {
    const auto attached = context.framebufferTextures.find(framebuffer);
    return attached == context.framebufferTextures.end() ? 0 : attached->second;
}
// Counts all kinds together; next to objectsMade() it shows how many have been deleted since the
// context began.
int liveObjects() { return static_cast<int>(context.objects.size()); }
int objectsMade() { return context.made; }
void loseContext() {
    // Objects vanish without delete calls, so liveObjects() drops to 0 at once.
    context = Context{};
    errors.clear();
    lost = true;
    lossToTell = true;
}
void restoreContext() {
    // The restored context is empty too, so everything must be made again; names from before the
    // loss stay unknown.
    context = Context{};
    lost = false;
    // A loss nobody has read yet is dropped, so the new context does not report it.
    lossToTell = false;
}

}  // namespace webglfake

extern "C" {

GLuint emscripten_glCreateShader(GLenum) { return record("glCreateShader") ? make(Kind::SHADER) : 0; }
void emscripten_glShaderSource(GLuint, GLsizei, const GLchar* const*, const GLint*) { record("glShaderSource"); }
void emscripten_glCompileShader(GLuint) { record("glCompileShader"); }
void emscripten_glGetShaderInfoLog(GLuint, GLsizei size, GLsizei*, GLchar* log) {
    record("glGetShaderInfoLog");
    // No shader is compiled here, so there is nothing to say, and the log is an empty string.
    if (size > 0) log[0] = '\0';
}
void emscripten_glDeleteShader(GLuint shader) {
    if (record("glDeleteShader")) remove(shader, Kind::SHADER, "glDeleteShader");
}
GLuint emscripten_glCreateProgram() {
    if (!record("glCreateProgram")) return 0;
    const GLuint program = make(Kind::PROGRAM);
    context.programs[program] = Program{};
    return program;
}
void emscripten_glAttachShader(GLuint, GLuint) { record("glAttachShader"); }
void emscripten_glBindAttribLocation(GLuint program, GLuint index, const GLchar* name) {
    if (record("glBindAttribLocation")) context.programs[program].boundAttributes[name] = index;
}
void emscripten_glLinkProgram(GLuint program) {
    if (!record("glLinkProgram")) return;
    Program& linked = context.programs[program];
    const bool chosen = linkStatusOnlyWith.empty() || linked.boundAttributes.count(linkStatusOnlyWith) > 0;
    linked.linked = chosen ? linkStatus : true;
    // The shader source is not read, so a draw knows only the attributes bound by name before this
    // link.
    linked.attributes = linked.boundAttributes;
}
void emscripten_glGetProgramiv(GLuint program, GLenum name, GLint* value) {
    record("glGetProgramiv");
    // Only the link status is answered; a query for anything else leaves the caller's value as it
    // was.
    if (name == GL_LINK_STATUS) *value = context.programs[program].linked ? GL_TRUE : GL_FALSE;
}
void emscripten_glGetProgramInfoLog(GLuint, GLsizei size, GLsizei*, GLchar* log) {
    record("glGetProgramInfoLog");
    std::strncpy(log, "the fake's link failure", static_cast<size_t>(size));
}
void emscripten_glUseProgram(GLuint program) {
    if (!record("glUseProgram")) return;
    // Zero is accepted and leaves no program in use. A refused program leaves the earlier one in
    // use.
    if (program != 0 && !(is(program, Kind::PROGRAM) && context.programs[program].linked)) {
        refuse(GL_INVALID_OPERATION, "glUseProgram of a program that is not linked");
        return;
    }
    context.usedProgram = program;
}
void emscripten_glDeleteProgram(GLuint program) {
    if (record("glDeleteProgram")) remove(program, Kind::PROGRAM, "glDeleteProgram");
}
void emscripten_glGenBuffers(GLsizei count, GLuint* buffers) {
    record("glGenBuffers");
    // Runs on a lost context too, because the caller's array has to be filled either way; the
    // names are then 0.
    for (GLsizei i = 0; i < count; ++i) buffers[i] = lost ? 0 : make(Kind::BUFFER);
}
void emscripten_glBindBuffer(GLenum, GLuint buffer) {
    // bindable() is not reached on a lost context, so that case gives one complaint and no GL
    // error. A refused bind keeps the earlier binding.
    if (record("glBindBuffer") && bindable(buffer, Kind::BUFFER, "glBindBuffer")) context.boundBuffer = buffer;
}
void emscripten_glBufferData(GLenum, GLsizeiptr size, const void* data, GLenum) {
    if (!record("glBufferData")) return;
    if (!is(context.boundBuffer, Kind::BUFFER))
        return refuse(GL_INVALID_OPERATION, "glBufferData with no buffer bound");
    std::vector<unsigned char>& bytes = context.buffers[context.boundBuffer];
    // Replaces the old size and contents; with null data the new bytes stay zero.
    bytes.assign(static_cast<size_t>(size), 0);
    if (data) std::memcpy(bytes.data(), data, static_cast<size_t>(size));
}
void emscripten_glBufferSubData(GLenum, GLintptr offset, GLsizeiptr size, const void* data) {
    if (!record("glBufferSubData")) return;
    if (!is(context.boundBuffer, Kind::BUFFER)) {
        return refuse(GL_INVALID_OPERATION, "glBufferSubData with no buffer bound");
    }
    std::vector<unsigned char>& bytes = context.buffers[context.boundBuffer];
    // Writing up to the very end is allowed: in 64 bytes, 16 at offset 48 fit and 17 do not. The
    // buffer does not grow.
    if (static_cast<size_t>(offset + size) > bytes.size()) {
        return refuse(GL_INVALID_VALUE, "glBufferSubData past the buffer's end");
    }
    std::memcpy(bytes.data() + offset, data, static_cast<size_t>(size));
}
void emscripten_glDeleteBuffers(GLsizei count, const GLuint* buffers) {
    if (!record("glDeleteBuffers")) return;
    for (GLsizei i = 0; i < count; ++i) remove(buffers[i], Kind::BUFFER, "glDeleteBuffers");
}
void emscripten_glEnableVertexAttribArray(GLuint index) {
    if (record("glEnableVertexAttribArray")) context.attributes[index].enabled = true;
}
void emscripten_glDisableVertexAttribArray(GLuint index) {
    if (record("glDisableVertexAttribArray")) context.attributes[index].enabled = false;
}
void emscripten_glVertexAttribPointer(GLuint index, GLint size, GLenum, GLboolean, GLsizei stride, const void* offset) {
    if (!record("glVertexAttribPointer")) return;
    if (!is(context.boundBuffer, Kind::BUFFER)) {
        return refuse(GL_INVALID_OPERATION, "glVertexAttribPointer with no buffer bound");
    }
    // Stride 0 means tightly packed: three components give 3 * 4 = 12 bytes. The type argument is
    // ignored, and arrays are read as floats.
    context.attributes[index].pointer = {size, stride == 0 ? static_cast<GLsizei>(size * sizeof(float)) : stride,
                                         reinterpret_cast<size_t>(offset), context.boundBuffer};
}
void emscripten_glVertexAttrib1f(GLuint index, GLfloat value) {
    if (!record("glVertexAttrib1f")) return;
    // One value sets x only; the others go back to 0, 0, 1.
    const float constant[4] = {value, 0.0f, 0.0f, 1.0f};
    std::memcpy(context.attributes[index].constant, constant, sizeof constant);
}
void emscripten_glDrawArrays(GLenum mode, GLint first, GLsizei count) {
    if (!record("glDrawArrays")) return;
    if (context.usedProgram == 0) return refuse(GL_INVALID_OPERATION, "glDrawArrays with no program");
    if (!framebufferComplete()) {
        return refuse(GL_INVALID_FRAMEBUFFER_OPERATION, "glDrawArrays into an incomplete framebuffer");
    }
    const std::map<std::string, GLuint>& names = context.programs[context.usedProgram].attributes;
    auto index = [&names](const char* name, const char* otherwise) {
        // Tries the second name only if the first was not bound, and gives -1 if neither was.
        // Passing the same name twice means there is no second choice.
        const auto found = names.count(name) ? names.find(name) : names.find(otherwise);
        return found == names.end() ? -1 : static_cast<int>(found->second);
    };
    const int position = index("position", "corner");
    const int color = index("color", "color");
    const int pointSize = index("pointSize", "pointSize");
    // Copies the bindings and the viewport as they are now, so later calls do not alter a recorded
    // draw.
    webglfake::DrawCall draw{mode,
                             first,
                             count,
                             0.0f,
                             {},
                             context.boundFramebuffer,
                             {context.viewport[0], context.viewport[1], context.viewport[2], context.viewport[3]},
                             context.usedProgram,
                             context.boundTexture};
    float value[4] = {};
    // Taken from the first vertex alone, so a draw has one point size; it stays 0 when the program
    // has no pointSize or it cannot be read.
    if (pointSize >= 0 && readAttribute(static_cast<GLuint>(pointSize), first, value)) draw.pointSize = value[0];
    // The range is counted in vertices: first 4 and count 3 read vertices 4, 5 and 6.
    for (GLint i = first; i < first + count; ++i) {
        webglfake::ShownVertex vertex{};
        // A program with neither position name passes, and its vertices keep a zero position.
        bool inside = position < 0 || readAttribute(static_cast<GLuint>(position), i, vertex.position);
        if (color >= 0 && inside) {
            inside = readAttribute(static_cast<GLuint>(color), i, value);
            std::memcpy(vertex.color, value, sizeof vertex.color);
        }
        // One vertex out of reach refuses the whole draw; since draw is stored only after the
        // loop, no part of it shows in draws().
        if (!inside) return refuse(GL_INVALID_OPERATION, "glDrawArrays read an array past its buffer's end");
        draw.vertices.push_back(vertex);
    }
    drawn.push_back(draw);
}
void emscripten_glClear(GLbitfield) { record("glClear"); }
void emscripten_glFlush() { record("glFlush"); }
void emscripten_glClearColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
    if (!record("glClearColor")) return;
    const float color[4] = {red, green, blue, alpha};
    std::memcpy(context.state.clearColor, color, sizeof color);
}
void emscripten_glClearDepthf(GLfloat depth) {
    if (record("glClearDepthf")) context.state.clearDepth = depth;
}
void emscripten_glDisable(GLenum capability) {
    if (record("glDisable")) context.state.enabled.erase(capability);
}
void emscripten_glViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
    if (!record("glViewport")) return;
    const GLint viewport[4] = {x, y, width, height};
    std::memcpy(context.viewport, viewport, sizeof viewport);
}
GLenum emscripten_glGetError() {
    // Does not use record(), as asking for errors on a lost context is how the loss is learnt and
    // must not count as a complaint.
    recorded.emplace_back("glGetError");
    // The loss comes ahead of any queued error and is told once; after that the queue is read,
    // oldest first.
    if (lossToTell) {
        lossToTell = false;
        return CONTEXT_LOST_WEBGL;
    }
    if (errors.empty()) return GL_NO_ERROR;
    const GLenum error = errors.front();
    errors.pop_front();
    return error;
}
void emscripten_glGenTextures(GLsizei count, GLuint* names) {
    record("glGenTextures");
    for (GLsizei i = 0; i < count; ++i) names[i] = lost ? 0 : make(Kind::TEXTURE);
}
void emscripten_glBindTexture(GLenum, GLuint texture) {
    if (record("glBindTexture") && bindable(texture, Kind::TEXTURE, "glBindTexture")) context.boundTexture = texture;
}
void emscripten_glDeleteTextures(GLsizei count, const GLuint* textures) {
    if (!record("glDeleteTextures")) return;
    // A bad name is refused on its own, and the rest of the list is still deleted.
    for (GLsizei i = 0; i < count; ++i) remove(textures[i], Kind::TEXTURE, "glDeleteTextures");
}
void emscripten_glTexParameteri(GLenum, GLenum name, GLint value) {
    if (!record("glTexParameteri")) return;
    if (!is(context.boundTexture, Kind::TEXTURE)) {
        return refuse(GL_INVALID_OPERATION, "glTexParameteri with no texture bound");
    }
    // Only the two filters are kept; other parameters are accepted and forgotten.
    if (name == GL_TEXTURE_MAG_FILTER) context.textures[context.boundTexture].magFilter = value;
    if (name == GL_TEXTURE_MIN_FILTER) context.textures[context.boundTexture].minFilter = value;
}
// The texture bound at the upload is the one that takes the pixels.
void emscripten_glTexImage2D(GLenum, GLint, GLint, GLsizei width, GLsizei height, GLint, GLenum, GLenum, const void*) {
    if (!record("glTexImage2D")) return;
    if (!is(context.boundTexture, Kind::TEXTURE)) {
        return refuse(GL_INVALID_OPERATION, "glTexImage2D with no texture bound");
    }
    // Only the size is kept, not the pixels or the format; framebufferComplete() needs both sides
    // above zero.
    context.textures[context.boundTexture].width = width;
    context.textures[context.boundTexture].height = height;
}
void emscripten_glGenFramebuffers(GLsizei count, GLuint* names) {
    record("glGenFramebuffers");
    for (GLsizei i = 0; i < count; ++i) names[i] = lost ? 0 : make(Kind::FRAMEBUFFER);
}
void emscripten_glBindFramebuffer(GLenum, GLuint framebuffer) {
    if (record("glBindFramebuffer") && bindable(framebuffer, Kind::FRAMEBUFFER, "glBindFramebuffer")) {
        context.boundFramebuffer = framebuffer;
    }
}
void emscripten_glDeleteFramebuffers(GLsizei count, const GLuint* framebuffers) {
    if (!record("glDeleteFramebuffers")) return;
    for (GLsizei i = 0; i < count; ++i) remove(framebuffers[i], Kind::FRAMEBUFFER, "glDeleteFramebuffers");
}
void emscripten_glFramebufferTexture2D(GLenum, GLenum, GLenum, GLuint texture, GLint) {
    if (!record("glFramebufferTexture2D")) return;
    if (!is(context.boundFramebuffer, Kind::FRAMEBUFFER)) {
        return refuse(GL_INVALID_OPERATION, "glFramebufferTexture2D with no framebuffer bound");
    }
    // The texture's name is not checked here but at the draw, so a texture may be attached first
    // and given its size afterwards.
    context.framebufferTextures[context.boundFramebuffer] = texture;
}

}  // extern "C"
