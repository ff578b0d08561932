// Writes the fill's four regions as a picture, for docs/HOW-IT-WORKS.md: the
// points of one frame at 0, 90, 180 and 270 degrees, side by side, as the
// scene core's drawSectorPanel sends them, a binary PPM on standard output.
// Each point is one pixel at its panel position (y down, as on screen) and
// takes the shade of its fill line: the lines alternate between yellow and
// blue, darkest at the first line walked and brightest at the last, and the
// first point of each line, on the edge the line starts from, is red. The
// square is grey. This file stands in for GL: it only keeps the points.
#include "sector_panel.h"

#include <GL/gl.h>

#include <cstdio>
#include <vector>

namespace {

constexpr int HALF = 50;
constexpr int SIDE = 2 * HALF + 1;  // the square's edges at -50 and +50 included
constexpr int GAP = 5;
constexpr float ANGLES[] = {0.0f, 90.0f, 180.0f, 270.0f};
constexpr int PANELS = sizeof ANGLES / sizeof ANGLES[0];
constexpr int WIDTH = PANELS * SIDE + (PANELS - 1) * GAP;
constexpr int LINES = 50;
constexpr unsigned char GREY = 128;
constexpr unsigned char DARKEST = 70;

struct Point {
    int x, y;
};

// The points of each GL_POINTS block, in order: one block a fill line.
std::vector<std::vector<Point>> lines;
bool inPoints = false;

struct Rgb {
    unsigned char r, g, b;
};
Rgb picture[SIDE][WIDTH];

void put(int panel, int x, int y, Rgb color) { picture[y + HALF][panel * (SIDE + GAP) + x + HALF] = color; }

Rgb shadeOf(int line, bool first) {
    if (first) return {255, 0, 0};
    const auto level = static_cast<unsigned char>(DARKEST + (255 - DARKEST) * line / (LINES - 1));
    return line % 2 == 0 ? Rgb{level, level, 0} : Rgb{0, static_cast<unsigned char>(level * 3 / 4), level};
}

}  // namespace

// The GL calls drawSectorPanel makes: only the points are kept.
void glBegin(GLenum mode) {
    inPoints = mode == GL_POINTS;
    if (inPoints) lines.emplace_back();
}
void glEnd() { inPoints = false; }
void glVertex2i(GLint x, GLint y) {
    if (inPoints) lines.back().push_back({x, y});
}
void glColor3f(GLfloat, GLfloat, GLfloat) {}
void glLoadIdentity() {}
void glTranslatef(GLfloat, GLfloat, GLfloat) {}
void glScalef(GLfloat, GLfloat, GLfloat) {}
void glPointSize(GLfloat) {}

int main() {
    fillColorBitmap();
    for (int panel = 0; panel < PANELS; ++panel) {
        for (int i = -HALF; i <= HALF; ++i) {
            for (const Point& edge : {Point{i, -HALF}, Point{i, HALF}, Point{-HALF, i}, Point{HALF, i}})
                put(panel, edge.x, edge.y, {GREY, GREY, GREY});
        }
        lines.clear();
        drawSectorPanel(0.0f, ANGLES[panel]);
        for (int line = 0; line < static_cast<int>(lines.size()); ++line) {
            for (size_t k = 0; k < lines[line].size(); ++k)
                put(panel, lines[line][k].x, lines[line][k].y, shadeOf(line, k == 0));
        }
    }
    std::printf("P6\n%d %d\n255\n", WIDTH, SIDE);
    std::fwrite(picture, sizeof(Rgb), sizeof picture / sizeof(Rgb), stdout);
    return 0;
}
