// The sector program's profile and scene.
#pragma once

#include "app_shell.h"

extern const ProgramProfile SECTOR_PROFILE;

// The panel alone, centred.
void drawSectorScene();
