// The programs as native Wayland windows, in compositors that run no X
// server for their clients, so that there is no X11 to fall back to: Weston
// at scale 1 and 2, and Sway at a fractional scale where it offers one, each
// nested in a private Xvfb that is its seat. Each picture is the
// window of a plain Xvfb in the same run, enlarged by nearest neighbour.
// Beside them, the choice of window system where Wayland is not there.
#include "program_fixture.h"
#include "wayland_session.h"

#include <gmock/gmock.h>
#include <sys/wait.h>

#include <cmath>

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

constexpr int START_TIMEOUT_MS = 30000;
constexpr int EXIT_TIMEOUT_MS = 10000;
// libdecor's own title bar (its cairo plugin): 24 pixels over the surface,
// its buttons 32 wide at the right end, the close button last.
constexpr int TITLE_BAR_HEIGHT = 24;
constexpr int BUTTON_WIDTH = 32;
// A held key's repeat: the seat's rate and delay, and how long it is held.
constexpr int REPEAT_RATE = 40;
constexpr int REPEAT_DELAY_MS = 200;
constexpr int HOLD_MS = 500;
constexpr const char* FRACTIONAL_SCALE = "wp_fractional_scale_manager_v1";
// Yellow pixels enough to show a sector, at the smallest window compared.
constexpr int SOME_YELLOW = 100;

struct WaylandRow {
    const SceneProfile* scene;
    Compositor compositor;
    double scale;
};

void PrintTo(const WaylandRow& row, std::ostream* out) {
    *out << row.scene->title << " in " << (row.compositor == Compositor::WESTON ? "Weston" : "Sway") << " at scale "
         << row.scale;
}

std::string nameOf(const ::testing::TestParamInfo<WaylandRow>& param) { return param.param.scene->title; }

std::vector<WaylandRow> rows(Compositor compositor, double scale) {
    return {{&SECTOR_SCENE, compositor, scale}, {&FLOOR_SECTOR_SCENE, compositor, scale}};
}

