// A fixture that runs one program on a private Xvfb, and the checks of the
// panel picture that every end-to-end test of either program uses.
#pragma once

#include "scene_view.h"
#include "x_session.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// What the figure shows at one angle: both vectors' end points and the
// number of filled points, as the panel's rules give them.
struct PanelCase {
    int angle;
    double end1x, end1y;  // theta1 = angle + 30
    double end2x, end2y;  // theta2 = angle - 30
    int points;
    // A vector lying on the fill's first line (theta2 = 0 at 30 degrees) is
    // drawn over by yellow points and shows no white beyond the origin.
    bool end2Visible;
};

constexpr PanelCase AT_0 = {0, 50, 28, 50, -28, 1366, true};
constexpr PanelCase AT_30 = {30, 28, 50, 50, 0, 1739, false};

// Cells whose intensity rounds to 0 in 8 bits are drawn black: only the
// pattern's minima, v ~ 1e-13 at rows 18 + 24k and columns 12 + 24k, are that
// dark (their neighbours reach 2/255). The panel holds at most 4 x 4 of them.
constexpr int BLACK_CELLS_AT_MOST = 16;

// Where the programs run: natively on Xvfb or under Xwayland (Weston with a
// seat, its keys typed into its window), their Windows build under Wine, or their arm64 build
// under qemu-aarch64 with the arm64 Mesa. Each platform is a row of the same
// end-to-end table; the cases do not fork.
struct Platform {
    const char* name;
    // The folder of this platform's build of the programs (NAME + suffix in
    // it), empty for the native build and when this build tests no such
    // programs.
    const char* programs;
    const char* suffix;
    // What runs a program of that folder ("wine", "qemu-aarch64").
    const char* launcher;
    // How long a start may take at most: Wine starts its own services with
    // the first program of a prefix, and emulation is slower.
    int startTimeoutMs;
    // What ends a printed line: Windows' C runtime writes text with CR LF.
    const char* lineEnd;
    // Xvfb, where the programs place their windows themselves, or Xwayland
    // under Weston, whose shell places every window.
    DisplayServer server;
    // Whether the programs run under a window manager (openbox on Xvfb):
    // Wine 10 takes a new size from outside only from a window manager.
    bool windowManager;
};
extern const Platform LINUX;
extern const Platform WAYLAND;
extern const Platform WINE;
extern const Platform ARM64;

// Where the drawable area lies when the program places its window at (0, 0),
// and why there: natively the window is the drawable; on Windows freeglut
// puts the frame's outer corner there, and the client area lies a frame's
// border to the right and a border and a caption below, in the metrics
// Wine keeps in the prefix's registry (a 19-pixel caption in Wine 8, 26 in
// Wine 10).
struct ClientOrigin {
    int x;
    int y;
    std::string why;
};
ClientOrigin clientOrigin(const Platform& platform);

// One program on one platform: the parameter of the end-to-end cases.
struct ProgramRow {
    const SceneProfile* scene;
    const Platform* platform;
};
// The rows of the scenes on the platform; none on Wine or arm64 when this
// build tests no such programs.
std::vector<ProgramRow> rowsOn(const Platform& platform, std::initializer_list<const SceneProfile*> scenes);
// Test parameters print and name their instances by the window title.
void PrintTo(const ProgramRow& row, std::ostream* out);
std::string titleOf(const ::testing::TestParamInfo<ProgramRow>& param);

// Instantiates a suite of ProgramRow cases once a platform: Linux/SUITE...
// and Wayland/SUITE... (label e2e), Wine/SUITE... (label windows) and
// Arm64/SUITE... (label arm64).
#define INSTANTIATE_ON_EVERY_PLATFORM(suite, ...)                                                           \
    INSTANTIATE_TEST_SUITE_P(Linux, suite, ::testing::ValuesIn(rowsOn(LINUX, {__VA_ARGS__})), titleOf);     \
    INSTANTIATE_TEST_SUITE_P(Wayland, suite, ::testing::ValuesIn(rowsOn(WAYLAND, {__VA_ARGS__})), titleOf); \
    INSTANTIATE_TEST_SUITE_P(Wine, suite, ::testing::ValuesIn(rowsOn(WINE, {__VA_ARGS__})), titleOf);       \
    INSTANTIATE_TEST_SUITE_P(Arm64, suite, ::testing::ValuesIn(rowsOn(ARM64, {__VA_ARGS__})), titleOf)

// Starts a window (start) until the compositor activates it (activated), at
// most startsAtMost times, starting the session and the program again
// before each further start (startAgain, told which start comes next). The
// number of starts it took; 0 if none was activated, or a step failed.
int startUntilActivated(int startsAtMost, const std::function<bool()>& start, const std::function<bool()>& activated,
                        const std::function<bool(int)>& startAgain);

class ProgramTest : public ::testing::Test {
protected:
    explicit ProgramTest(const SceneProfile& profile, const Platform& platform = LINUX)
        : profile_(profile), platform_(platform) {}

    void SetUp() override;
    void TearDown() override;

    // Starts the platform's display server, and openbox on it if asked.
    void startDisplay(bool windowManager);

    // Starts the program (behind a launcher such as valgrind, if given) and
    // waits for its window, its two hint lines, its first frame and, under
    // Weston, the window's activation: a window Weston loses is started
    // again in a new session, saying so, a bounded number of times.
    void launch(const std::vector<std::string>& launcher = {}, int windowTimeoutMs = 30000);
    // One start of the program, up to its first frame.
    void startProgram(const std::vector<std::string>& launcher, int windowTimeoutMs);

    // Whether the window shows anything but black within the time.
    bool waitForFirstFrame(int timeoutMs);
    // The picture once it has stopped changing for quietMs.
    Image picture(int quietMs = 400, int timeoutMs = 8000);
    // Presses the keys and returns the picture once it has settled.
    Image press(const std::vector<std::string>& keys);
    // Resizes the window and returns the settled picture.
    Image resize(int width, int height);
    // Esc ends the program with status 0.
    void expectEscapeExitsWithZero();
    PanelView view(const Image& image) const { return panelView(profile_, image.width, image.height); }

    // The grey axes and square, the white vectors and the yellow sector of
    // the case. At full scale (a unit at least a pixel, so no two points
    // share one) the yellow pixels are counted against the points and each
    // visible vector must show white; smaller panels are checked for place only.
    void expectPanel(const Image& image, const PanelCase& c, bool fullScale = true);

    const SceneProfile& profile_;
    const Platform& platform_;
    XSession session_;
    Child windowManager_;
    bool withWindowManager_ = false;
    Child program_;
    WindowId window_ = 0;
    // Wine's server for the programs' prefix, started by the first launch.
    Child wineServer_;
    std::string winePrefix_ = WINE_PREFIX;
    // Set for the program beside the display's own ("NAME=value").
    std::vector<std::string> environment_;
};

// A test run once for each program row: instantiate with
// INSTANTIATE_ON_EVERY_PLATFORM, or with rowsOn and titleOf.
class EachProgram : public ProgramTest, public ::testing::WithParamInterface<ProgramRow> {
protected:
    EachProgram() : ProgramTest(*GetParam().scene, *GetParam().platform) {}
};

std::vector<std::string> repeat(const std::string& key, int times);

extern const SceneProfile SECTOR_SCENE;
extern const SceneProfile FLOOR_SECTOR_SCENE;
