// The panel: grey axes and square, the vector pair, and the sector between
// the two vectors filled point by point from the color bitmap.
#pragma once

constexpr int BITMAP_SIZE = 100;
// The panel's plane, 250 units in front of the eye; the floor turns about
// the vertical axis through the same point.
constexpr float SCENE_DEPTH = -250.0f;

// Computes every cell of the color bitmap; the application calls it once at start-up.
void fillColorBitmap();

// The bitmap cell at (row, col); outside the bitmap it reports the position
// on standard output and yields 0.
float colorAt(int row, int col);

// Draws the panel at x = xOffset with the vector pair turned to angleDegrees.
// Expects model-view matrix mode and replaces the model-view matrix.
void drawSectorPanel(float xOffset, float angleDegrees);

// The slopes of the vector at one angle, each rounded to single precision.
// Either may be infinite; the drawing only uses the one that is finite there.
struct VectorDirection {
    float tangent;
    float cotangent;
};

VectorDirection vectorDirection(float thetaDegrees);

// A point of the panel plane, in integer panel units.
struct PanelPoint {
    int x;
    int y;
};

// The side of the square an angle points to, under the panel's flip: right
// up to 45 degrees and from 315, bottom (y = +50) between 45 and 135, left
// from 135 to 225, top (y = -50) between 225 and 315. Both the vectors'
// ends and the fill's lines are chosen by it.
enum class SquareSide { RIGHT, BOTTOM, LEFT, TOP };

SquareSide squareSide(float degrees);

// Where the vector at thetaDegrees (unwrapped) meets the square.
PanelPoint vectorEndPoint(float thetaDegrees, VectorDirection direction);

// The half-open range [lo, hi) of one fill line of the sector.
struct FillRange {
    int lo;
    int hi;
};

// The fill line at outer index i between two edge slopes, clamped to the square.
FillRange fillRange(int i, float loSlope, float hiSlope);
