// The sector panel: the call stream of a frame, the vector pair and the fill.
#include "sector_panel.h"

#include "frame_reader.h"
#include "gl_fake.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

class SectorPanelTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { fillColorBitmap(); }
    void SetUp() override { glfake::reset(); }

    static std::vector<GlCall> frame(float angle, float xOffset = 0.0f) {
        glfake::reset();
        drawSectorPanel(xOffset, angle);
        return glfake::calls();
    }
};

// Everything before the fill: the matrix, the grey frame, the white pair and the point size.
std::vector<GlCall> panelPrefix(float xOffset, PanelPoint end1, PanelPoint end2) {
    return {
        glCall("glLoadIdentity"),
        glCall("glTranslatef", {xOffset, 0, -250}),
        glCall("glScalef", {1, -1, 1}),
        glCall("glColor3f", {0.5, 0.5, 0.5}),
        glCall("glBegin", {GL_LINES}),
        glCall("glVertex2i", {0, 100}),
        glCall("glVertex2i", {0, -100}),
        glCall("glVertex2i", {-100, 0}),
        glCall("glVertex2i", {100, 0}),
        glCall("glEnd"),
        glCall("glBegin", {GL_LINE_STRIP}),
        glCall("glVertex2i", {-50, 50}),
        glCall("glVertex2i", {50, 50}),
        glCall("glVertex2i", {50, -50}),
        glCall("glVertex2i", {-50, -50}),
        glCall("glVertex2i", {-50, 50}),
        glCall("glEnd"),
        glCall("glColor3f", {1, 1, 1}),
        glCall("glBegin", {GL_LINES}),
        glCall("glVertex2i", {0, 0}),
        glCall("glVertex2i", {double(end1.x), double(end1.y)}),
        glCall("glEnd"),
        glCall("glBegin", {GL_LINES}),
        glCall("glVertex2i", {0, 0}),
        glCall("glVertex2i", {double(end2.x), double(end2.y)}),
        glCall("glEnd"),
        glCall("glPointSize", {1}),
    };
}

TEST_F(SectorPanelTest, FrameAtAngleZeroIsFrameThenPairThenFiftyPointBlocks) {
    const std::vector<GlCall> calls = frame(0.0f);
    const std::vector<GlCall> prefix = panelPrefix(0.0f, {50, 28}, {50, -28});
    ASSERT_GT(calls.size(), prefix.size());
    EXPECT_EQ(slice(calls, 0, prefix.size()), prefix);

    // After the prefix: only point blocks, each a glBegin(GL_POINTS), colour
    // and vertex pairs, and a glEnd.
    int blocks = 0;
    for (std::size_t k = prefix.size(); k < calls.size();) {
        ASSERT_EQ(calls[k], glCall("glBegin", {GL_POINTS})) << "at call " << k;
        ++blocks;
        for (++k; k < calls.size() && calls[k].name != "glEnd"; k += 2) {
            ASSERT_EQ(calls[k].name, "glColor3f") << "at call " << k;
            ASSERT_EQ(calls[k + 1].name, "glVertex2i") << "at call " << k + 1;
        }
        ASSERT_LT(k, calls.size()) << "unclosed point block";
        ++k;
    }
    EXPECT_EQ(blocks, 50);
    EXPECT_EQ(pointTotal(calls), 1366);
}

TEST_F(SectorPanelTest, OffsetMovesOnlyTheTranslation) {
    const std::vector<GlCall> calls = frame(0.0f, -220.0f);
    EXPECT_EQ(calls.at(1), glCall("glTranslatef", {-220, 0, -250}));
    std::vector<GlCall> centred = frame(0.0f);
    centred.at(1) = calls.at(1);
    EXPECT_EQ(calls, centred);
}

TEST_F(SectorPanelTest, ColumnsAtAngleZeroHoldTheSectorBetweenTheVectors) {
    const auto blocks = pointBlocks(frame(0.0f));
    ASSERT_EQ(blocks.size(), 50u);
    EXPECT_TRUE(blocks[0].empty());
    EXPECT_TRUE(blocks[1].empty());
    ASSERT_EQ(blocks[2].size(), 2u);
    EXPECT_EQ(blocks[2][0].y, -1);
    EXPECT_EQ(blocks[2][1].y, 0);
    ASSERT_EQ(blocks[49].size(), 56u);
    for (int n = 0; n < 56; ++n) {
        EXPECT_EQ(blocks[49][n].x, 49);
        EXPECT_EQ(blocks[49][n].y, -28 + n);
    }
}

struct AngleCase {
    float angle;
    PanelPoint end1;
    PanelPoint end2;
    int points;
};

