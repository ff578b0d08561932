// The application shell: start-up, keys, reshape and the frame finish.
#include "app_shell.h"
#include "floor_scene.h"
#include "sector_panel.h"
#include "sector_scene.h"

#include "frame_reader.h"
#include "gl_fake.h"
#include "start_program.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdio_ext.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr double NEAR_PLANE = 0.10000000149011612;  // the float 0.1, widened
// The GLUT fake hands this out as the new window's id, so it must come back in mainWindow and as
// the 7 in the Escape test's expected text.
constexpr int WINDOW_ID = 7;

// Starts the shell with a profile and forgets the start-up's calls.
void startProgram(const ProgramProfile& profile) {
    // onDisplay() and onReshape() read the profile pointer that start-up stores, so a test has to
    // come through here before it calls either.
    runStartUp(profile, WINDOW_ID);
    glfake::reset();
}

// What stdout held, and whether it had been flushed, when the main loop began.
bool hintsFlushedAtMainLoop = false;
// A cell holds a value from 0 to 1, so -1 still standing after the run means that the hook did not
// run.
float bitmapCellAtMainLoop = -1.0f;
void inspectAtMainLoop() {
    // Bytes still waiting in stdout's buffer would make this nonzero; the check has to happen
    // here, because capturing the output flushes it later anyway.
    hintsFlushedAtMainLoop = __fpending(stdout) == 0;
    // Cell (6, 0) is (sin(6 * pi / 12) + cos(0)) / 4 + 0.5 = (1 + 1) / 4 + 0.5 = 1, while an
    // unfilled bitmap would give 0.
    bitmapCellAtMainLoop = colorAt(6, 0);
}

TEST(StartUp, RunsTheSetUpInOrderThenTheMainLoop) {
    glfake::reset();
    glfake::setWindowId(WINDOW_ID);
    glfake::setMainLoopHook(inspectAtMainLoop);
    char name[] = "sector_demo";
    char option[] = "-sync";
    char* argv[] = {name, option, nullptr};
    int argc = 2;
    // Starts with an empty buffer, so that bytes pending in the hook can only be the hints.
    std::fflush(stdout);
    ::testing::internal::CaptureStdout();
    const int status = runProgram(SECTOR_PROFILE, argc, argv);
    const std::string printed = ::testing::internal::GetCapturedStdout();

    // The order matters to GLUT and OpenGL: glutInit comes first, and the callbacks and GL state
    // need the window that glutCreateWindow makes. The lists are compared whole, so an added,
    // dropped or moved call fails too.
    const std::vector<GlCall> expected = {
        glCall("glutInit", {2}),
        glCall("glutInitDisplayMode", {2}),  // GLUT_DOUBLE: RGBA, no depth buffer
        glCall("glutInitWindowSize", {233, 207}),
        glCall("glutInitWindowPosition", {0, 0}),
        glCall("glutCreateWindow", {}, "Pimbosk"),
        glCall("glutDisplayFunc"),
        glCall("glutReshapeFunc"),
        glCall("glutKeyboardFunc"),
        glCall("glClearColor", {0, 0, 0, 0}),
        glCall("glClearDepth", {1}),
        glCall("glDisable", {GL_DEPTH_TEST}),
        glCall("glMatrixMode", {GL_PROJECTION}),
        glCall("glLoadIdentity"),
        glCall("gluPerspective", {45, 233.0 / 207.0, NEAR_PLANE, 300}),
        glCall("glMatrixMode", {GL_MODELVIEW}),
        glCall("glutMainLoop"),
    };
    EXPECT_EQ(glfake::calls(), expected);
    EXPECT_EQ(glfake::displayFunc(), &onDisplay);
    EXPECT_EQ(glfake::reshapeFunc(), &onReshape);
    EXPECT_EQ(glfake::keyboardFunc(), &onKeyboard);
    EXPECT_EQ(mainWindow, WINDOW_ID);
    EXPECT_EQ(printed, "Press the keys 'z' and 'x' to rotate the vectors.\nPress the key Esc to exit.\n");
    EXPECT_TRUE(hintsFlushedAtMainLoop);
    EXPECT_EQ(bitmapCellAtMainLoop, 1.0f);
    EXPECT_EQ(status, 0);  // only if GLUT's loop ever returns
}

