// sector_demo in a real window: start-up, the picture, keys, resizing and Esc.
#include "program_fixture.h"

namespace {

// Judges the sector program by its window alone: a case takes a settled picture, sends keys or a
// new size, and checks the next settled picture. Pictures are measured against a PanelCase or
// compared with an earlier one from the same run. One press turns by 5 degrees, and the angle
// carries over from step to step.
class SectorDemo : public EachProgram {};

TEST_P(SectorDemo, FirstPictureShowsThePanelWithTheSectorToTheRight) {
    const Image image = picture();
    expectPanel(image, AT_0);
    // Below the square too the background is black.
    const PanelView v = view(image);
    expectAll(image, panelRegion(v, "background below left", -90, 60, -60, 90), BLACK);
    expectAll(image, panelRegion(v, "background below right", 60, 60, 90, 90), BLACK);
    expectAll(image, panelRegion(v, "inside the square, upper left", -45, -45, -5, -5), BLACK);
    expectAll(image, panelRegion(v, "inside the square, lower left", -45, 5, -5, 45), BLACK);
}

TEST_P(SectorDemo, XTurnsClockwiseAndZTurnsBack) {
    const Image start = picture();
    const Image turned = press(repeat("x", 6));
    expectPanel(turned, AT_30);
    expectSamePicture(press(repeat("z", 6)), start, "six z after six x must restore the first picture");
}

TEST_P(SectorDemo, CapitalKeysActLikeSmallOnes) {
    const Image start = picture();
    const Image turnedSmall = press(repeat("x", 6));
    // Each comparison leaves the angle the next one starts from: 30 to 0, 0 to 30, then 30 to 0.
    expectSamePicture(press(repeat("Z", 6)), start, "Z must turn back like z");
    expectSamePicture(press(repeat("X", 6)), turnedSmall, "X must turn like x");
    expectSamePicture(press({"z", "Z", "z", "Z", "z", "Z"}), start, "z and Z mixed turn back");
}

TEST_P(SectorDemo, ZFromTheStartWrapsToThreeHundredFiftyFive) {
    const Image start = picture();
    const Image wrapped = press({"z"});
    // theta1 = 385, that is 25 degrees, ends at 50 * tan 25 = 23.3, kept as 23; theta2 = 325 ends
    // at -35.
    expectPanel(wrapped, {355, 50, 23, 50, -35, 1380, true});
    expectSamePicture(press(repeat("x", 72)), wrapped, "72 presses of x must make a full turn");
    expectSamePicture(press({"x"}), start, "one more x after 355 degrees");
}

TEST_P(SectorDemo, OtherKeysChangeNothing) {
    const Image start = picture();
    // The x after the other keys proves they were handled before it.
    const Image oneTurn = press({"a", "q", "1", "space", "Return", "x"});
    // If the x had been lost as well, the comparisons below would prove nothing.
    EXPECT_FALSE(oneTurn == start);
    expectSamePicture(press({"z"}), start, "z after one turn");
    expectSamePicture(press({"x"}), oneTurn, "the other keys must not have turned the picture");
}

TEST_P(SectorDemo, ResizingKeepsThePictureDrawnAndCentred) {
    const Image start = picture();
    const Image square = resize(300, 300);
    EXPECT_EQ(square.width, 300);
    EXPECT_EQ(square.height, 300);
    // 300 x 300 is narrower than 233:207, so panelView widens the field: n = 337, fovy = 337 * 45
    // / 300 = 50.55 degrees.
    expectPanel(square, AT_0);
    const Image wide = resize(640, 480);
    EXPECT_EQ(wide.width, 640);
    EXPECT_EQ(wide.height, 480);
    expectPanel(wide, AT_0);
    expectPanel(press(repeat("x", 6)), AT_30);
    // The first picture was taken at 0 degrees, so the turn is undone before the sizes are
    // compared.
    press(repeat("z", 6));
    expectSamePicture(resize(233, 207), start, "back at the initial size the first picture must return");
}

INSTANTIATE_ON_EVERY_PLATFORM(SectorDemo, &SECTOR_SCENE);

}  // namespace
