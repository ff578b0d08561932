// The sector program: the panel alone, centred in a small window.
#include "sector_scene.h"

#include "sector_panel.h"

const ProgramProfile SECTOR_PROFILE = {
    "Pimbosk",
    233,
    207,
    300.0,
    "Press the keys 'z' and 'x' to rotate the vectors.\n",
    "Press the key Esc to exit.\n",
    drawSectorScene,
};

void drawSectorScene() { drawSectorPanel(0.0f, rotationAngle); }