TEST(StartUp, FloorProgramUsesItsOwnProfile) {
    EXPECT_EQ(runStartUp(FLOOR_SECTOR_PROFILE), "Press the keys 'z' and 'x' to rotate.\nPress the key Esc to exit.\n");
    // Positions 2, 4 and 13 count from zero in the call list of the test above; a call added to
    // start-up shifts them.
    const auto& calls = glfake::calls();
    EXPECT_EQ(calls.at(2), glCall("glutInitWindowSize", {600, 207}));
    EXPECT_EQ(calls.at(4), glCall("glutCreateWindow", {}, "Dusvelk"));
    EXPECT_EQ(calls.at(13), glCall("gluPerspective", {45, 600.0 / 207.0, NEAR_PLANE, 500}));
}

class KeyboardTest : public ::testing::Test {
protected:
    void SetUp() override { startProgram(SECTOR_PROFILE); }

    // Presses the keys one by one; returns how many frames they drew.
    static int press(const std::string& keys) {
        // Clearing first limits the count to these keys, and their calls stay recorded for the
        // caller to look at. One swap stands for one frame, since finishFrame() swaps once.
        glfake::reset();
        for (char key : keys) onKeyboard(static_cast<unsigned char>(key), 10, 20);
        return countCalls(glfake::calls(), "glutSwapBuffers");
    }
};

struct KeyCase {
    std::string keys;
    float angle;
    int frames;
};

// From 0, "z" gives -5, which wraps to 355; a following "x" gives 360, which wraps to 0. 72 steps
// of 5 are one full turn. Keys without a meaning change neither the angle nor the frame count.
TEST_F(KeyboardTest, KeysTurnByFiveDegreesAndWrapIntoTheTurn) {
    const KeyCase cases[] = {
        {"z", 355, 1},
        {"zx", 0, 2},
        {"x", 5, 1},
        {"X", 5, 1},
        {"Z", 355, 1},
        {"xXzZ", 0, 4},
        {"a", 0, 0},
        {"xa q1 ", 5, 1},
        {std::string(72, 'x'), 0, 72},
        {std::string(73, 'z'), 355, 73},
        {std::string(6, 'x'), 30, 6},
    };
    for (const KeyCase& c : cases) {
        // The angle is a global that outlives a case, so each one sets its own start.
        rotationAngle = 0.0f;
        EXPECT_EQ(press(c.keys), c.frames) << "keys \"" << c.keys << "\"";
        // Exact comparison is sound here: multiples of 5 up to 360 have exact float values.
        EXPECT_EQ(rotationAngle, c.angle) << "keys \"" << c.keys << "\"";
    }
}

TEST_F(KeyboardTest, OtherKeysDrawNothing) {
    // An int counter, because an unsigned char would go from 255 back to 0 and the loop would not
    // end.
    for (int key = 0; key < 256; ++key) {
        // Escape is left out because it would exit the test process itself.
        if (key == 'x' || key == 'X' || key == 'z' || key == 'Z' || key == 27) continue;
        rotationAngle = 90.0f;
        glfake::reset();
        onKeyboard(static_cast<unsigned char>(key), 0, 0);
        EXPECT_TRUE(glfake::calls().empty()) << "key " << key;
        EXPECT_EQ(rotationAngle, 90.0f) << "key " << key;
    }
}

