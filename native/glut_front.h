// The native GLUT, over the window system chosen at glutInit: exactly the
// calls the programs make. glut.cpp gives each its GLUT name; the unit tests
// call these with a window system of their own.
#pragma once

#include "window_system.h"

void frontInit(const WindowSystem& system, int* argc, char** argv);
void frontInitDisplayMode(unsigned int mode);
void frontInitWindowSize(int width, int height);
void frontInitWindowPosition(int x, int y);
int frontCreateWindow(const char* title);
void frontDestroyWindow(int window);
void frontDisplayFunc(void (*display)());
void frontReshapeFunc(void (*reshape)(int, int));
void frontKeyboardFunc(void (*keyboard)(unsigned char, int, int));
void frontMainLoop();
void frontSwapBuffers();
// Forgets everything, for the next test.
void frontReset();
