// The color bitmap and the sector panel.
#include "sector_panel.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdio>

namespace {

// 3.141592, short of pi on purpose: the bitmap and every angle use this value.
constexpr double PI_APPROX = 3.141592;
// Bitmap cells advance by pi / 12, so the pattern repeats every 24 cells.
constexpr double CELL_ANGLE_DIVISOR = 12.0;

constexpr int PANEL_SIZE = 100;
constexpr int PANEL_HALF = PANEL_SIZE / 2;
constexpr double SECTOR_OPENING = 60.0;
// Panel point (x, y) reads cell (50 + x, 50 + y).
constexpr int BITMAP_CENTER = BITMAP_SIZE / 2;
// The lower clamp stops one short of the square so that a point never reads
// cell 0; the upper bound is exclusive, so 50 is never drawn either.
constexpr int FILL_LOW_LIMIT = 1 - PANEL_HALF;
constexpr int FILL_HIGH_LIMIT = PANEL_HALF;

constexpr float FRAME_GREY = 0.5f;
constexpr float VECTOR_WHITE = 1.0f;
constexpr float POINT_SIZE = 1.0f;

float colorBitmap[BITMAP_SIZE][BITMAP_SIZE];  // zero until fillColorBitmap() runs

// How the sector is filled for one range of angles: lines of constant x
// (slopes are tangents) or of constant y (cotangents, points transposed),
// walked towards +50 or -50, with the low edge taken from theta1 or theta2.
struct FillRegion {
    int step;
    bool byRows;
    bool lowEdgeFromTheta1;
};

constexpr FillRegion REGION_RIGHT = {+1, false, false};
constexpr FillRegion REGION_LEFT = {-1, false, true};
constexpr FillRegion REGION_BOTTOM = {+1, true, true};  // y = +50, at the bottom under the flip
constexpr FillRegion REGION_TOP = {-1, true, false};

const FillRegion& fillRegion(float angleDegrees) {
    switch (squareSide(angleDegrees)) {
    case SquareSide::RIGHT:
        return REGION_RIGHT;
    case SquareSide::LEFT:
        return REGION_LEFT;
    case SquareSide::BOTTOM:
        return REGION_BOTTOM;
    case SquareSide::TOP:
        break;
    }
    return REGION_TOP;
}

// Rounds a product to single precision first, then truncates toward zero: a
// product a hair below a whole number becomes that number in single precision.
int truncateSingle(double product) { return static_cast<int>(static_cast<float>(product)); }

void drawAxesAndSquare() {
    glColor3f(FRAME_GREY, FRAME_GREY, FRAME_GREY);
    glBegin(GL_LINES);
    glVertex2i(0, 100);
    glVertex2i(0, -100);
    glVertex2i(-100, 0);
    glVertex2i(100, 0);
    glEnd();
    glBegin(GL_LINE_STRIP);
    glVertex2i(-50, 50);
    glVertex2i(50, 50);
    glVertex2i(50, -50);
    glVertex2i(-50, -50);
    glVertex2i(-50, 50);
    glEnd();
}

void drawVector(PanelPoint end) {
    glBegin(GL_LINES);
    glVertex2i(0, 0);
    glVertex2i(end.x, end.y);
    glEnd();
}

void fillSector(float angleDegrees, VectorDirection first, VectorDirection second) {
    const FillRegion& region = fillRegion(angleDegrees);
    const float slope1 = region.byRows ? first.cotangent : first.tangent;
    const float slope2 = region.byRows ? second.cotangent : second.tangent;
    const float loSlope = region.lowEdgeFromTheta1 ? slope1 : slope2;
    const float hiSlope = region.lowEdgeFromTheta1 ? slope2 : slope1;
    for (int n = 0; n < PANEL_HALF; ++n) {
        const int i = n * region.step;
        const FillRange range = fillRange(i, loSlope, hiSlope);
        // Opened even for an empty line: every frame has the same 50 blocks.
        glBegin(GL_POINTS);
        for (int j = range.lo; j < range.hi; ++j) {
            const PanelPoint p = region.byRows ? PanelPoint{j, i} : PanelPoint{i, j};
            const float v = colorAt(BITMAP_CENTER + p.x, BITMAP_CENTER + p.y);
            glColor3f(v, v, 0.0f);
            glVertex2i(p.x, p.y);
        }
        glEnd();
    }
}

}  // namespace

