// The programs under Xwayland, the Windows programs under Wine and the
// arm64 programs under qemu-aarch64 draw what the native Linux programs draw
// on Xvfb: each runs on a display of its own (so that each keeps the
// keyboard focus), both take the same keys, and their windows are compared
// pixel by pixel after each step.
#include "program_fixture.h"

namespace {

// Every picture of the steps shows the sector: a black pair would prove little.
constexpr int SOME_YELLOW = 1000;

class SameAsLinux : public EachProgram {
protected:
    void TearDown() override {
        stop(linux_);
        stopXSession(linuxSession_);
        EachProgram::TearDown();
    }
    XSession linuxSession_;
    Child linux_;
};

TEST_P(SameAsLinux, PicturesAtStartAndAfterKeysMatchTheLinuxWindow) {
    std::string error;
    ASSERT_TRUE(startXSession(linuxSession_, &error)) << error;
    linux_ = spawn({profile_.program}, {"DISPLAY=" + linuxSession_.display});
    const WindowId linuxWindow = findWindow(linuxSession_, profile_.title, 30000);
    ASSERT_NE(linuxWindow, 0u) << "the Linux program's window did not appear";

    struct Step {
        const char* what;
        std::vector<std::string> keys;
    };
    const Step steps[] = {
        {"at start", {}},
        {"after six x (30 degrees)", repeat("x", 6)},
        {"after six z (back to 0 degrees)", repeat("z", 6)},
        {"after six more z (330 degrees)", repeat("z", 6)},
        {"after X then Z (330 degrees)", {"X", "Z"}},
    };
    for (const Step& step : steps) {
        if (!step.keys.empty()) {
            ASSERT_TRUE(pressKeys(session_, window_, step.keys)) << step.what << " on " << describe(session_);
            ASSERT_TRUE(pressKeys(linuxSession_, linuxWindow, step.keys))
                << step.what << " on " << describe(linuxSession_);
        }
        const Image other = picture();
        const Image linux = settledScreenshot(linuxSession_, linuxWindow);
        EXPECT_GT(countYellow(linux), SOME_YELLOW) << step.what;
        expectSamePicture(other, linux, std::string("the program on ") + platform_.name + " " + step.what,
                          CHANNEL_TOLERANCE);
    }
}

INSTANTIATE_TEST_SUITE_P(Wayland, SameAsLinux,
                         ::testing::ValuesIn(rowsOn(WAYLAND, {&SECTOR_SCENE, &FLOOR_SECTOR_SCENE})), titleOf);
INSTANTIATE_TEST_SUITE_P(Wine, SameAsLinux, ::testing::ValuesIn(rowsOn(WINE, {&SECTOR_SCENE, &FLOOR_SECTOR_SCENE})),
                         titleOf);
INSTANTIATE_TEST_SUITE_P(Arm64, SameAsLinux, ::testing::ValuesIn(rowsOn(ARM64, {&SECTOR_SCENE, &FLOOR_SECTOR_SCENE})),
                         titleOf);

}  // namespace
