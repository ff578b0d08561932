// freeglut's functions as the Linux programs reach them.
#pragma once

#include "freeglut_system.h"

// Every one found, or the process ends saying which is missing.
FreeglutCalls linuxFreeglutCalls();
