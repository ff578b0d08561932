// The WebGL 1 calls the browser's GL layer draws through: Emscripten's plain
// bindings under their emscripten_ names, which stay reachable while the layer
// defines the gl names itself. The unit tests link a recording fake instead.
#pragma once

#include <GL/gl.h>

extern "C" {
GLuint emscripten_glCreateShader(GLenum type);
// With lengths null, each string must end in a zero byte. A new call replaces the whole earlier
// source.
void emscripten_glShaderSource(GLuint shader, GLsizei count, const GLchar* const* strings, const GLint* lengths);
void emscripten_glCompileShader(GLuint shader);
void emscripten_glGetShaderInfoLog(GLuint shader, GLsizei size, GLsizei* length, GLchar* log);
// A shader still attached to a program is only marked here, and goes once that program is deleted.
void emscripten_glDeleteShader(GLuint shader);
GLuint emscripten_glCreateProgram();
void emscripten_glAttachShader(GLuint program, GLuint shader);
// Takes effect at the next link, so it must come before emscripten_glLinkProgram.
void emscripten_glBindAttribLocation(GLuint program, GLuint index, const GLchar* name);
void emscripten_glLinkProgram(GLuint program);
void emscripten_glGetProgramiv(GLuint program, GLenum name, GLint* value);
void emscripten_glGetProgramInfoLog(GLuint program, GLsizei size, GLsizei* length, GLchar* log);
void emscripten_glUseProgram(GLuint program);
void emscripten_glDeleteProgram(GLuint program);
void emscripten_glGenBuffers(GLsizei count, GLuint* buffers);
void emscripten_glBindBuffer(GLenum target, GLuint buffer);
void emscripten_glBufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage);
// Writes inside the store that emscripten_glBufferData made and cannot grow it: with 64 bytes,
// offset 48 takes at most 16.
void emscripten_glBufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void* data);
void emscripten_glDeleteBuffers(GLsizei count, const GLuint* buffers);
void emscripten_glEnableVertexAttribArray(GLuint index);
void emscripten_glDisableVertexAttribArray(GLuint index);
// WebGL has no client-side arrays, so offset is a byte count into the bound GL_ARRAY_BUFFER, cast
// to a pointer: 12 skips three floats.
void emscripten_glVertexAttribPointer(GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride,
                                      const void* offset);
// Sets the constant that vertices read while the attribute's array is disabled; y and z become 0
// and w 1.
void emscripten_glVertexAttrib1f(GLuint index, GLfloat value);
void emscripten_glDrawArrays(GLenum mode, GLint first, GLsizei count);
void emscripten_glClear(GLbitfield mask);
void emscripten_glClearColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha);
void emscripten_glClearDepthf(GLfloat depth);
void emscripten_glDisable(GLenum capability);
void emscripten_glViewport(GLint x, GLint y, GLsizei width, GLsizei height);
// Returns a recorded error and clears it, so a second call does not repeat it.
GLenum emscripten_glGetError();
void emscripten_glGenTextures(GLsizei count, GLuint* textures);
void emscripten_glBindTexture(GLenum target, GLuint texture);
void emscripten_glDeleteTextures(GLsizei count, const GLuint* textures);
// The default minifying filter needs mipmaps; a texture with only level 0 samples as black until
// GL_NEAREST or GL_LINEAR is set.
void emscripten_glTexParameteri(GLenum target, GLenum name, GLint value);
// WebGL 1 wants internalFormat equal to format, and border 0.
void emscripten_glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                             GLint border, GLenum format, GLenum type, const void* pixels);
void emscripten_glGenFramebuffers(GLsizei count, GLuint* framebuffers);
// Framebuffer 0 returns drawing to the default one.
void emscripten_glBindFramebuffer(GLenum target, GLuint framebuffer);
void emscripten_glDeleteFramebuffers(GLsizei count, const GLuint* framebuffers);
void emscripten_glFramebufferTexture2D(GLenum target, GLenum attachment, GLenum textureTarget, GLuint texture,
                                       GLint level);
void emscripten_glFlush();
}
