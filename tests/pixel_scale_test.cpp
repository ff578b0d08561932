// The scale rule of the native platforms: what the desktop's settings ask
// for, what fits the screen, and the window's sizes at a scale.
#include "pixel_scale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr PixelSize SECTOR_WINDOW = {233, 207};
constexpr PixelSize FLOOR_WINDOW = {600, 207};
constexpr PixelSize LARGE_SCREEN = {3840, 2160};

struct TextCase {
    const char* text;
    double number;  // 0: not taken
};

TEST(PositiveNumber, TakesOnlyAPositiveFiniteNumberWrittenInFull) {
    const TextCase cases[] = {
        {"192", 192}, {"144.0", 144}, {" 2 ", 2},   {"1.5", 1.5}, {"2\n", 2},       {nullptr, 0},
        {"", 0},      {"0", 0},       {"-192", 0},  {"-0.5", 0},  {"dpi", 0},       {"192dpi", 0},
        {"nan", 0},   {"inf", 0},     {"1e999", 0}, {"2 2", 0},   {"10000", 10000},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(positiveNumber(c.text), c.number) << "\"" << (c.text ? c.text : "(unset)") << "\"";
    }
}

struct DesktopCase {
    const char* gdkScale;
    const char* xftDpi;
    double scale;
};

TEST(X11DesktopScale, GdkScaleFirstThenXftDpiOver96ThenOne) {
    const DesktopCase cases[] = {
        {nullptr, nullptr, 1.0},  // no resource: today's windows
        {nullptr, "96", 1.0},
        {nullptr, "192", 2.0},
        {nullptr, "144", 1.5},
        {nullptr, "120", 1.25},
        {"2", nullptr, 2.0},
        {"2", "144", 2.0},
        {"3", "96", 3.0},
        {"1.5", nullptr, 1.5},
        // A value that cannot be a scale is as if unset.
        {"0", "192", 2.0},
        {"-2", "144", 1.5},
        {"two", nullptr, 1.0},
        {"", "192", 2.0},
        {nullptr, "0", 1.0},
        {nullptr, "-192", 1.0},
        {nullptr, "high", 1.0},
        {nullptr, "nan", 1.0},
        // Below 96 a window pixel would be smaller than a device pixel.
        {nullptr, "72", 1.0},
        {"0.5", nullptr, 1.0},
        // An absurd value is fitted to the screen afterwards.
        {nullptr, "10000", 10000.0 / 96.0},
    };
    for (const DesktopCase& c : cases) {
        EXPECT_DOUBLE_EQ(x11DesktopScale(c.gdkScale, c.xftDpi), c.scale)
            << "GDK_SCALE " << (c.gdkScale ? c.gdkScale : "unset") << ", Xft.dpi " << (c.xftDpi ? c.xftDpi : "unset");
    }
}

TEST(DpiScale, IsTheMonitorsDpiOver96AtLeastOne) {
    EXPECT_EQ(dpiScale(96), 1.0);
    EXPECT_EQ(dpiScale(192), 2.0);
    EXPECT_EQ(dpiScale(144), 1.5);
    EXPECT_EQ(dpiScale(288), 3.0);
    EXPECT_EQ(dpiScale(72), 1.0);
    EXPECT_EQ(dpiScale(0), 1.0);
}

struct FitCase {
    double wanted;
    PixelSize window;
    PixelSize workArea;
    double scale;
};

TEST(FittedScale, KeepsWhatFitsElseTheLargestWholeScaleThatDoes) {
    const FitCase cases[] = {
        {2.0, SECTOR_WINDOW, LARGE_SCREEN, 2.0},
        {1.5, FLOOR_WINDOW, LARGE_SCREEN, 1.5},
        {10000.0 / 96.0, SECTOR_WINDOW, LARGE_SCREEN, 10.0},  // 2330 x 2070 fits, 2563 x 2277 does not
        {10000.0 / 96.0, FLOOR_WINDOW, {1280, 1024}, 2.0},    // 1200 x 414
        {3.0, FLOOR_WINDOW, {1280, 1024}, 2.0},
        {2.5, FLOOR_WINDOW, {1500, 1024}, 2.5},  // exactly 1500 wide
        {2.0, FLOOR_WINDOW, {1199, 1024}, 1.0},  // 1200 does not fit; at 1 it opens as always
        {2.0, FLOOR_WINDOW, {500, 100}, 1.0},    // not even scale 1 fits: the window as always
        {1.0, SECTOR_WINDOW, LARGE_SCREEN, 1.0},
        {0.5, SECTOR_WINDOW, LARGE_SCREEN, 1.0},
        {std::nan(""), SECTOR_WINDOW, LARGE_SCREEN, 1.0},
        {std::numeric_limits<double>::infinity(), SECTOR_WINDOW, {1000, 1000}, 4.0},
    };
    for (const FitCase& c : cases) {
        EXPECT_DOUBLE_EQ(fittedScale(c.wanted, c.window, c.workArea), c.scale)
            << c.wanted << " for " << c.window.width << " x " << c.window.height << " in " << c.workArea.width << " x "
            << c.workArea.height;
    }
}

