// The floor-and-sector program: a turning floor of triangle strips with the
// panel to its left.
#include "floor_scene.h"

#include "sector_panel.h"

#include <GL/gl.h>

namespace {

constexpr float PANEL_OFFSET = -220.0f;

constexpr float FLOOR_HEIGHT = -60.0f;
constexpr float STRIP_WIDTH = 50.0f;
constexpr float FIRST_STRIP_X = -100.0f;  // each strip spans [x - 50, x]
constexpr float STRIPS_END_X = 200.0f;
constexpr float FIRST_ROW_Z = -150.0f;
constexpr float NEXT_ROW_Z = -100.0f;
constexpr float ROWS_END_Z = 150.0f;
constexpr float ROW_DEPTH = 50.0f;

constexpr float FLOOR_RED = 0.4f;
constexpr double DARK_GREEN_BLUE = 0.2;
// Added to the dark shade on every other strip, giving 1.0.
constexpr float LIGHT_TOGGLE = 0.8f;

}  // namespace

const ProgramProfile FLOOR_SECTOR_PROFILE = {
    "Dusvelk",
    600,
    207,
    500.0,
    "Press the keys 'z' and 'x' to rotate.\n",
    "Press the key Esc to exit.\n",
    drawFloorSectorScene,
};

void drawFloor() {
    glLoadIdentity();
    glTranslatef(0.0f, 0.0f, SCENE_DEPTH);
    glRotatef(rotationAngle, 0.0f, 1.0f, 0.0f);

    float toggle = 0.0f;
    // Single-precision loop variables: the steps of 50 are exact in float.
    for (float x = FIRST_STRIP_X; x < STRIPS_END_X; x += STRIP_WIDTH) {
        const float g = static_cast<float>(toggle + DARK_GREEN_BLUE);
        glColor3f(FLOOR_RED, g, g);
        glBegin(GL_TRIANGLE_STRIP);
        glVertex3f(x, FLOOR_HEIGHT, FIRST_ROW_Z);
        glVertex3f(x - STRIP_WIDTH, FLOOR_HEIGHT, FIRST_ROW_Z);
        for (float z = NEXT_ROW_Z; z < ROWS_END_Z; z += ROW_DEPTH) {
            glVertex3f(x, FLOOR_HEIGHT, z);
            glVertex3f(x - STRIP_WIDTH, FLOOR_HEIGHT, z);
        }
        glEnd();
        toggle = (toggle == 0.0f) ? LIGHT_TOGGLE : 0.0f;
    }
}

void drawFloorSectorScene() {
    drawFloor();
    drawSectorPanel(PANEL_OFFSET, rotationAngle);
}