int ended(Child& program, int timeoutMs) {
    int status = -1;
    if (!waitForExit(program, timeoutMs, &status)) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

class NativeWayland : public ::testing::TestWithParam<WaylandRow> {
protected:
    NativeWayland() : profile_(*GetParam().scene) {}

    void SetUp() override {
        CompositorSettings settings;
        settings.scale = GetParam().scale;
        ASSERT_NO_FATAL_FAILURE(startCompositor(settings));
        if (GetParam().compositor == Compositor::SWAY && !offers(session_, FRACTIONAL_SCALE)) {
            GTEST_SKIP() << "this Sway offers no " << FRACTIONAL_SCALE << " (Sway 1.9 and later do)";
        }
        ASSERT_NO_FATAL_FAILURE(launch());
    }
    void TearDown() override {
        stop(program_);
        stop(plain_);
        stopXSession(plainSession_);
        stopWaylandSession(session_);
    }

    void startCompositor(const CompositorSettings& settings) {
        std::string error;
        ASSERT_TRUE(startWaylandSession(session_, GetParam().compositor, settings, &error)) << error;
    }

    // The program, up to its first frame on the compositor's output.
    void launch(const std::vector<std::string>& environment = {}) {
        std::vector<std::string> all = waylandEnvironment(session_);
        all.insert(all.end(), environment.begin(), environment.end());
        program_ = spawn({profile_.program}, all, Capture::STDOUT_AND_STDERR);
        if (!waitForToplevel(session_, profile_.title, START_TIMEOUT_MS, &toplevel_)) {
            readOutput(program_, 1 << 20, 100);
            FAIL() << "no window titled \"" << profile_.title << "\" in " << describe(session_)
                   << "; it said: " << program_.output << "\n"
                   << compositorLog(session_);
        }
        readOutput(program_, 2, START_TIMEOUT_MS);
        const auto start = std::chrono::steady_clock::now();
        while (countColour(picture(), {"the window", 0, 0, 1 << 16, 1 << 16}, GREY) == 0) {
            ASSERT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(START_TIMEOUT_MS))
                << "the window showed no frame";
        }
        // Weston draws no decorations: the window draws its own beside its
        // surface, which libdecor may map a frame or two after it.
        while (session_.kind == Compositor::WESTON && toplevel_.subsurfaces == 0) {
            ASSERT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(START_TIMEOUT_MS))
                << "the window showed no decorations";
            ASSERT_TRUE(waitForToplevel(session_, profile_.title, START_TIMEOUT_MS, &toplevel_));
        }
    }

    Image picture() { return settledSurfacePicture(session_, profile_.title); }

    // The plain Xvfb's window of the same program, for the pictures.
    void startPlain() {
        std::string error;
        ASSERT_TRUE(startXSession(plainSession_, &error)) << error;
        plain_ = spawn({profile_.program}, {"DISPLAY=" + plainSession_.display});
        plainWindow_ = findWindow(plainSession_, profile_.title, START_TIMEOUT_MS);
        ASSERT_NE(plainWindow_, 0u) << "the program's window on a plain Xvfb did not appear";
    }

    // The window's picture is the plain window's, in blocks at the scale: the
    // renderers (Mesa's GLX on Xvfb, its EGL here) are a step of rounding apart.
    void expectPlainPicture(const std::string& what) {
        const Image shown = picture();
        const Image plain = settledScreenshot(plainSession_, plainWindow_);
        // A sector is there to compare: a black pair would prove little.
        EXPECT_GT(countYellow(plain), SOME_YELLOW) << what;
        const int width = static_cast<int>(std::floor(plain.width * session_.settings.scale + 0.5));
        const int height = static_cast<int>(std::floor(plain.height * session_.settings.scale + 0.5));
        EXPECT_EQ(shown.width, width) << what;
        EXPECT_EQ(shown.height, height) << what;
        expectEnlargedPicture(shown, plain, what + " in " + describe(session_), CHANNEL_TOLERANCE);
    }

    // The buttons of the decorations drawn by the program (Weston draws none).
    bool clickTitleBarButton(int fromRight) {
        return click(session_, toplevel_.x + toplevel_.width - BUTTON_WIDTH * fromRight + BUTTON_WIDTH / 2,
                     toplevel_.y - TITLE_BAR_HEIGHT / 2);
    }

    const SceneProfile& profile_;
    WaylandSession session_;
    Child program_;
    Toplevel toplevel_;
    XSession plainSession_;
    Child plain_;
    WindowId plainWindow_ = 0;
};

using AnyScale = NativeWayland;

TEST_P(AnyScale, ShowsThePlainWindowAtStartAndAfterSixX) {
    ASSERT_NO_FATAL_FAILURE(startPlain());
    expectPlainPicture("at start");
    ASSERT_TRUE(typeKeys(session_, repeat("x", 6))) << describe(session_);
    ASSERT_TRUE(pressKeys(plainSession_, plainWindow_, repeat("x", 6)));
    expectPlainPicture("after six x (30 degrees)");
}

TEST_P(AnyScale, IsATopLevelOfItsSizeWithItsTitleAndAppIdAndDecorations) {
    EXPECT_EQ(toplevel_.appId, std::string("org.example.sector_demos.") +
                                   (&profile_ == &SECTOR_SCENE ? "sector_demo" : "floor_sector_demo"));
    EXPECT_EQ(toplevel_.width, profile_.width) << "in logical pixels, at any scale";
    EXPECT_EQ(toplevel_.height, profile_.height);
    // Weston draws none: the window's own, beside its surface (launch()
    // waits for them), not over it.
    if (session_.kind == Compositor::WESTON) {
        EXPECT_GT(toplevel_.subsurfaces, 0) << "no decorations";
    }
}

