// The programs on a high-density desktop: an X server whose resources say
// Xft.dpi (as GNOME, KDE and Xfce set it at 150 % and 200 %) or a GDK_SCALE,
// and Wine with Windows' LogPixels at 192. Each window is the scale times its
// size in device pixels, and shows exactly the window of a plain Xvfb in the
// same run, each window pixel a block of the device pixels nearest to it.
// A value that cannot be a scale leaves today's window; one too large for
// the screen gives the largest whole scale at which the window fits.
#include "program_fixture.h"

#include <sys/wait.h>

#include <cmath>

namespace {

// What the desktop says, and the scale each program's window should then
// take on the test's 1280 x 1024 screen.
struct DesktopSetting {
    const char* name;
    const char* resources;  // the root window's RESOURCE_MANAGER; null: none
    const char* gdkScale;   // null: unset
    double sectorScale;     // for 233 x 207
    double floorScale;      // for 600 x 207
};

constexpr DesktopSetting XFT_DPI_192 = {"XftDpi192", "Xft.dpi:\t192\n", nullptr, 2.0, 2.0};
constexpr DesktopSetting XFT_DPI_144 = {"XftDpi144", "Xft.dpi:\t144\n", nullptr, 1.5, 1.5};
constexpr DesktopSetting GDK_SCALE_2 = {"GdkScale2", nullptr, "2", 2.0, 2.0};
constexpr DesktopSetting XFT_DPI_96 = {"XftDpi96", "Xft.dpi:\t96\n", nullptr, 1.0, 1.0};
constexpr DesktopSetting XFT_DPI_0 = {"XftDpi0", "Xft.dpi:\t0\n", nullptr, 1.0, 1.0};
constexpr DesktopSetting XFT_DPI_NEGATIVE = {"XftDpiNegative", "Xft.dpi:\t-192\n", nullptr, 1.0, 1.0};
constexpr DesktopSetting XFT_DPI_TEXT = {"XftDpiNotANumber", "Xft.dpi:\thigh\n", nullptr, 1.0, 1.0};
constexpr DesktopSetting GDK_SCALE_0 = {"GdkScale0WithXftDpi144", "Xft.dpi:\t144\n", "0", 1.5, 1.5};
// 233 x 207 fits 4 times (932 x 828), 600 x 207 twice (1200 x 414).
constexpr DesktopSetting XFT_DPI_ABSURD = {"XftDpi10000", "Xft.dpi:\t10000\n", nullptr, 4.0, 2.0};
constexpr DesktopSetting GDK_SCALE_ABSURD = {"GdkScale10000", nullptr, "10000", 4.0, 2.0};
// Windows at 200 %, under Wine.
constexpr DesktopSetting LOG_PIXELS_192 = {"LogPixels192", nullptr, nullptr, 2.0, 2.0};

struct ScaleRow {
    const SceneProfile* scene;
    const Platform* platform;
    const DesktopSetting* setting;
};

void PrintTo(const ScaleRow& row, std::ostream* out) {
    *out << row.scene->title << " on " << row.platform->name << " with " << row.setting->name;
}

std::string nameOf(const ::testing::TestParamInfo<ScaleRow>& param) {
    return std::string(param.param.scene->title) + "_" + param.param.setting->name;
}

std::vector<ScaleRow> rows(const Platform& platform, std::initializer_list<const DesktopSetting*> settings) {
    std::vector<ScaleRow> all;
    for (const ProgramRow& program : rowsOn(platform, {&SECTOR_SCENE, &FLOOR_SECTOR_SCENE})) {
        for (const DesktopSetting* setting : settings) all.push_back({program.scene, program.platform, setting});
    }
    return all;
}

class DesktopScale : public ProgramTest, public ::testing::WithParamInterface<ScaleRow> {
protected:
    DesktopScale() : ProgramTest(*GetParam().scene, *GetParam().platform) {}

    // The desktop says its scale before the program starts, as a session's
    // resources are loaded at login.
    void SetUp() override {
        const DesktopSetting& setting = *GetParam().setting;
        ASSERT_NO_FATAL_FAILURE(startDisplay(platform_.windowManager));
        if (setting.resources) setRootText(session_, "RESOURCE_MANAGER", setting.resources);
        if (setting.gdkScale) environment_.push_back(std::string("GDK_SCALE=") + setting.gdkScale);
        if (&platform_ == &WINE) winePrefix_ = WINE_PREFIX_192;
        launch();
    }
    void TearDown() override {
        stop(plain_);
        stopXSession(plainSession_);
        ProgramTest::TearDown();
    }

    double expectedScale() const {
        return &profile_ == &SECTOR_SCENE ? GetParam().setting->sectorScale : GetParam().setting->floorScale;
    }

