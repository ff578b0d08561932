// The panel: grey axes and square, the vector pair, and the sector between
// the two vectors filled point by point from the color bitmap.
#pragma once

constexpr int BITMAP_SIZE = 100;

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

// Where the vector at thetaDegrees (unwrapped) meets the square.
PanelPoint vectorEndPoint(float thetaDegrees, VectorDirection direction);

// The half-open range [lo, hi) of one fill line of the sector.
struct FillRange {
    int lo;
    int hi;
};

// The fill line at outer index i between two edge slopes, clamped to the square.
FillRange fillRange(int i, float loSlope, float hiSlope);