// Keys from the seat's keymap as X11's XLookupString gives them: function,
// cursor and editing keys give no character, Ctrl gives control characters
// (Ctrl+x is 24, not x), Shift a capital; so none of these turns the figure.
TEST_P(AnyScale, SpecialAndModifiedKeysChangeNothing) {
    const Image start = picture();
    const std::vector<std::string> keys = {"F1",     "F5",      "Up",      "Left",      "Home",      "Prior",
                                           "Insert", "Delete",  "Tab",     "ctrl+x",    "ctrl+z",    "ctrl+a",
                                           "alt+a",  "shift+a", "Shift_L", "Control_R", "Caps_Lock", "Caps_Lock"};
    ASSERT_TRUE(typeKeys(session_, keys)) << describe(session_);
    EXPECT_TRUE(picture() == start) << "a special or modified key turned the figure";
    ASSERT_TRUE(isRunning(program_));
    // Shift+x is X, which turns as x does, and z brings it back.
    ASSERT_TRUE(typeKeys(session_, {"shift+x"}));
    const Image turned = picture();
    EXPECT_FALSE(turned == start) << "Shift+x (X) did not turn the figure";
    ASSERT_TRUE(typeKeys(session_, {"z"}));
    EXPECT_TRUE(picture() == start) << "z did not turn X back";
}

TEST_P(AnyScale, EscapeEndsWithStatusZero) {
    ASSERT_TRUE(typeKeys(session_, {"Escape"}));
    EXPECT_EQ(ended(program_, EXIT_TIMEOUT_MS), 0) << program_.output;
}

TEST_P(AnyScale, TheCompositorsCloseEndsWithStatusZero) {
    if (session_.kind == Compositor::WESTON) {
        ASSERT_TRUE(clickTitleBarButton(1)) << "the close button";
    } else {
        ASSERT_TRUE(command(session_, profile_.title, "kill"));
    }
    EXPECT_EQ(ended(program_, EXIT_TIMEOUT_MS), 0) << program_.output;
}

TEST_P(AnyScale, AResizeByTheCompositorReachesTheReshape) {
    ASSERT_NO_FATAL_FAILURE(startPlain());
    if (session_.kind == Compositor::WESTON) {
        ASSERT_TRUE(clickTitleBarButton(2)) << "the maximize button";
    } else {
        ASSERT_TRUE(command(session_, profile_.title, "resize set 400 300"));
    }
    const auto start = std::chrono::steady_clock::now();
    Toplevel resized = toplevel_;
    while (resized.width == toplevel_.width && resized.height == toplevel_.height) {
        ASSERT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(START_TIMEOUT_MS))
            << "the compositor did not resize the window";
        ASSERT_TRUE(waitForToplevel(session_, profile_.title, START_TIMEOUT_MS, &resized));
    }
    ASSERT_TRUE(xdotool(plainSession_, {"windowsize", "--sync", std::to_string(plainWindow_),
                                        std::to_string(resized.width), std::to_string(resized.height)}));
    expectPlainPicture("resized to " + std::to_string(resized.width) + " x " + std::to_string(resized.height));
}

TEST_P(AnyScale, TheCompositorGoingAwayEndsTheProgramWithStatusOne) {
    stop(session_.compositor);
    EXPECT_EQ(ended(program_, EXIT_TIMEOUT_MS), 1);
    readOutput(program_, 1 << 20, 100);
    EXPECT_THAT(program_.output, HasSubstr("the connection to the Wayland compositor was lost"));
}

INSTANTIATE_TEST_SUITE_P(Weston, AnyScale, ::testing::ValuesIn(rows(Compositor::WESTON, 1.0)), nameOf);
INSTANTIATE_TEST_SUITE_P(Weston2, AnyScale, ::testing::ValuesIn(rows(Compositor::WESTON, 2.0)), nameOf);
INSTANTIATE_TEST_SUITE_P(SwayFractional, AnyScale, ::testing::ValuesIn(rows(Compositor::SWAY, 1.5)), nameOf);

using InWeston = NativeWayland;

