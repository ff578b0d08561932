// Writes the panel's plane as a labelled picture, for docs/HOW-IT-WORKS.md:
// an SVG on standard output, two picture units a panel unit, with x to the
// right and y down as on screen (the panel's flip), where 0, 90, 180 and 270
// degrees point, the square's four sides, the vectors theta1 and theta2 at
// angle 0 with their end points, and one fill line with its lo and hi. Every
// number comes from the scene core's own functions.
#include "sector_panel.h"

#include <cstdio>

namespace {

constexpr int SCALE = 2;   // picture units a panel unit
constexpr int HALF = 50;   // the square's half side
constexpr int AXIS = 100;  // the axes' half length
// The picture's extent in panel units: room on the right for the labels.
constexpr int LEFT = -130;
constexpr int RIGHT = 260;
constexpr int TOP = -130;
constexpr int BOTTOM = 130;
constexpr float ANGLE = 0.0f;  // the picture's angle: the program's start
constexpr int FILL_LINE = 40;  // the fill line shown: the column x = 40
constexpr float THETA1 = ANGLE + 30.0f;
constexpr float THETA2 = ANGLE - 30.0f;

int atX(int x) { return (x - LEFT) * SCALE; }
int atY(int y) { return (y - TOP) * SCALE; }

void line(int x0, int y0, int x1, int y1, const char* style) {
    std::printf("<line x1=\"%d\" y1=\"%d\" x2=\"%d\" y2=\"%d\" class=\"%s\"/>\n", atX(x0), atY(y0), atX(x1), atY(y1),
                style);
}

void label(int x, int y, const char* anchor, const char* text) {
    std::printf("<text x=\"%d\" y=\"%d\" text-anchor=\"%s\">%s</text>\n", atX(x), atY(y), anchor, text);
}

}  // namespace

int main() {
    const PanelPoint end1 = vectorEndPoint(THETA1, vectorDirection(THETA1));
    const PanelPoint end2 = vectorEndPoint(THETA2, vectorDirection(THETA2));
    // At angle 0 the sector points right: it is walked in columns, from the
    // edge of theta2 (the low one, up the screen) to theta1's.
    const FillRange range = fillRange(FILL_LINE, vectorDirection(THETA2).tangent, vectorDirection(THETA1).tangent);
    const int width = (RIGHT - LEFT) * SCALE;
    const int height = (BOTTOM - TOP) * SCALE;

    std::printf("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" viewBox=\"0 0 %d %d\">\n", width,
                height, width, height);
    std::printf(
        "<style>line{stroke-width:2}.axis{stroke:#888}.square{stroke:#444}.vector{stroke:#000}"
        ".fill{stroke:#c80}.leader{stroke:#c80;stroke-width:1;stroke-dasharray:3}text{font:15px sans-serif;fill:#222}"
        "</style>\n");
    std::printf("<rect width=\"%d\" height=\"%d\" fill=\"#fff\"/>\n", width, height);
    std::printf("<polygon points=\"%d,%d %d,%d %d,%d\" fill=\"#fe6\"/>\n", atX(0), atY(0), atX(end2.x), atY(end2.y),
                atX(end1.x), atY(end1.y));
    line(-AXIS, 0, AXIS, 0, "axis");
    line(0, -AXIS, 0, AXIS, "axis");
    line(-HALF, -HALF, HALF, -HALF, "square");
    line(HALF, -HALF, HALF, HALF, "square");
    line(HALF, HALF, -HALF, HALF, "square");
    line(-HALF, HALF, -HALF, -HALF, "square");
    line(0, 0, end1.x, end1.y, "vector");
    line(0, 0, end2.x, end2.y, "vector");
    line(FILL_LINE, range.lo, FILL_LINE, range.hi - 1, "fill");
    line(FILL_LINE, -HALF - 18, FILL_LINE, range.lo, "leader");

    label(AXIS + 4, 5, "start", "0°, +x");
    label(0, AXIS + 18, "middle", "90°, +y (down)");
    label(-AXIS - 4, 5, "end", "180°");
    label(0, -AXIS - 8, "middle", "270°");
    label(HALF + 3, -HALF - 8, "start", "right side, x = 50");
    label(0, HALF + 14, "middle", "bottom side, y = 50");
    label(-HALF - 3, HALF + 14, "end", "left side, x = -50");
    label(0, -HALF - 8, "middle", "top side, y = -50");
    char text[96];
    std::snprintf(text, sizeof text, "theta1 = %g°, to (%d, %d)", THETA1, end1.x, end1.y);
    label(end1.x + 3, end1.y + 14, "start", text);
    std::snprintf(text, sizeof text, "theta2 = %g°, to (%d, %d)", THETA2, end2.x, end2.y);
    label(end2.x + 3, end2.y - 4, "start", text);
    std::snprintf(text, sizeof text, "fill line x = %d: lo = %d, hi = %d", FILL_LINE, range.lo, range.hi);
    label(FILL_LINE, -HALF - 22, "middle", text);
    std::printf("</svg>\n");
    return 0;
}
