// What the fake's GL and its GLUT (gl_fake_glut.cpp) share.
#pragma once

#include "gl_fake.h"

#include <initializer_list>

namespace glfake::detail {

extern int windowId;
extern Callback mainLoopHook;
extern Callback display;
extern void (*reshape)(int, int);
extern void (*keyboard)(unsigned char, int, int);

void record(const char* name, std::initializer_list<double> args = {}, const char* text = nullptr);

}  // namespace glfake::detail
