// floor_sector_demo: a floor of six coloured triangle strips seen in
// perspective, turning about the vertical axis, with the sector panel to its
// left turning by the same angle.
//
// Keys:
//   x, X  turn by +5 degrees
//   z, Z  turn by -5 degrees
//   Esc   close the window and exit
#include "floor_scene.h"

int main(int argc, char** argv) { return runProgram(FLOOR_SECTOR_PROFILE, argc, argv); }
