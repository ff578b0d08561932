// The color bitmap: its values and its bounds.
#include "sector_panel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

class ColorBitmapTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { fillColorBitmap(); }
};

struct Cell {
    int row;
    int col;
    float expected;
};

TEST_F(ColorBitmapTest, CellsHoldTheFormulaRoundedOnceToSingle) {
    const Cell cells[] = {
        {0, 0, 0.75f},
        {6, 0, 1.0f},  // sin(pi / 2) + cos(0) = 2, the brightest cell
        {0, 12, 0.25f},
        // sin(12 x 3.141592 / 12) is 6.5e-7, not 0: three single-precision
        // steps above 0.75. A full-precision pi would give exactly 0.75.
        {12, 0, 0.750000178813934326171875f},
        {6, 24, 1.0f},  // the pattern repeats every 24 cells
        {30, 48, 1.0f},
    };
    for (const Cell& cell : cells) {
        EXPECT_EQ(colorAt(cell.row, cell.col), cell.expected) << "cell (" << cell.row << ", " << cell.col << ")";
    }
}

// Every cell is the formula computed for that cell alone, in double and
// rounded once: the fill computes each row's sine and each column's cosine
// once, and must not round them on the way.
TEST_F(ColorBitmapTest, EveryCellIsItsOwnFormulaToTheBit) {
    constexpr double PI_APPROX = 3.141592;
    constexpr double CELL_ANGLE_DIVISOR = 12.0;  // pi/12 a cell
    for (int row = 0; row < BITMAP_SIZE; ++row) {
        for (int col = 0; col < BITMAP_SIZE; ++col) {
            const double sum = std::sin(row * PI_APPROX / CELL_ANGLE_DIVISOR) +
                               std::cos(col * PI_APPROX / CELL_ANGLE_DIVISOR);
            ASSERT_EQ(colorAt(row, col), static_cast<float>(sum / 4.0 + 0.5)) << "cell (" << row << ", " << col << ")";
        }
    }
}

TEST_F(ColorBitmapTest, DarkestCellIsTinyButNotZero) {
    // -1 + -1 is never reached exactly with 3.141592, and the double sum
    // survives the single rounding as about 1.7e-13.
    const float darkest = colorAt(18, 12);
    EXPECT_GT(darkest, 0.0f);
    EXPECT_LT(darkest, 1e-12f);
    EXPECT_GT(darkest, 1e-13f);
}

// The pattern's minima, at rows 18 + 24k and columns 12 + 24k, are the only
// cells that 8 bits a channel round to black: 16 of them, from about 1.7e-13
// to 5.6e-12 (the guide gives both ends), none of them 0.
TEST_F(ColorBitmapTest, TheSixteenMinimaAloneRoundToBlack) {
    int count = 0;
    float least = 1.0f;
    float most = 0.0f;
    for (int row = 0; row < BITMAP_SIZE; ++row) {
        for (int col = 0; col < BITMAP_SIZE; ++col) {
            const float v = colorAt(row, col);
            if (v * 255.0f >= 0.5f) continue;
            ++count;
            EXPECT_TRUE(row % 24 == 18 && col % 24 == 12) << "cell (" << row << ", " << col << ") is " << v;
            EXPECT_GT(v, 0.0f) << "cell (" << row << ", " << col << ")";
            least = std::min(least, v);
            most = std::max(most, v);
        }
    }
    EXPECT_EQ(count, 16);
    EXPECT_NEAR(least, 1.7e-13f, 0.05e-13f);
    EXPECT_NEAR(most, 5.6e-12f, 0.05e-12f);
}

TEST_F(ColorBitmapTest, RowsUseSineAndColumnsCosine) {
    // Row 6 is a sine peak; column 6 is a cosine zero. Swapped terms would
    // make (0, 6) the brightest cell and (6, 0) a middle one.
    EXPECT_EQ(colorAt(6, 0), 1.0f);
    EXPECT_NEAR(colorAt(0, 6), 0.5f, 1e-6f);
}

TEST_F(ColorBitmapTest, EveryCellLiesInTheUnitRangeAndRefillingChangesNothing) {
    float before[BITMAP_SIZE][BITMAP_SIZE];
    for (int row = 0; row < BITMAP_SIZE; ++row) {
        for (int col = 0; col < BITMAP_SIZE; ++col) {
            before[row][col] = colorAt(row, col);
            ASSERT_GE(before[row][col], 0.0f);
            ASSERT_LE(before[row][col], 1.0f);
        }
    }
    fillColorBitmap();
    for (int row = 0; row < BITMAP_SIZE; ++row) {
        for (int col = 0; col < BITMAP_SIZE; ++col) ASSERT_EQ(colorAt(row, col), before[row][col]);
    }
}

struct Access {
    int row;
    int col;
    const char* message;  // empty when the cell is inside
};

TEST_F(ColorBitmapTest, ReadsOutsideTheBitmapReportThePositionAndYieldZero) {
    const Access accesses[] = {
        {-1, 5, "Error: try access outside color bitmap. Position: (-1, 5)\n"},
        {100, 0, "Error: try access outside color bitmap. Position: (100, 0)\n"},
        {0, -1, "Error: try access outside color bitmap. Position: (0, -1)\n"},
        {5, 100, "Error: try access outside color bitmap. Position: (5, 100)\n"},
        {-7, 250, "Error: try access outside color bitmap. Position: (-7, 250)\n"},
        {99, 99, ""},
        {0, 99, ""},
        {99, 0, ""},
    };
    for (const Access& access : accesses) {
        std::fflush(stdout);
        ::testing::internal::CaptureStdout();
        const float value = colorAt(access.row, access.col);
        std::fflush(stdout);
        const std::string printed = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(printed, access.message) << "colorAt(" << access.row << ", " << access.col << ")";
        if (*access.message) {
            EXPECT_EQ(value, 0.0f) << "colorAt(" << access.row << ", " << access.col << ")";
        }
    }
}

TEST_F(ColorBitmapTest, CornerCellsInsideAreReturned) {
    // (99, 99): sin(99 pi/12) = sin(8.25 pi), cos(99 pi/12) = cos(8.25 pi).
    EXPECT_NEAR(colorAt(99, 99), (0.70710678 + 0.70710678) / 4 + 0.5, 1e-6);
    EXPECT_NEAR(colorAt(99, 0), (0.70710678 + 1.0) / 4 + 0.5, 1e-6);
}

}  // namespace
