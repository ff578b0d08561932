// freeglut's functions as the Windows programs reach them: freeglut is
// built (windows/CMakeLists.txt) with the names the programs call given a
// prefix, so that the programs' GLUT is the native one and freeglut's lies
// behind it, in the same static link.
#pragma once

#include "freeglut_system.h"

FreeglutCalls windowsFreeglutCalls();