struct SizeCase {
    PixelSize window;
    double scale;
    PixelSize device;
};

TEST(DeviceSize, IsTheScaleTimesEachSideRoundedHalvesUp) {
    const SizeCase cases[] = {
        {SECTOR_WINDOW, 1.0, {233, 207}},  {FLOOR_WINDOW, 1.0, {600, 207}},
        {SECTOR_WINDOW, 2.0, {466, 414}},  {FLOOR_WINDOW, 2.0, {1200, 414}},
        {SECTOR_WINDOW, 1.5, {350, 311}},  {FLOOR_WINDOW, 1.5, {900, 311}},  // 349.5 and 310.5 round up
        {SECTOR_WINDOW, 1.25, {291, 259}}, {FLOOR_WINDOW, 1.25, {750, 259}},
        {SECTOR_WINDOW, 3.0, {699, 621}},  {FLOOR_WINDOW, 1.75, {1050, 362}},
    };
    for (const SizeCase& c : cases) {
        const PixelSize device = deviceSize(c.window, c.scale);
        EXPECT_EQ(device.width, c.device.width) << c.window.width << " at " << c.scale;
        EXPECT_EQ(device.height, c.device.height) << c.window.height << " at " << c.scale;
        const PixelSize back = windowSize(device, c.scale);
        EXPECT_EQ(back.width, c.window.width) << "back from " << device.width << " at " << c.scale;
        EXPECT_EQ(back.height, c.window.height) << "back from " << device.height << " at " << c.scale;
    }
}

// Wayland reports the window in window pixels and the buffer follows: the
// way back must give the same window at every size and scale.
TEST(WindowSize, RecoversEveryWindowSizeFromItsDeviceSize) {
    const double scales[] = {1.0, 1.25, 1.5, 1.75, 2.0, 2.25, 3.0, 4.0};
    for (double scale : scales) {
        for (int side = 1; side <= 2000; ++side) {
            const PixelSize window = {side, 2001 - side};
            const PixelSize back = windowSize(deviceSize(window, scale), scale);
            ASSERT_EQ(back.width, window.width) << side << " at " << scale;
            ASSERT_EQ(back.height, window.height) << 2001 - side << " at " << scale;
        }
    }
}

TEST(WindowSize, KeepsAnEmptySideEmptyForTheProgramsOwnRule) {
    const PixelSize empty = windowSize({0, 0}, 2.0);
    EXPECT_EQ(empty.width, 0);
    EXPECT_EQ(empty.height, 0);
    const PixelSize small = windowSize({1, 3}, 2.0);
    EXPECT_EQ(small.width, 1);  // half a window pixel rounds up
    EXPECT_EQ(small.height, 2);
}

struct ConfigureCase {
    const char* what;
    PixelSize current;
    int width, height;
    double scale;
    PixelSize window;
};

// A compositor's configure: 0 leaves a side to the window, and no side
// grows past what a buffer of 16,384 device pixels holds at the scale.
TEST(ConfiguredWindow, KeepsWhatIsLeftToItAndHoldsEachSideToTheLargestBuffer) {
    constexpr int MAX = 16384;
    const ConfigureCase cases[] = {
        {"as asked", {233, 207}, 640, 480, 1.0, {640, 480}},
        {"0 x 0, left to the window", {233, 207}, 0, 0, 2.0, {233, 207}},
        {"a width alone", {233, 207}, 300, 0, 1.0, {300, 207}},
        {"a negative height, as none", {600, 207}, 800, -5, 1.0, {800, 207}},
        {"huge", {233, 207}, 1 << 30, 100000, 1.0, {MAX, MAX}},
        {"huge at scale 2", {233, 207}, 1 << 30, 100, 2.0, {MAX / 2, 100}},
        {"huge at 1.5", {233, 207}, 20000, 20000, 1.5, {10922, 10922}},
        {"a side of 1", {233, 207}, 1, 1, 3.0, {1, 1}},
        {"a scale below 1 as 1", {233, 207}, 20000, 20000, 0.5, {MAX, MAX}},
    };
    for (const ConfigureCase& c : cases) {
        const PixelSize window = configuredWindow(c.current, c.width, c.height, c.scale, MAX);
        EXPECT_EQ(window.width, c.window.width) << c.what;
        EXPECT_EQ(window.height, c.window.height) << c.what;
    }
}

}  // namespace