    XSession plainSession_;
    Child plain_;
};

TEST_P(DesktopScale, TheWindowIsTheScaleTimesItsSizeAndShowsThePlainWindowInBlocks) {
    const double scale = expectedScale();
    const int width = static_cast<int>(std::floor(profile_.width * scale + 0.5));
    const int height = static_cast<int>(std::floor(profile_.height * scale + 0.5));
    const WindowGeometry geometry = windowGeometry(session_, window_);
    EXPECT_EQ(geometry.width, width) << "at a scale of " << scale;
    EXPECT_EQ(geometry.height, height) << "at a scale of " << scale;

    std::string error;
    ASSERT_TRUE(startXSession(plainSession_, &error)) << error;
    plain_ = spawn({profile_.program}, {"DISPLAY=" + plainSession_.display});
    const WindowId plainWindow = findWindow(plainSession_, profile_.title, 30000);
    ASSERT_NE(plainWindow, 0u) << "the program's window on a plain Xvfb did not appear";

    struct Step {
        const char* what;
        std::vector<std::string> keys;
    };
    const Step steps[] = {{"at start", {}}, {"after six x (30 degrees)", repeat("x", 6)}};
    for (const Step& step : steps) {
        if (!step.keys.empty()) {
            ASSERT_TRUE(pressKeys(session_, window_, step.keys)) << step.what << " on " << describe(session_);
            ASSERT_TRUE(pressKeys(plainSession_, plainWindow, step.keys)) << step.what << " on the plain Xvfb";
        }
        const Image shown = picture();
        const Image plain = settledScreenshot(plainSession_, plainWindow);
        EXPECT_GT(countYellow(plain), 1000) << step.what;
        // The same renderer on Linux: the blocks are the plain window's pixels
        // exactly; Wine's GL is a step of rounding apart, as in its other rows.
        expectEnlargedPicture(shown, plain, std::string(GetParam().setting->name) + " " + step.what,
                              &platform_ == &LINUX ? 0 : CHANNEL_TOLERANCE);
    }
}

// A window moved to a monitor of another DPI hears of it by WM_DPICHANGED,
// with the rectangle Windows suggests for it there (sent here as Windows
// sends it): it takes that rectangle and is drawn at the new scale.
class DpiChange : public EachProgram {
protected:
    void TearDown() override {
        stop(plain_);
        stopXSession(plainSession_);
        EachProgram::TearDown();
    }
    XSession plainSession_;
    Child plain_;
};

TEST_P(DpiChange, AWindowMovedToAMonitorOf192DpiTakesTheSuggestedRectangleAndDrawsAtScaleTwo) {
    std::vector<std::string> environment = wineEnvironment(winePrefix_);
    environment.push_back("DISPLAY=" + session_.display);
    Child helper = spawn({"wine", DPI_CHANGED_PATH, profile_.title, "96", "192"}, environment, Capture::STDOUT);
    readOutput(helper, 1, 60000);
    int status = -1;
    EXPECT_TRUE(waitForExit(helper, 10000, &status) && WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "dpi_changed said: " << helper.output;
    stop(helper);

    std::string error;
    ASSERT_TRUE(startXSession(plainSession_, &error)) << error;
    plain_ = spawn({profile_.program}, {"DISPLAY=" + plainSession_.display});
    const WindowId plainWindow = findWindow(plainSession_, profile_.title, 30000);
    ASSERT_NE(plainWindow, 0u) << "the program's window on a plain Xvfb did not appear";
    // The suggested rectangle's client area is the window's at twice its size.
    const Image shown = picture();
    EXPECT_EQ(shown.width, 2 * profile_.width);
    EXPECT_EQ(shown.height, 2 * profile_.height);
    expectEnlargedPicture(shown, settledScreenshot(plainSession_, plainWindow), "at 192 dpi after the move",
                          CHANNEL_TOLERANCE);
    ASSERT_TRUE(pressKeys(session_, window_, repeat("x", 6)));
    ASSERT_TRUE(pressKeys(plainSession_, plainWindow, repeat("x", 6)));
    expectEnlargedPicture(picture(), settledScreenshot(plainSession_, plainWindow), "and after six x",
                          CHANNEL_TOLERANCE);
}

// A build that tests no Windows programs has no rows of it.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(DpiChange);
INSTANTIATE_TEST_SUITE_P(Wine, DpiChange, ::testing::ValuesIn(rowsOn(WINE, {&SECTOR_SCENE, &FLOOR_SECTOR_SCENE})),
                         titleOf);

INSTANTIATE_TEST_SUITE_P(Linux, DesktopScale,
                         ::testing::ValuesIn(rows(LINUX, {&XFT_DPI_192, &XFT_DPI_144, &GDK_SCALE_2, &XFT_DPI_96,
                                                          &XFT_DPI_0, &XFT_DPI_NEGATIVE, &XFT_DPI_TEXT, &GDK_SCALE_0,
                                                          &XFT_DPI_ABSURD, &GDK_SCALE_ABSURD})),
                         nameOf);
INSTANTIATE_TEST_SUITE_P(Wine, DesktopScale, ::testing::ValuesIn(rows(WINE, {&LOG_PIXELS_192})), nameOf);

}  // namespace