// The turns a held x made: as many z's as bring the start picture back.
int turnsBack(NativeWayland& test, WaylandSession& session, const Image& start) {
    for (int turns = 0; turns < 72; ++turns) {
        if (test.HasFailure()) return -1;
        if (settledSurfacePicture(session, test.GetParam().scene->title, 150) == start) return turns;
        if (!typeKeys(session, {"z"})) return -1;
    }
    return -1;
}

TEST_P(InWeston, AHeldKeyRepeatsAtTheSeatsRateAndNotWithoutOne) {
    // The seat of SetUp repeats no key: a held x turns once.
    const Image start = picture();
    ASSERT_TRUE(holdKey(session_, "x", HOLD_MS));
    EXPECT_EQ(turnsBack(*this, session_, start), 1) << "held " << HOLD_MS << " ms with no repeat";

    stop(program_);
    stopWaylandSession(session_);
    CompositorSettings repeating;
    repeating.repeatRate = REPEAT_RATE;
    repeating.repeatDelayMs = REPEAT_DELAY_MS;
    ASSERT_NO_FATAL_FAILURE(startCompositor(repeating));
    ASSERT_NO_FATAL_FAILURE(launch());
    const Image before = picture();
    ASSERT_TRUE(holdKey(session_, "x", HOLD_MS));
    // The press, then one a 25 ms from 200 ms on: 14 turns, give or take
    // what a busy machine adds to the hold or takes from it.
    const int expected = 1 + (HOLD_MS - REPEAT_DELAY_MS) * REPEAT_RATE / 1000 + 1;
    const int turns = turnsBack(*this, session_, before);
    EXPECT_GE(turns, expected - 5) << "held " << HOLD_MS << " ms at " << REPEAT_RATE << " a second after "
                                   << REPEAT_DELAY_MS << " ms";
    EXPECT_LE(turns, expected + 5);
}

// The GL error of a frame, as a context reports it: the program's own path,
// its two lines and status 1, from a window of its own.
TEST_P(InWeston, AGlErrorPrintsItsTwoLinesAndEndsWithStatusOne) {
    stop(program_);
    std::vector<std::string> environment = waylandEnvironment(session_);
    environment.push_back("LD_PRELOAD=" GL_ERROR_PRELOAD_PATH);
    program_ = spawn({profile_.program}, environment, Capture::STDOUT);
    EXPECT_EQ(ended(program_, START_TIMEOUT_MS), 1);
    readOutput(program_, 4, 1000);
    EXPECT_THAT(program_.output, ::testing::EndsWith("Error while using OpenGL.\nAborting...\n"));
}

INSTANTIATE_TEST_SUITE_P(Weston, InWeston, ::testing::ValuesIn(rows(Compositor::WESTON, 1.0)), nameOf);

// ---- Where there is no native Wayland window ----

struct Start {
    std::string said;
    int status;
};

// Starts the program with the environment; the X window it opens on the
// plain Xvfb, if it does, and what it said and how it ended.
class NoNativeWindow : public ::testing::Test {
protected:
    void TearDown() override {
        stop(program_);
        stopXSession(plain_);
        stopWaylandSession(session_);
    }
    void startWeston(const char* shell) {
        CompositorSettings settings;
        settings.shell = shell;
        std::string error;
        ASSERT_TRUE(startWaylandSession(session_, Compositor::WESTON, settings, &error)) << error;
        ASSERT_TRUE(startXSession(plain_, &error)) << error;
    }
    // The X window the program opened on the plain Xvfb, after what it said.
    WindowId startOnX11(const std::vector<std::string>& extra) {
        std::vector<std::string> environment = waylandEnvironment(session_);
        environment.push_back("DISPLAY=" + plain_.display);
        environment.insert(environment.end(), extra.begin(), extra.end());
        program_ = spawn({SECTOR_SCENE.program}, environment, Capture::STDOUT_AND_STDERR);
        const WindowId window = findWindow(plain_, SECTOR_SCENE.title, START_TIMEOUT_MS);
        readOutput(program_, 3, START_TIMEOUT_MS);
        return window;
    }
    WaylandSession session_;
    XSession plain_;
    Child program_;
};

