// A fixture that runs one program on a private Xvfb, and the checks of the
// panel picture that every end-to-end test of either program uses.
#pragma once

#include "scene_view.h"
#include "x_session.h"

#include <gtest/gtest.h>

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

class ProgramTest : public ::testing::Test {
protected:
    explicit ProgramTest(const SceneProfile& profile) : profile_(profile) {}

    void SetUp() override;
    void TearDown() override;

    // Starts the program (behind a launcher such as valgrind, if given) and
    // waits for its window and its two hint lines.
    void launch(const std::vector<std::string>& launcher = {}, int windowTimeoutMs = 10000);

    // The picture once it has stopped changing for quietMs.
    Image picture(int quietMs = 400, int timeoutMs = 8000);
    // Presses the keys and returns the picture once it has settled.
    Image press(const std::vector<std::string>& keys);
    // Resizes the window and returns the settled picture.
    Image resize(int width, int height);
    // Esc ends the program within two seconds with status 0.
    void expectEscapeExitsWithZero();
    PanelView view(const Image& image) const { return panelView(profile_, image.width, image.height); }

    // The grey axes and square, the white vectors and the yellow sector of
    // the case. At full scale (a unit at least a pixel, so no two points
    // share one) the yellow pixels are counted against the points and each
    // visible vector must show white; smaller panels are checked for place only.
    void expectPanel(const Image& image, const PanelCase& c, bool fullScale = true);

    const SceneProfile& profile_;
    XSession session_;
    Child program_;
    WindowId window_ = 0;
};

// A test run once for each program: instantiate with both scenes and titleOf.
class EachProgram : public ProgramTest, public ::testing::WithParamInterface<const SceneProfile*> {
protected:
    EachProgram() : ProgramTest(*GetParam()) {}
};

std::vector<std::string> repeat(const std::string& key, int times);

// Test parameters print as their window title rather than an address.
void PrintTo(const SceneProfile* profile, std::ostream* out);
// Names a test instance after its program's window title.
std::string titleOf(const ::testing::TestParamInfo<const SceneProfile*>& param);

extern const SceneProfile SECTOR_SCENE;
extern const SceneProfile FLOOR_SECTOR_SCENE;
