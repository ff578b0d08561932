// freeglut's own functions on Linux. The programs' GLUT names are the native
// GLUT's (native/glut.cpp), defined in the program itself; freeglut's
// shared library, linked after it, holds the same names, found here as the
// next definition after the program's. The two the programs never call are
// freeglut's alone and taken as they are, which also keeps the library
// among those the program needs.
#include "freeglut_calls.h"

#include <GL/freeglut.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace {

template <typename Function>
void next(const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
    if (function) return;
    std::fprintf(stderr, "GLUT: freeglut's %s was not found: %s\n", name, dlerror());
    std::exit(1);
}

}  // namespace

FreeglutCalls linuxFreeglutCalls() {
    FreeglutCalls calls = {};
    next("glutInit", calls.init);
    next("glutInitDisplayMode", calls.initDisplayMode);
    next("glutInitWindowSize", calls.initWindowSize);
    next("glutInitWindowPosition", calls.initWindowPosition);
    next("glutCreateWindow", calls.createWindow);
    next("glutDestroyWindow", calls.destroyWindow);
    next("glutDisplayFunc", calls.displayFunc);
    next("glutReshapeFunc", calls.reshapeFunc);
    next("glutKeyboardFunc", calls.keyboardFunc);
    next("glutMainLoop", calls.mainLoop);
    next("glutSwapBuffers", calls.swapBuffers);
    calls.postRedisplay = glutPostRedisplay;
    calls.getProcAddress = glutGetProcAddress;
    return calls;
}