TEST_F(SectorPanelTest, VectorEndPointsAndPointTotalsAtTheTellingAngles) {
    // Laid out by hand, each comment beside its case: kept out of the formatter's packing.
    // clang-format off
    const AngleCase cases[] = {
        {0, {50, 28}, {50, -28}, 1366},
        {15, {50, 49}, {50, -13}, 1480},  // tan(45) with 3.141592 lies just below 1
        {30, {28, 50}, {50, 0}, 1739},
        {45, {13, 50}, {50, 13}, 1829},   // region A at its upper bound
        {90, {-28, 50}, {28, 50}, 1366},  // region C
        {135, {-50, 13}, {-13, 50}, 1829},  // region B at its lower bound
        {180, {-50, -28}, {-50, 28}, 1366},
        {225, {-13, -50}, {-50, -13}, 1793},  // region B at its upper bound
        {270, {28, -50}, {-28, -50}, 1366},  // region D
        {315, {50, -13}, {13, -50}, 1793},  // region A at its lower bound
        {355, {50, 23}, {50, -35}, 1380},   // theta1 = 385 is tested unwrapped
    };
    // clang-format on
    for (const AngleCase& c : cases) {
        const std::vector<GlCall> calls = frame(c.angle);
        const std::vector<GlCall> prefix = panelPrefix(0.0f, c.end1, c.end2);
        EXPECT_EQ(slice(calls, 0, prefix.size()), prefix) << "angle " << c.angle;
        EXPECT_EQ(pointTotal(calls), c.points) << "angle " << c.angle;
    }
}

TEST_F(SectorPanelTest, EveryReachableAngleDrawsASoundFrameWithoutTheBitmapMessage) {
    for (int step = 0; step < 72; ++step) {
        const float angle = 5.0f * static_cast<float>(step);
        std::fflush(stdout);
        ::testing::internal::CaptureStdout();
        const auto blocks = pointBlocks(frame(angle));
        std::fflush(stdout);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "") << "angle " << angle;

        ASSERT_EQ(blocks.size(), 50u) << "angle " << angle;
        EXPECT_TRUE(blocks[0].empty()) << "angle " << angle;
        for (const auto& block : blocks) {
            for (const DrawnPoint& p : block) {
                ASSERT_GE(p.x, -49) << "angle " << angle;
                ASSERT_LE(p.x, 49) << "angle " << angle;
                ASSERT_GE(p.y, -49) << "angle " << angle;
                ASSERT_LE(p.y, 49) << "angle " << angle;
                // Each point takes the cell under it: rows follow x, columns y.
                ASSERT_EQ(p.red, colorAt(50 + p.x, 50 + p.y)) << "angle " << angle;
                ASSERT_EQ(p.green, p.red) << "angle " << angle;
                ASSERT_EQ(p.blue, 0.0f) << "angle " << angle;
            }
        }
    }
}

TEST_F(SectorPanelTest, PointsLieBetweenTheTwoVectors) {
    // Every filled point lies within the 60-degree sector (with a margin of a
    // unit for the truncation), so a swapped edge or region would show here.
    for (int step = 0; step < 72; ++step) {
        const double angle = 5.0 * step;
        const double cosAngle = std::cos(angle * 3.141592653589793 / 180.0);
        const double sinAngle = std::sin(angle * 3.141592653589793 / 180.0);
        for (const auto& block : pointBlocks(frame(static_cast<float>(angle)))) {
            for (const DrawnPoint& p : block) {
                const double along = p.x * cosAngle + p.y * sinAngle;
                const double across = -p.x * sinAngle + p.y * cosAngle;
                ASSERT_GT(along, 0.0) << "angle " << angle << " point (" << p.x << ", " << p.y << ")";
                ASSERT_LE(std::abs(across), along * std::tan(30.0 * 3.141592653589793 / 180.0) + 1.5)
                    << "angle " << angle << " point (" << p.x << ", " << p.y << ")";
            }
        }
    }
}

struct RangeCase {
    int i;
    float loSlope;
    float hiSlope;
    FillRange expected;
};

