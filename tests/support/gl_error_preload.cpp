// Preloaded into a real program (LD_PRELOAD), this glGetError is the one the
// program calls: every frame then ends with an error pending, as a context
// that ran out of memory reports it, whatever window system drew it.
#include <GL/gl.h>

extern "C" GLenum glGetError() { return GL_OUT_OF_MEMORY; }