TEST_F(NoNativeWindow, ACompositorWithoutXdgShellLeavesTheWindowToX11SayingSo) {
    ASSERT_NO_FATAL_FAILURE(startWeston("fullscreen-shell.so"));
    EXPECT_NE(startOnX11({}), 0u) << program_.output;
    EXPECT_THAT(program_.output, HasSubstr("GLUT: the Wayland compositor offers no xdg-shell"));
    EXPECT_TRUE(toplevels(session_, SECTOR_SCENE.title).empty());
}

TEST_F(NoNativeWindow, NoEglForTheCompositorLeavesTheWindowToX11SayingSo) {
    ASSERT_NO_FATAL_FAILURE(startWeston("desktop-shell.so"));
    // No EGL vendor: GLVND's EGL finds no driver, while GLX still has Mesa's.
    EXPECT_NE(startOnX11({"__EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent.json"}), 0u) << program_.output;
    EXPECT_THAT(program_.output, HasSubstr("GLUT: EGL gives no OpenGL for the Wayland compositor"));
    EXPECT_TRUE(toplevels(session_, SECTOR_SCENE.title).empty());
}

TEST_F(NoNativeWindow, X11ForcedOpensAnX11WindowWhereWaylandIsThere) {
    ASSERT_NO_FATAL_FAILURE(startWeston("desktop-shell.so"));
    EXPECT_NE(startOnX11({"SECTOR_DEMOS_PLATFORM=x11"}), 0u) << program_.output;
    EXPECT_THAT(program_.output, Not(HasSubstr("GLUT:")));
    EXPECT_TRUE(toplevels(session_, SECTOR_SCENE.title).empty());
}

struct FailedStart {
    const char* what;
    const char* shell;  // null: no compositor at all
    std::vector<std::string> environment;
    const char* said;
};

TEST_F(NoNativeWindow, WithNothingToOpenAWindowOnTheProgramSaysWhyAndEndsWithStatusOne) {
    const FailedStart cases[] = {
        {"no compositor and no X display", nullptr, {}, "GLUT: no Wayland compositor answers"},
        {"Wayland forced, and no xdg-shell",
         "fullscreen-shell.so",
         {"SECTOR_DEMOS_PLATFORM=wayland"},
         "GLUT: the Wayland compositor offers no xdg-shell (it offers no xdg_wm_base), and "
         "SECTOR_DEMOS_PLATFORM=wayland allows no X11 window"},
        {"Wayland forced, and no EGL",
         "desktop-shell.so",
         {"SECTOR_DEMOS_PLATFORM=wayland", "__EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent.json"},
         "GLUT: EGL gives no OpenGL for the Wayland compositor"},
    };
    for (const FailedStart& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> environment = {"DISPLAY"};
        if (c.shell) {
            CompositorSettings settings;
            settings.shell = c.shell;
            std::string error;
            ASSERT_TRUE(startWaylandSession(session_, Compositor::WESTON, settings, &error)) << error;
            environment = waylandEnvironment(session_);
        } else {
            environment.insert(environment.end(), {"WAYLAND_DISPLAY=nowhere", "XDG_RUNTIME_DIR=/tmp"});
        }
        environment.insert(environment.end(), c.environment.begin(), c.environment.end());
        program_ = spawn({SECTOR_SCENE.program}, environment, Capture::STDOUT_AND_STDERR);
        EXPECT_EQ(ended(program_, START_TIMEOUT_MS), 1);
        readOutput(program_, 1 << 20, 100);
        EXPECT_THAT(program_.output, HasSubstr(c.said));
        EXPECT_THAT(program_.output, Not(HasSubstr("Press the keys"))) << "it started";
        stop(program_);
        stopWaylandSession(session_);
    }
}

}  // namespace
