// GLUT's calls, as the programs make them, over the native GLUT of
// glut_front.cpp and the window system the platform chooses.
#include "glut_front.h"

#include <GL/glut.h>

void FGAPIENTRY glutInit(int* argc, char** argv) { frontInit(nativeWindowSystem(argc, argv), argc, argv); }
void FGAPIENTRY glutInitDisplayMode(unsigned int mode) { frontInitDisplayMode(mode); }
void FGAPIENTRY glutInitWindowSize(int width, int height) { frontInitWindowSize(width, height); }
void FGAPIENTRY glutInitWindowPosition(int x, int y) { frontInitWindowPosition(x, y); }
int FGAPIENTRY glutCreateWindow(const char* title) { return frontCreateWindow(title); }
void FGAPIENTRY glutDestroyWindow(int window) { frontDestroyWindow(window); }
void FGAPIENTRY glutDisplayFunc(void (*display)()) { frontDisplayFunc(display); }
void FGAPIENTRY glutReshapeFunc(void (*reshape)(int, int)) { frontReshapeFunc(reshape); }
void FGAPIENTRY glutKeyboardFunc(void (*keyboard)(unsigned char, int, int)) { frontKeyboardFunc(keyboard); }
void FGAPIENTRY glutMainLoop() { frontMainLoop(); }
void FGAPIENTRY glutSwapBuffers() { frontSwapBuffers(); }
