// sector_demo: a 60-degree sector between two white vectors, filled from the
// color bitmap, inside a grey square with axes.
//
// Keys:
//   x, X  turn the vectors by +5 degrees (clockwise on screen)
//   z, Z  turn the vectors by -5 degrees
//   Esc   close the window and exit
#include "sector_scene.h"

int main(int argc, char** argv) { return runProgram(SECTOR_PROFILE, argc, argv); }
