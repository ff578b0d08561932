// What both programs do alike: their window, their hints and Esc.
#include "program_fixture.h"

namespace {

class BothPrograms : public EachProgram {};

TEST_P(BothPrograms, OpenItsWindowAtTheOriginAndPrintTheirTwoHints) {
    EXPECT_EQ(program_.output, std::string(GetParam()->rotateHint) + "Press the key Esc to exit.\n");
    EXPECT_TRUE(isRunning(program_)) << "the hints must be readable while the window is open";
    const WindowGeometry geometry = windowGeometry(session_, window_);
    EXPECT_EQ(geometry.x, 0);
    EXPECT_EQ(geometry.y, 0);
    EXPECT_EQ(geometry.width, GetParam()->width);
    EXPECT_EQ(geometry.height, GetParam()->height);
    EXPECT_EQ(windowTitle(session_, window_), GetParam()->title);
}

TEST_P(BothPrograms, EscapeEndsTheProcessWithStatusZero) {
    picture();
    expectEscapeExitsWithZero();
}

INSTANTIATE_TEST_SUITE_P(Window, BothPrograms, ::testing::Values(&SECTOR_SCENE, &FLOOR_SECTOR_SCENE), titleOf);

}  // namespace
