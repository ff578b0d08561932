// The floor-and-sector program's scene: the turning floor, then the panel on the left.
#include "floor_scene.h"
#include "sector_panel.h"

#include "frame_reader.h"
#include "gl_fake.h"
#include "start_program.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Runs the scene's drawing code over a fake GL and compares the recorded calls, in order, with
// lists built here from the floor's geometry. The angle is a global shared with the scene: floorAt
// sets it and records drawFloor alone, while the key and frame tests go through the program's
// callbacks after runStartUp. The recording is shared too, so it is reset just before the calls to
// be judged.
constexpr float DARK = 0.2f;
constexpr float LIGHT = 1.0f;

class FloorTest : public ::testing::Test {
protected:
    void SetUp() override {
        glfake::reset();
        rotationAngle = 0.0f;
    }

    // Leaves rotationAngle at the given angle and drops whatever was recorded before; the result
    // is a copy, so a later reset does not touch it.
    static std::vector<GlCall> floorAt(float angle) {
        rotationAngle = angle;
        glfake::reset();
        drawFloor();
        return glfake::calls();
    }
};

// One strip: its colour, then 12 vertices from z = -150 to 100, right edge first.
std::vector<GlCall> strip(float right, float shade) {
    std::vector<GlCall> calls = {glCall("glColor3f", {0.4f, shade, shade}), glCall("glBegin", {GL_TRIANGLE_STRIP})};
    // z takes the six values -150, -100, ... 100, two vertices each; 150 itself is excluded.
    for (float z = -150.0f; z < 150.0f; z += 50.0f) {
        calls.push_back(glCall("glVertex3f", {right, -60, z}));
        calls.push_back(glCall("glVertex3f", {right - 50, -60, z}));
    }
    calls.push_back(glCall("glEnd"));
    return calls;
}

TEST_F(FloorTest, FloorAtAngleZeroIsSixAlternatingStrips) {
    const std::vector<GlCall> calls = floorAt(0.0f);
    std::vector<GlCall> expected = {
        glCall("glLoadIdentity"),
        glCall("glTranslatef", {0, 0, -250}),
        glCall("glRotatef", {0, 0, 1, 0}),
    };
    // Right edges 50 apart and strips 50 wide tile x from -150 to 150 with no gap.
    const float rights[] = {-100, -50, 0, 50, 100, 150};
    const float shades[] = {DARK, LIGHT, DARK, LIGHT, DARK, LIGHT};
    for (int n = 0; n < 6; ++n) {
        const std::vector<GlCall> one = strip(rights[n], shades[n]);
        expected.insert(expected.end(), one.begin(), one.end());
    }
    EXPECT_EQ(calls, expected);
}

TEST_F(FloorTest, FirstAndLastStripsRunAsTheFigureSays) {
    const std::vector<GlCall> calls = floorAt(0.0f);
    // The first strip's vertices start at index 5, after the set-up, colour and glBegin.
    EXPECT_EQ(calls.at(5), glCall("glVertex3f", {-100, -60, -150}));
    EXPECT_EQ(calls.at(6), glCall("glVertex3f", {-150, -60, -150}));
    EXPECT_EQ(calls.at(7), glCall("glVertex3f", {-100, -60, -100}));
    EXPECT_EQ(calls.at(16), glCall("glVertex3f", {-150, -60, 100}));
    // From the end: glEnd is the last call, the strip's 12 vertices come before it, so size - 13
    // is its first and size - 2 its last.
    EXPECT_EQ(calls.at(calls.size() - 13), glCall("glVertex3f", {150, -60, -150}));
    EXPECT_EQ(calls.at(calls.size() - 2), glCall("glVertex3f", {100, -60, 100}));
    EXPECT_EQ(countCalls(calls, "glVertex3f"), 72);
    EXPECT_EQ(countCalls(calls, "glBegin"), 6);
}

TEST_F(FloorTest, TheFloorTurnsWithTheKeysButItsColoursDoNot) {
    const float angles[] = {0.0f, 5.0f, 30.0f, 180.0f, 355.0f};
    std::vector<GlCall> coloursAtZero;
    for (float angle : angles) {
        const std::vector<GlCall> calls = floorAt(angle);
        EXPECT_EQ(calls.at(2), glCall("glRotatef", {angle, 0, 1, 0})) << "angle " << angle;
        std::vector<GlCall> colours;
        for (const GlCall& call : calls) {
            if (call.name == "glColor3f") colours.push_back(call);
        }
        // The first pass, at angle 0, fills the reference that the later angles are held to.
        if (coloursAtZero.empty()) coloursAtZero = colours;
        EXPECT_EQ(colours, coloursAtZero) << "angle " << angle;
    }
}

TEST_F(FloorTest, KeyPressesReachTheRotation) {
    runStartUp(FLOOR_SECTOR_PROFILE);
    const char keys[] = {'x', 'x', 'z', 'z', 'z'};
    // The fourth press returns to 0 and the fifth wraps to 355 instead of going to -5.
    const float after[] = {5, 10, 5, 0, 355};
    for (int n = 0; n < 5; ++n) {
        glfake::reset();
        onKeyboard(static_cast<unsigned char>(keys[n]), 0, 0);
        // A key press draws a whole frame at once: glClear, glLoadIdentity and glTranslatef come
        // first, so the floor's rotation is call 3.
        EXPECT_EQ(glfake::calls().at(3), glCall("glRotatef", {after[n], 0, 1, 0})) << "press " << n;
    }
}

TEST_F(FloorTest, WholeFrameIsFloorThenPanelOnTheLeftThenOneSwapAndCheck) {
    runStartUp(FLOOR_SECTOR_PROFILE);
    rotationAngle = 30.0f;
    glfake::reset();
    onDisplay();
    // The frame is copied here because floorAt and the reset below clear the recording.
    const std::vector<GlCall> frame = glfake::calls();

    std::vector<GlCall> expected = {glCall("glClear", {GL_COLOR_BUFFER_BIT})};
    const std::vector<GlCall> floor = floorAt(30.0f);
    expected.insert(expected.end(), floor.begin(), floor.end());
    glfake::reset();
    drawSectorPanel(-220.0f, 30.0f);
    expected.insert(expected.end(), glfake::calls().begin(), glfake::calls().end());
    expected.push_back(glCall("glutSwapBuffers"));
    expected.push_back(glCall("glGetError"));
    EXPECT_EQ(frame, expected);
    // Skips glClear, the floor's calls and the panel's own first call to reach the translation
    // that puts the panel on the left.
    EXPECT_EQ(frame.at(1 + floor.size() + 1), glCall("glTranslatef", {-220, 0, -250}));
    EXPECT_EQ(pointTotal(frame), 1739);
}

}  // namespace
