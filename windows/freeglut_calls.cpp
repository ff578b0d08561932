// freeglut's own functions under the names it is built with here.
#include "freeglut_calls.h"

#include <GL/freeglut.h>

extern "C" {
// C linkage leaves parameter types out of the symbol, so a signature here that differs from
// freeglut's definition can still link and then misread its arguments.
void FGAPIENTRY freeglut_glutInit(int* argc, char** argv);
void FGAPIENTRY freeglut_glutInitDisplayMode(unsigned int mode);
void FGAPIENTRY freeglut_glutInitWindowSize(int width, int height);
void FGAPIENTRY freeglut_glutInitWindowPosition(int x, int y);
int FGAPIENTRY freeglut_glutCreateWindow(const char* title);
void FGAPIENTRY freeglut_glutDestroyWindow(int window);
void FGAPIENTRY freeglut_glutDisplayFunc(void (*display)());
void FGAPIENTRY freeglut_glutReshapeFunc(void (*reshape)(int, int));
void FGAPIENTRY freeglut_glutKeyboardFunc(void (*keyboard)(unsigned char, int, int));
void FGAPIENTRY freeglut_glutMainLoop();
void FGAPIENTRY freeglut_glutSwapBuffers();
}

FreeglutCalls windowsFreeglutCalls() {
    // Filled by position, so the order must follow the members of FreeglutCalls. The compiler
    // can't catch a swap of entries with equal signatures, such as window size and position, both
    // taking two ints. The last two keep the plain names that freeglut's header declares.
    return {freeglut_glutInit,           freeglut_glutInitDisplayMode,
            freeglut_glutInitWindowSize, freeglut_glutInitWindowPosition,
            freeglut_glutCreateWindow,   freeglut_glutDestroyWindow,
            freeglut_glutDisplayFunc,    freeglut_glutReshapeFunc,
            freeglut_glutKeyboardFunc,   freeglut_glutMainLoop,
            freeglut_glutSwapBuffers,    glutPostRedisplay,
            glutGetProcAddress};
}