void fillColorBitmap() {
    // A cell's sine depends on its row alone and its cosine on its column:
    // 200 calls instead of 20,000, which a browser's first, interpreted run
    // of the module spends milliseconds on. Kept in double, so that every
    // cell is what the formula gives it.
    double colCosine[BITMAP_SIZE];
    for (int col = 0; col < BITMAP_SIZE; ++col) colCosine[col] = std::cos(col * PI_APPROX / CELL_ANGLE_DIVISOR);
    for (int row = 0; row < BITMAP_SIZE; ++row) {
        const double rowSine = std::sin(row * PI_APPROX / CELL_ANGLE_DIVISOR);
        for (int col = 0; col < BITMAP_SIZE; ++col) {
            // All in double, rounded once when stored.
            const double sum = rowSine + colCosine[col];
            colorBitmap[row][col] = static_cast<float>(sum / 4.0 + 0.5);
        }
    }
}

float colorAt(int row, int col) {
    if (row < 0 || row > BITMAP_SIZE - 1 || col < 0 || col > BITMAP_SIZE - 1) {
        std::printf("Error: try access outside color bitmap. Position: (%d, %d)\n", row, col);
        return 0.0f;
    }
    return colorBitmap[row][col];
}

VectorDirection vectorDirection(float thetaDegrees) {
    const float radians = static_cast<float>(thetaDegrees * PI_APPROX / 180.0);
    // Double-precision sine and cosine of the single-precision angle, each
    // rounded to single before use.
    const float c = static_cast<float>(std::cos(static_cast<double>(radians)));
    const float s = static_cast<float>(std::sin(static_cast<double>(radians)));
    // A zero divisor gives an infinity, never a trap; fillRegion() and the
    // edge tests never pick the infinite one.
    return {s / c, c / s};
}

SquareSide squareSide(float degrees) {
    if (degrees <= 45.0f || degrees >= 315.0f) return SquareSide::RIGHT;
    if (degrees >= 135.0f && degrees <= 225.0f) return SquareSide::LEFT;
    if (degrees > 45.0f && degrees < 135.0f) return SquareSide::BOTTOM;
    return SquareSide::TOP;
}

PanelPoint vectorEndPoint(float thetaDegrees, VectorDirection direction) {
    const double t = direction.tangent;
    const double k = direction.cotangent;
    switch (squareSide(thetaDegrees)) {
    case SquareSide::RIGHT:
        return {PANEL_HALF, truncateSingle(PANEL_HALF * t)};
    case SquareSide::LEFT:
        return {-PANEL_HALF, truncateSingle(-PANEL_HALF * t)};
    case SquareSide::BOTTOM:
        return {truncateSingle(PANEL_HALF * k), PANEL_HALF};
    case SquareSide::TOP:
        break;
    }
    return {truncateSingle(-PANEL_HALF * k), -PANEL_HALF};
}

FillRange fillRange(int i, float loSlope, float hiSlope) {
    // i times a single-precision slope is exact in double; only the truncation rounds.
    FillRange range = {static_cast<int>(i * static_cast<double>(loSlope)),
                       static_cast<int>(i * static_cast<double>(hiSlope))};
    if (range.lo < FILL_LOW_LIMIT) range.lo = FILL_LOW_LIMIT;
    if (range.hi > FILL_HIGH_LIMIT) range.hi = FILL_HIGH_LIMIT;
    return range;
}

void drawSectorPanel(float xOffset, float angleDegrees) {
    glLoadIdentity();
    glTranslatef(xOffset, 0.0f, SCENE_DEPTH);
    glScalef(1.0f, -1.0f, 1.0f);  // panel y grows downwards on screen
    drawAxesAndSquare();

    glColor3f(VECTOR_WHITE, VECTOR_WHITE, VECTOR_WHITE);
    // Neither theta is wrapped: at 355 degrees theta1 is 385.
    const float theta1 = static_cast<float>(angleDegrees + SECTOR_OPENING / 2.0);
    const float theta2 = static_cast<float>(angleDegrees - SECTOR_OPENING / 2.0);
    const VectorDirection first = vectorDirection(theta1);
    const VectorDirection second = vectorDirection(theta2);
    drawVector(vectorEndPoint(theta1, first));
    drawVector(vectorEndPoint(theta2, second));

    glPointSize(POINT_SIZE);
    fillSector(angleDegrees, first, second);
}
