// The native GLUT with the real shell and scenes over a recording window
// system, against the recording GL: at scale 1 the programs' GL calls are
// exactly those they make without it; at a scale above 1 the window is that
// many times larger in device pixels, the program still works in window
// pixels, and each frame is enlarged onto the device pixels before the swap.
#include "app_shell.h"
#include "floor_scene.h"
#include "glut_front.h"
#include "sector_scene.h"

#include "gl_fake.h"

#include <GL/glext.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using ::testing::HasSubstr;

// Tests run the whole program through `runProgram`, with a fake window system whose requests land
// in the same ordered stream as the GL calls. That makes it possible to check what was sent and
// also what came before what. The fake main loop calls the test's event function, which stands in
// for the window system by calling the `native...` entry points, and then returns so that the test
// can read the stream. The front, the recorder, `fake` and `rotationAngle` outlive a run, so
// `SetUp` resets them, and tests that loop over cases call it again for each one. `reported` is
// not reset, so a test whose events read it sets it before `run`.
constexpr int SYSTEM_WINDOW_ID = 3;

// The window system under the GLUT: what it is asked goes into the GL
// stream as "system.*" calls, and its main loop runs the test's events.
struct FakeSystem {
    double desktopScale = 1.0;
    void (*events)() = nullptr;
};
// Plain function pointers carry no state, so the functions below reach the test's settings through
// this global.
FakeSystem fake;

void init(int* argc, char**) { glfake::recordCall("system.init", {double(*argc)}); }
double desktopScale(PixelSize window) {
    glfake::recordCall("system.desktopScale", {double(window.width), double(window.height)});
    return fake.desktopScale;
}
int createWindow(const WindowRequest& request) {
    glfake::recordCall(
        "system.createWindow",
        {double(request.window.width), double(request.window.height), double(request.device.width),
         double(request.device.height), double(request.x), double(request.y), double(request.displayMode)},
        request.title);
    return SYSTEM_WINDOW_ID;
}
void destroyWindow(int window) { glfake::recordCall("system.destroyWindow", {double(window)}); }
void swapBuffers() { glfake::recordCall("system.swapBuffers"); }
void postRedisplay() { glfake::recordCall("system.postRedisplay"); }
void mainLoop() {
    glfake::recordCall("system.mainLoop");
    // Without events the loop returns at once and the window stays open, which lets a test go on
    // calling the front after `run`.
    if (fake.events) fake.events();
}

// The entries are matched by position. `swapBuffers`, `postRedisplay` and `mainLoop` have the same
// signature, so exchanging two of them would still compile.
constexpr WindowSystem FAKE_SYSTEM = {
    "fake", init, desktopScale, createWindow, destroyWindow, swapBuffers, postRedisplay, mainLoop, glfake::procAddress,
};

// `rfind` with position 0 can match only at the very start, so this is a prefix test that does not
// search the rest of the name.
bool isSystemCall(const GlCall& call) { return call.name.rfind("system.", 0) == 0; }

std::vector<GlCall> glCallsOnly(const std::vector<GlCall>& calls) {
    std::vector<GlCall> gl;
    std::copy_if(calls.begin(), calls.end(), std::back_inserter(gl), [](const GlCall& c) { return !isSystemCall(c); });
    return gl;
}

std::vector<GlCall> named(const std::vector<GlCall>& calls, const std::string& name) {
    std::vector<GlCall> found;
    std::copy_if(calls.begin(), calls.end(), std::back_inserter(found),
                 [&](const GlCall& c) { return c.name == name; });
    return found;
}

// A missing call gives `calls.size()`, which is later than every real index. "A before B"
// therefore fails when A is missing, but holds when only B is missing, so presence needs its own
// check.
std::size_t indexOf(const std::vector<GlCall>& calls, const std::string& name, std::size_t from = 0) {
    for (std::size_t i = from; i < calls.size(); ++i) {
        if (calls[i].name == name) return i;
    }
    return calls.size();
}

// The window the events of a test report.
PixelSize reported = {0, 0};
// The size comes before the first frame, so the reshape callback has run by the time the program
// draws.
void showWindow() {
    nativeWindowSized(reported);
    nativeDisplay();
}
void showWindowAndTurn() {
    showWindow();
    nativeKey('x', 10, 10);
    nativeWindowSized({300, 300});
    nativeDisplay();
}

