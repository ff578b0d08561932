// The floor-and-sector program's profile and scene.
#pragma once

#include "app_shell.h"

extern const ProgramProfile FLOOR_SECTOR_PROFILE;

// The floor of six triangle strips, turned about the vertical axis by rotationAngle.
void drawFloor();

// The floor, then the panel 220 units to its left.
void drawFloorSectorScene();