TEST_F(SectorPanelTest, FillRangeTruncatesTowardZeroAndClampsToTheSquare) {
    const RangeCase cases[] = {
        {0, -0.57735f, 0.57735f, {0, 0}},
        {2, -0.57735f, 0.57735f, {-1, 1}},  // -1.15 truncates up, 1.15 down
        {49, -0.57735f, 0.57735f, {-28, 28}},
        {49, -3.7320508f, 3.7320508f, {-49, 50}},  // -182 clamps to -49, 182 to 50
        {-49, 3.7320508f, -3.7320508f, {-49, 50}},
        {49, 0.26794919f, 3.7320508f, {13, 50}},
        {10, -5.0f, -4.95f, {-49, -49}},  // clamps only one way: stays empty
        {-3, 0.5f, -0.5f, {-1, 1}},
    };
    for (const RangeCase& c : cases) {
        const FillRange range = fillRange(c.i, c.loSlope, c.hiSlope);
        EXPECT_EQ(range.lo, c.expected.lo) << "i " << c.i << " slopes " << c.loSlope << ", " << c.hiSlope;
        EXPECT_EQ(range.hi, c.expected.hi) << "i " << c.i << " slopes " << c.loSlope << ", " << c.hiSlope;
    }
}

TEST_F(SectorPanelTest, ClampsShowInTheFrameAtTheRegionBounds) {
    // At 45 degrees the last column reaches the square: hi clamps to 50, exclusive.
    auto blocks = pointBlocks(frame(45.0f));
    ASSERT_EQ(blocks[49].size(), 37u);
    EXPECT_EQ(blocks[49].front().y, 13);
    EXPECT_EQ(blocks[49].back().y, 49);
    // At 315 degrees lo clamps to -49, not -50.
    blocks = pointBlocks(frame(315.0f));
    ASSERT_EQ(blocks[49].size(), 36u);
    EXPECT_EQ(blocks[49].front().y, -49);
    EXPECT_EQ(blocks[49].back().y, -14);
}

struct EndPointCase {
    float theta;
    PanelPoint expected;
};

TEST_F(SectorPanelTest, EndPointsLieOnTheEdgeTheirThetaSelects) {
    // 3.141592 falls short of pi, so each diagonal's tangent is nudged
    // towards zero at 45 and 225 degrees and away from it at 135 and 315.
    // Laid out by hand, each comment beside its case: kept out of the formatter's packing.
    // clang-format off
    const EndPointCase cases[] = {
        {30, {50, 28}},    {-30, {50, -28}},  {45, {50, 49}},    {60, {28, 50}},
        {90, {0, 50}},     {135, {-50, 50}},  {180, {-50, 0}},   {225, {-50, -49}},
        {270, {0, -50}},   {315, {50, -50}},  {385, {50, 23}},
        {0, {50, 0}},  // sine 0: the infinite cotangent is never used
    };
    // clang-format on
    for (const EndPointCase& c : cases) {
        const PanelPoint end = vectorEndPoint(c.theta, vectorDirection(c.theta));
        EXPECT_EQ(end.x, c.expected.x) << "theta " << c.theta;
        EXPECT_EQ(end.y, c.expected.y) << "theta " << c.theta;
    }
}

// The side each angle points to, at and about each bound: the two diagonals
// 45 and 225 belong to the sides of x, 135 and 315 too, and an unwrapped
// theta of 385 points right as 25 does.
TEST(SquareSide, EachAngleChoosesItsSideAtAndAboutTheDiagonals) {
    const std::pair<float, SquareSide> cases[] = {
        {0.0f, SquareSide::RIGHT},   {45.0f, SquareSide::RIGHT},     {45.001f, SquareSide::BOTTOM},
        {90.0f, SquareSide::BOTTOM}, {134.999f, SquareSide::BOTTOM}, {135.0f, SquareSide::LEFT},
        {180.0f, SquareSide::LEFT},  {225.0f, SquareSide::LEFT},     {225.001f, SquareSide::TOP},
        {270.0f, SquareSide::TOP},   {314.999f, SquareSide::TOP},    {315.0f, SquareSide::RIGHT},
        {355.0f, SquareSide::RIGHT}, {385.0f, SquareSide::RIGHT},    {-30.0f, SquareSide::RIGHT},
    };
    for (const auto& [degrees, side] : cases) EXPECT_EQ(squareSide(degrees), side) << degrees << " degrees";
}

// The end's coordinate is the product rounded to single precision, then
// truncated: 50 times the tangent 0.179999992 is 8.9999996 in double, 9 in
// single precision, so the vector ends at (50, 9), where plain truncation
// would give 8.
TEST(VectorEndPoint, RoundsTheProductToSinglePrecisionBeforeTruncating) {
    const float tangent = 0.179999992f;
    const PanelPoint right = vectorEndPoint(10.0f, {tangent, 1.0f / tangent});
    EXPECT_EQ(right.x, 50);
    EXPECT_EQ(right.y, 9);
    const PanelPoint bottom = vectorEndPoint(80.0f, {1.0f / tangent, tangent});
    EXPECT_EQ(bottom.x, 9);
    EXPECT_EQ(bottom.y, 50);
}

}  // namespace