// Resets the shared state around each test and runs a program from start to the end of its main
// loop.
class NativeGlut : public ::testing::Test {
protected:
    // The front is reset before the recorder, so anything the front sends while closing an earlier
    // window is wiped from the stream too.
    void SetUp() override {
        frontReset();
        glfake::reset();
        fake = FakeSystem{};
        rotationAngle = 0.0f;
    }
    void TearDown() override {
        frontReset();
        EXPECT_EQ(glfake::framebufferComplaints(), std::vector<std::string>{});
    }
    // The program's start, with the events of the main loop; what it printed.
    std::string run(const ProgramProfile& profile, double scale, void (*events)()) {
        fake.desktopScale = scale;
        fake.events = events;
        char name[] = "demo";
        char* argv[] = {name, nullptr};
        int argc = 1;
        // Empties the buffer before the capture starts, so text printed earlier is not taken for
        // the program's.
        std::fflush(stdout);
        ::testing::internal::CaptureStdout();
        runProgram(profile, argc, argv);
        std::fflush(stdout);
        return ::testing::internal::GetCapturedStdout();
    }
};

}  // namespace

// Stands outside the unnamed namespace because it needs external linkage: the GLUT's call to this
// function is linked to this definition and so gets the fake.
const WindowSystem& nativeWindowSystem(int*, char**) { return FAKE_SYSTEM; }