TEST_F(KeyboardTest, ATurnDrawsAndSwapsAWholeFrameBeforeReturning) {
    press("x");
    const std::vector<GlCall> drawn = glfake::calls();
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn.front(), glCall("glClear", {GL_COLOR_BUFFER_BIT}));
    EXPECT_EQ(drawn.back(), glCall("glGetError"));
    EXPECT_EQ(countCalls(drawn, "glutSwapBuffers"), 1);
    // At 5 degrees the edges lie at 35 and -25 degrees. Line x = 49 runs from trunc(49 * tan(-25))
    // = -22 up to, but not including, trunc(49 * tan(35)) = 34, which is 56 points; the 50 lines
    // together give 1380.
    EXPECT_EQ(pointTotal(drawn), 1380);  // the sector at 5 degrees, not at 0
    glfake::reset();
    onDisplay();
    EXPECT_EQ(drawn, glfake::calls());  // exactly the display routine's frame
}

TEST_F(KeyboardTest, EscapeDestroysTheWindowAndExitsWithZeroWithoutDrawing) {
    // The block runs in a child process, so its exit leaves the test run alive. The matcher takes
    // the child's whole error output, so one drawing call beside the destroy would fail it.
    EXPECT_EXIT(
        {
            glfake::reset();
            glfake::dumpCallsAtExit();
            onKeyboard(27, 0, 0);
        },
        ::testing::ExitedWithCode(0), ::testing::Eq("glutDestroyWindow(7)\n"));
}

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override { startProgram(SECTOR_PROFILE); }
};

TEST_F(FrameTest, DisplayClearsDrawsTheSceneThenSwapsAndChecksOnce) {
    onDisplay();
    const std::vector<GlCall> displayed = glfake::calls();
    glfake::reset();
    // Matches the displayed frame only while rotationAngle is 0, since onDisplay() draws at that
    // global angle.
    drawSectorPanel(0.0f, 0.0f);
    std::vector<GlCall> expected = {glCall("glClear", {GL_COLOR_BUFFER_BIT})};
    expected.insert(expected.end(), glfake::calls().begin(), glfake::calls().end());
    expected.push_back(glCall("glutSwapBuffers"));
    expected.push_back(glCall("glGetError"));
    EXPECT_EQ(displayed, expected);
}

TEST_F(FrameTest, AFrameWithoutErrorCarriesOn) {
    finishFrame();
    EXPECT_EQ(glfake::calls(), (std::vector<GlCall>{glCall("glutSwapBuffers"), glCall("glGetError")}));
}

TEST_F(FrameTest, APendingGlErrorEndsTheProcessWithStatusOneAfterTheSwap) {
    // finishFrame() prints its message before exiting, yet the text is expected after the recorded
    // calls: it waits in stdout's buffer until exit flushes it.
    EXPECT_EXIT(
        {
            // Standard output joins standard error so that the death test sees both.
            std::fflush(stdout);
            dup2(STDERR_FILENO, STDOUT_FILENO);
            glfake::reset();
            glfake::setPendingError(GL_INVALID_OPERATION);
            glfake::dumpCallsAtExit();
            onDisplay();
            std::fprintf(stderr, "still running\n");
        },
        ::testing::ExitedWithCode(1),
        ::testing::AllOf(EndsWith("glutSwapBuffers()\nglGetError()\nError while using OpenGL.\nAborting...\n"),
                         Not(HasSubstr("still running"))));
}

// The viewport has its own fields because onReshape() raises a zero width or height to 1.
struct ReshapeCase {
    int width;
    int height;
    int viewportWidth;
    int viewportHeight;
    double fovy;
    double aspect;
};

void expectReshapes(const ProgramProfile& profile, const std::vector<ReshapeCase>& cases) {
    startProgram(profile);
    for (const ReshapeCase& c : cases) {
        glfake::reset();
        onReshape(c.width, c.height);
        // The last call must restore model-view mode, which drawSectorPanel() relies on when it
        // loads its own matrix.
        const std::vector<GlCall> expected = {
            glCall("glViewport", {0, 0, double(c.viewportWidth), double(c.viewportHeight)}),
            glCall("glMatrixMode", {GL_PROJECTION}),
            glCall("glLoadIdentity"),
            glCall("gluPerspective", {c.fovy, c.aspect, NEAR_PLANE, profile.farPlane}),
            glCall("glMatrixMode", {GL_MODELVIEW}),
        };
        EXPECT_EQ(glfake::calls(), expected) << profile.title << " reshaped to " << c.width << " x " << c.height;
    }
}

// The field of view the narrow-window rule gives for n, rounded to single.
double widened(int n, int width) { return static_cast<float>(n * 45.0 / width); }

// For 300 x 300, n is 300 * 233 / 207 cut to 337, giving 337 * 45 / 300 = 50.55 degrees. For 20 x
// 207, n is 233 and the result, 524.25, is clamped to 160.
TEST(Reshape, SectorProfileKeepsTheInitialWidthInView) {
    expectReshapes(SECTOR_PROFILE, {
                                       {233, 207, 233, 207, 45, 233.0 / 207},
                                       {300, 300, 300, 300, widened(337, 300), 1},
                                       {800, 600, 800, 600, 45, 800.0 / 600},
                                       {0, 0, 1, 1, 45, 1},  // n = 1: 45 again
                                       {20, 207, 20, 207, 160, 20.0 / 207},
                                       {100, 0, 100, 1, 45, 100},
                                       {0, 50, 1, 50, 160, 1.0 / 50},
                                   });
}

// At the initial size the answer is 45 whichever way the aspect comparison falls, because n is
// then 600 and 600 * 45 / 600 is 45 again.
TEST(Reshape, FloorProfileKeepsTheInitialWidthInView) {
    expectReshapes(FLOOR_SECTOR_PROFILE, {
                                             {600, 207, 600, 207, 45, 600.0 / 207},
                                             {0, 0, 1, 1, 90, 1},  // n = 2
                                             {300, 300, 300, 300, widened(869, 300), 1},
                                             {640, 480, 640, 480, widened(1391, 640), 640.0 / 480},
                                             {900, 207, 900, 207, 45, 900.0 / 207},
                                             {20, 207, 20, 207, 160, 20.0 / 207},
                                             {1, 1000, 1, 1000, 160, 1.0 / 1000},
                                         });
}

}  // namespace

namespace {

// Both programs through every reachable angle, the way the keys reach them:
// each frame is whole and the drawing never reads outside the bitmap. Under
// the sanitizer build this also proves no float-to-int conversion overflows.
TEST(AllAngles, BothScenesDrawEveryReachableAngle) {
    const ProgramProfile* profiles[] = {&SECTOR_PROFILE, &FLOOR_SECTOR_PROFILE};
    for (const ProgramProfile* profile : profiles) {
        startProgram(*profile);
        for (const char key : {'x', 'z'}) {
            for (int press = 1; press <= 72; ++press) {
                glfake::reset();
                std::fflush(stdout);
                ::testing::internal::CaptureStdout();
                onKeyboard(static_cast<unsigned char>(key), 0, 0);
                std::fflush(stdout);
                // colorAt() reports a read outside the bitmap on stdout, and finishFrame() a GL
                // error, so empty output rules out both.
                EXPECT_EQ(::testing::internal::GetCapturedStdout(), "") << profile->title << " at " << rotationAngle;
                const auto blocks = pointBlocks(glfake::calls());
                // The sector opens one point block for each of its 50 lines, even an empty one.
                EXPECT_EQ(blocks.size(), 50u) << profile->title << " at " << rotationAngle;
                EXPECT_EQ(countCalls(glfake::calls(), "glutSwapBuffers"), 1);
                EXPECT_GE(rotationAngle, 0.0f);
                EXPECT_LT(rotationAngle, 360.0f);
            }
            // Ending at 0 also gives the next key the same starting angle.
            EXPECT_EQ(rotationAngle, 0.0f) << profile->title << ": 72 presses of " << key << " make a full turn";
        }
    }
}

}  // namespace