namespace {

// What the shell sends at start-up before the main loop, as it always has.
std::vector<GlCall> startUpCalls(const ProgramProfile& profile) {
    // The near plane is written as a float widened to double because the arguments are compared
    // exactly, and 0.1f widened is not equal to the double 0.1.
    return {
        glCall("glClearColor", {0, 0, 0, 0}),
        glCall("glClearDepth", {1}),
        glCall("glDisable", {GL_DEPTH_TEST}),
        glCall("glMatrixMode", {GL_PROJECTION}),
        glCall("glLoadIdentity"),
        glCall("gluPerspective",
               {45, double(profile.windowWidth) / profile.windowHeight, static_cast<double>(0.1f), profile.farPlane}),
        glCall("glMatrixMode", {GL_MODELVIEW}),
    };
}

TEST_F(NativeGlut, AtScaleOneTheProgramsGlCallsAreExactlyThoseTheyMakeWithoutIt) {
    for (const ProgramProfile* profile : {&SECTOR_PROFILE, &FLOOR_SECTOR_PROFILE}) {
        SetUp();
        reported = {profile->windowWidth, profile->windowHeight};
        run(*profile, 1.0, showWindowAndTurn);
        // A copy, since the recorder is reset below before the two streams are compared.
        const std::vector<GlCall> throughGlut = glCallsOnly(glfake::calls());

        // The same callbacks called by hand, with no window open: the GLUT
        // then has nothing of its own to add to a frame.
        frontReset();
        glfake::reset();
        rotationAngle = 0.0f;
        std::vector<GlCall> expected = startUpCalls(*profile);
        onReshape(profile->windowWidth, profile->windowHeight);
        onDisplay();
        onKeyboard('x', 10, 10);
        onReshape(300, 300);
        onDisplay();
        expected.insert(expected.end(), glfake::calls().begin(), glfake::calls().end());
        EXPECT_EQ(throughGlut, expected) << profile->title;
    }
}

TEST_F(NativeGlut, AtScaleOneTheWindowIsAskedForAsTheProgramAsks) {
    reported = {233, 207};
    run(SECTOR_PROFILE, 1.0, showWindow);
    const std::vector<GlCall> system = named(glfake::calls(), "system.createWindow");
    ASSERT_EQ(system.size(), 1u);
    EXPECT_EQ(system[0], glCall("system.createWindow", {233, 207, 233, 207, 0, 0, GLUT_DOUBLE}, "Pimbosk"));
    EXPECT_TRUE(named(glfake::calls(), "glGenFramebuffers").empty());
}

// One program at one scale, with the device size expected for it. Halves round up: 233 x 207 at
// 1.5 is 349.5 x 310.5, so the window is 350 x 311.
struct ScaleCase {
    const ProgramProfile* profile;
    double scale;
    PixelSize device;
};

TEST_F(NativeGlut, AboveScaleOneTheWindowCoversTheDevicePixelsAndTheProgramSeesWindowPixels) {
    const ScaleCase cases[] = {
        {&SECTOR_PROFILE, 2.0, {466, 414}}, {&FLOOR_SECTOR_PROFILE, 2.0, {1200, 414}},
        {&SECTOR_PROFILE, 1.5, {350, 311}}, {&FLOOR_SECTOR_PROFILE, 1.5, {900, 311}},
        {&SECTOR_PROFILE, 3.0, {699, 621}},
    };
    for (const ScaleCase& c : cases) {
        SetUp();
        SCOPED_TRACE(std::string(c.profile->title) + " at " + std::to_string(c.scale));
        const double width = c.profile->windowWidth;
        const double height = c.profile->windowHeight;
        reported = c.device;
        run(*c.profile, c.scale, showWindow);
        const std::vector<GlCall>& calls = glfake::calls();
        EXPECT_EQ(named(calls, "system.createWindow").at(0),
                  glCall("system.createWindow",
                         {width, height, double(c.device.width), double(c.device.height), 0, 0, GLUT_DOUBLE},
                         c.profile->title));
        // The reshape and the projection in window pixels, as at scale 1.
        EXPECT_EQ(named(calls, "glViewport"), (std::vector<GlCall>{glCall("glViewport", {0, 0, width, height})}));
        // The last call is the reshape's; the first was sent at start-up, before any size was
        // known.
        EXPECT_EQ(named(calls, "gluPerspective").back().args.at(1), width / height);
        // The frame is drawn into the framebuffer and copied onto the window
        // just before the swap, every window pixel onto its block.
        const std::size_t blit = indexOf(calls, "glBlitFramebuffer");
        // Stops here when there is no blit, because the index would then lie past the end of
        // `calls`.
        ASSERT_LT(blit, calls.size()) << "no frame was enlarged";
        EXPECT_EQ(calls[blit].args, (std::vector<double>{0, 0, width, height, 0, 0, double(c.device.width),
                                                         double(c.device.height), GL_COLOR_BUFFER_BIT, GL_NEAREST}));
        EXPECT_LT(indexOf(calls, "glClear"), blit);
        // Exactly one call may stand between the blit and the swap.
        EXPECT_EQ(indexOf(calls, "system.swapBuffers"), blit + 2) << "the swap comes after the blit and a rebind";
        // Also holds when `glGetError` is never called; it fails if the first such call comes
        // before the blit.
        EXPECT_GT(indexOf(calls, "glGetError"), blit);
        EXPECT_NE(glfake::drawFramebuffer(), 0u) << "the next frame would go straight to the window";
    }
}

// Under Wayland the scale is known once the window is on an output, and
// changes as it moves between outputs.
void scaleUpThenDown() {
    nativeWindowSized({233, 207});
    nativeDisplay();
    glfake::recordCall("test.scale2");
    nativeScaleChanged(2.0);
    nativeWindowSized({466, 414});
    nativeDisplay();
    glfake::recordCall("test.scale1");
    nativeScaleChanged(1.0);
    nativeWindowSized({233, 207});
    nativeDisplay();
}

TEST_F(NativeGlut, TheScaleCanChangeWhileTheWindowIsOpen) {
    run(SECTOR_PROFILE, 1.0, scaleUpThenDown);
    const std::vector<GlCall>& calls = glfake::calls();
    const std::size_t up = indexOf(calls, "test.scale2");
    const std::size_t down = indexOf(calls, "test.scale1");
    ASSERT_LT(down, calls.size());
    const auto between = [&](std::size_t from, std::size_t to) {
        return std::vector<GlCall>(calls.begin() + static_cast<std::ptrdiff_t>(from),
                                   calls.begin() + static_cast<std::ptrdiff_t>(to));
    };
    EXPECT_TRUE(named(between(0, up), "glGenFramebuffers").empty());
    EXPECT_TRUE(named(between(0, up), "glBlitFramebuffer").empty());
    const std::vector<GlCall> atTwo = between(up, down);
    // The device size has doubled to 466 x 414, yet the program is still given 233 x 207.
    EXPECT_EQ(named(atTwo, "glViewport"), (std::vector<GlCall>{glCall("glViewport", {0, 0, 233, 207})}));
    EXPECT_EQ(named(atTwo, "glBlitFramebuffer").size(), 1u);
    const std::vector<GlCall> atOne = between(down, calls.size());
    EXPECT_EQ(named(atOne, "glDeleteFramebuffers").size(), 1u);
    EXPECT_TRUE(named(atOne, "glBlitFramebuffer").empty());
    EXPECT_EQ(glfake::liveFramebufferObjects(), 0);
    EXPECT_EQ(glfake::drawFramebuffer(), 0u);
}

TEST_F(NativeGlut, WithoutFramebufferObjectsTheProgramDrawsTheDevicePixelsItselfAndSaysSo) {
    glfake::setFramebufferObjects(false);
    reported = {466, 414};
    ::testing::internal::CaptureStderr();
    run(SECTOR_PROFILE, 2.0, showWindow);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_THAT(said, HasSubstr("no framebuffer objects"));
    // With nothing to enlarge the frame, the program is given the full device size as its
    // viewport.
    EXPECT_EQ(named(glfake::calls(), "glViewport"), (std::vector<GlCall>{glCall("glViewport", {0, 0, 466, 414})}));
    EXPECT_TRUE(named(glfake::calls(), "glBlitFramebuffer").empty());
}

TEST_F(NativeGlut, OneWindowOnly) {
    run(SECTOR_PROFILE, 2.0, nullptr);
    EXPECT_EQ(frontCreateWindow("another"), 0);
    EXPECT_EQ(named(glfake::calls(), "system.createWindow").size(), 1u);
    // No events ran, so no size was reported: the one framebuffer was made without waiting for a
    // first frame.
    EXPECT_EQ(named(glfake::calls(), "glGenFramebuffers").size(), 1u);
}

TEST_F(NativeGlut, DestroyingTheWindowDeletesTheFramebufferWhileItsContextIsThere) {
    run(SECTOR_PROFILE, 2.0, nullptr);
    frontDestroyWindow(mainWindow);
    const std::vector<GlCall>& calls = glfake::calls();
    // Deleting a framebuffer needs the current GL context, which goes away with the window.
    EXPECT_LT(indexOf(calls, "glDeleteFramebuffers"), indexOf(calls, "system.destroyWindow"));
    // The 3 is `SYSTEM_WINDOW_ID`, the id that `createWindow` gave out.
    EXPECT_EQ(named(calls, "system.destroyWindow"), (std::vector<GlCall>{glCall("system.destroyWindow", {3})}));
    EXPECT_EQ(glfake::liveFramebufferObjects(), 0);
    // Another id than the window's is not GLUT's to destroy.
    frontDestroyWindow(99);
    EXPECT_EQ(named(glfake::calls(), "system.destroyWindow").size(), 1u);
}

// A pointer place in device pixels and the window pixel it falls in, rounded down: 101 at scale 2
// is 50.5, so 50. At 1.5 the last device pixel, 349, gives 232, the last of 233 columns.
struct KeyCase {
    double scale;
    int deviceX, deviceY;
    int x, y;
};
// Not reset between cases, but each case expects different values, so a key that never arrived
// would show up as a mismatch.
int keyX = -1;
int keyY = -1;
void keyboard(unsigned char, int x, int y) {
    keyX = x;
    keyY = y;
}

TEST_F(NativeGlut, AKeysPointerPlaceIsInWindowPixels) {
    const KeyCase cases[] = {{1.0, 101, 51, 101, 51}, {2.0, 101, 51, 50, 25}, {1.5, 349, 310, 232, 206}};
    for (const KeyCase& c : cases) {
        SetUp();
        run(SECTOR_PROFILE, c.scale, nullptr);
        // Registered after `run`, so that it replaces the callback the shell set during start-up.
        frontKeyboardFunc(keyboard);
        nativeKey('x', c.deviceX, c.deviceY);
        EXPECT_EQ(keyX, c.x) << "at " << c.scale;
        EXPECT_EQ(keyY, c.y) << "at " << c.scale;
    }
}

}  // namespace
