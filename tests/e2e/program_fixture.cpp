// The end-to-end fixture and the panel checks.
#include "program_fixture.h"

#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <thread>

namespace {

constexpr int OUTPUT_TIMEOUT_MS = 15000;
constexpr int FIRST_FRAME_POLL_MS = 50;
constexpr int WINE_SERVER_TIMEOUT_MS = 30000;
constexpr int WINDOW_MANAGER_TIMEOUT_MS = 30000;
// The programs end at once on Esc; Wine's own shutdown and a busy two-core
// machine take their time.
constexpr int EXIT_TIMEOUT_MS = 10000;
// Weston 14's X window manager can let Xwayland commit a new window before
// the window is paired with its surface (the pairing travels over X and
// arrives later); libweston-desktop drops that first commit, the shell never
// maps the window, so never activates it, and nothing retries: Xwayland sends
// no new buffer while a frame callback is pending. Waiting longer or mapping
// the window again does not bring it back; a new session and program do.
// Activation comes within about three seconds of the first frame when it
// comes at all, so this leaves room for a busy machine.
constexpr int ACTIVATION_TIMEOUT_MS = 8000;
constexpr int STARTS_AT_MOST = 3;
// A rasterised line strays up to half a pixel from the ideal one, plus the
// rounding of its end points to pixel centres.
constexpr double LINE_TOLERANCE_PX = 1.5;

struct Segment {
    double x0, y0, x1, y1;
};

double distanceToSegment(double px, double py, const Segment& s) {
    const double dx = s.x1 - s.x0;
    const double dy = s.y1 - s.y0;
    const double length2 = dx * dx + dy * dy;
    double t = length2 > 0 ? ((px - s.x0) * dx + (py - s.y0) * dy) / length2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(px - (s.x0 + t * dx), py - (s.y0 + t * dy));
}

Segment onScreen(const PanelView& v, double x, double y) {
    return {v.centreX, v.centreY, v.centreX + x * v.scale, v.centreY + y * v.scale};
}

// Does the square's corner at cornerDegrees lie between the two vectors?
bool cornerInSector(int angle, int cornerDegrees) {
    const int fromFirst = ((cornerDegrees - (angle - 30)) % 360 + 360) % 360;
    return fromFirst <= 60;
}

}  // namespace

const Platform LINUX = {"Linux", "", "", "", 30000, "\n", DisplayServer::XVFB, false};
const Platform WAYLAND = {"Wayland", "", "", "", 30000, "\n", DisplayServer::WESTON_XWAYLAND, false};
const Platform WINE = {"Wine", WINDOWS_PROGRAMS_DIR, ".exe", "wine", 60000, "\r\n", DisplayServer::XVFB, true};
const Platform ARM64 = {"Arm64", ARM64_PROGRAMS_DIR, "", "qemu-aarch64", 60000, "\n", DisplayServer::XVFB, false};

namespace {

// A number of the prefix's registry key of window metrics (user.reg, where
// Wine writes them at the prefix's start); 0 if it has none.
int wineWindowMetric(const std::string& userReg, const std::string& name) {
    const std::size_t key = userReg.find("[Control Panel\\\\Desktop\\\\WindowMetrics]");
    if (key == std::string::npos) return 0;
    const std::size_t end = userReg.find("\n[", key + 1);
    const std::size_t value = userReg.find("\n\"" + name + "\"=\"", key);
    if (value == std::string::npos || value > end) return 0;
    return std::atoi(userReg.c_str() + value + name.size() + 5);
}

}  // namespace

ClientOrigin clientOrigin(const Platform& platform) {
    if (&platform != &WINE) return {0, 0, "the window is the drawable"};
    const std::string userReg = readFile(std::string(WINE_PREFIX) + "/user.reg");
    // Windows' metrics of a sizeable frame: the 3-pixel dialog frame plus the
    // border width (and its padding), and the caption's height plus its
    // 1-pixel line.
    const int border = 3 + wineWindowMetric(userReg, "BorderWidth") + wineWindowMetric(userReg, "PaddedBorderWidth");
    const int caption = wineWindowMetric(userReg, "CaptionHeight") + 1;
    return {border, border + caption,
            "Wine's frame: a border of " + std::to_string(border) + " and a caption of " + std::to_string(caption) +
                " pixels (from " WINE_PREFIX "/user.reg)"};
}

std::vector<ProgramRow> rowsOn(const Platform& platform, std::initializer_list<const SceneProfile*> scenes) {
    std::vector<ProgramRow> rows;
    // A launcher's programs are there only when this build tests them.
    if (platform.launcher[0] != '\0' && platform.programs[0] == '\0') return rows;
    for (const SceneProfile* scene : scenes) rows.push_back({scene, &platform});
    return rows;
}

void PrintTo(const ProgramRow& row, std::ostream* out) { *out << row.scene->title << " on " << row.platform->name; }

std::string titleOf(const ::testing::TestParamInfo<ProgramRow>& param) { return param.param.scene->title; }

const SceneProfile SECTOR_SCENE = {
    SECTOR_DEMO_PATH, "Pimbosk", 233, 207, 0.0, "Press the keys 'z' and 'x' to rotate the vectors.\n"};
const SceneProfile FLOOR_SECTOR_SCENE = {
    FLOOR_SECTOR_DEMO_PATH, "Dusvelk", 600, 207, -220.0, "Press the keys 'z' and 'x' to rotate.\n"};

std::vector<std::string> repeat(const std::string& key, int times) {
    return std::vector<std::string>(static_cast<std::size_t>(times), key);
}

void ProgramTest::SetUp() {
    ASSERT_NO_FATAL_FAILURE(startDisplay(platform_.windowManager));
    launch();
}

void ProgramTest::startDisplay(bool windowManager) {
    withWindowManager_ = windowManager;
    std::string error;
    ASSERT_TRUE(startSession(session_, platform_.server, &error)) << error;
    if (!windowManager) return;
    windowManager_ = spawn({"openbox", "--sm-disable"}, {"DISPLAY=" + session_.display, "HOME=/nonexistent"});
    ASSERT_TRUE(waitForRootProperty(session_, "_NET_SUPPORTING_WM_CHECK", WINDOW_MANAGER_TIMEOUT_MS))
        << "openbox did not start on " << session_.display;
}

int startUntilActivated(int startsAtMost, const std::function<bool()>& start, const std::function<bool()>& activated,
                        const std::function<bool(int)>& startAgain) {
    for (int starts = 1; starts <= startsAtMost; ++starts) {
        if (!start()) return 0;
        if (activated()) return starts;
        if (starts == startsAtMost || !startAgain(starts + 1)) return 0;
    }
    return 0;
}

void ProgramTest::launch(const std::vector<std::string>& launcher, int windowTimeoutMs) {
    const auto start = [&] {
        startProgram(launcher, windowTimeoutMs);
        return !HasFatalFailure();
    };
    const auto activated = [&] { return waitForActivation(session_, window_, ACTIVATION_TIMEOUT_MS); };
    const auto startAgain = [&](int next) {
        std::fprintf(stderr,
                     "Weston did not activate window %lu of \"%s\" within %d ms of its first frame (its first "
                     "commit was lost): starting Weston and the program again, start %d of at most %d.\n",
                     window_, profile_.title, ACTIVATION_TIMEOUT_MS, next, STARTS_AT_MOST);
        stop(program_);
        stop(windowManager_);
        stopXSession(session_);
        startDisplay(withWindowManager_);
        return !HasFatalFailure();
    };
    const int starts = startUntilActivated(STARTS_AT_MOST, start, activated, startAgain);
    if (HasFatalFailure()) return;
    ASSERT_GT(starts, 0) << "Weston did not activate the window of \"" << profile_.title << "\" in " << STARTS_AT_MOST
                         << " starts of " << describe(session_);
}

void ProgramTest::startProgram(const std::vector<std::string>& launcher, int windowTimeoutMs) {
    std::vector<std::string> command = launcher;
    std::vector<std::string> environment = displayEnvironment(session_);
    if (platform_.programs[0] == '\0') {
        command.push_back(profile_.program);
    } else {
        const std::string path = profile_.program;
        command.push_back(platform_.launcher);
        command.push_back(platform_.programs + path.substr(path.rfind('/')) + platform_.suffix);
        windowTimeoutMs = std::max(windowTimeoutMs, platform_.startTimeoutMs);
    }
    if (&platform_ == &WINE) {
        // The test's own server, so that every Wine process of the test ends with it.
        if (wineServer_.pid <= 0) {
            wineServer_ = startWineServer(winePrefix_, WINE_SERVER_TIMEOUT_MS);
            ASSERT_GT(wineServer_.pid, 0) << "wineserver did not start for " << winePrefix_;
        }
        const std::vector<std::string> wine = wineEnvironment(winePrefix_);
        environment.insert(environment.end(), wine.begin(), wine.end());
    }
    environment.insert(environment.end(), environment_.begin(), environment_.end());
    program_ = spawn(command, environment, Capture::STDOUT);
    window_ = findWindow(session_, profile_.title, windowTimeoutMs);
    ASSERT_NE(window_, 0u) << "no window titled \"" << profile_.title << "\" appeared; the windows there:\n"
                           << run({"xwininfo", "-display", session_.display, "-root", "-tree"});
    readOutput(program_, 2, OUTPUT_TIMEOUT_MS);
    // The window may map black some time before its first frame (under
    // emulation Mesa first compiles its shaders): the picture checks start
    // from the first frame.
    ASSERT_TRUE(waitForFirstFrame(windowTimeoutMs)) << "the window stayed black";
}

bool ProgramTest::waitForFirstFrame(int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    do {
        const Image image = screenshot(session_, window_);
        for (const Rgb& pixel : image.pixels) {
            if (!matches(pixel, BLACK.rgb)) return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(FIRST_FRAME_POLL_MS));
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

void ProgramTest::TearDown() {
    stop(program_);
    stop(windowManager_);
    stopWineServer(wineServer_, winePrefix_);
    stopXSession(session_);
}

Image ProgramTest::picture(int quietMs, int timeoutMs) {
    return settledScreenshot(session_, window_, quietMs, timeoutMs);
}

Image ProgramTest::press(const std::vector<std::string>& keys) {
    EXPECT_TRUE(pressKeys(session_, window_, keys)) << "the keys did not reach " << describe(session_);
    return picture();
}

Image ProgramTest::resize(int width, int height) {
    EXPECT_TRUE(xdotool(
        session_, {"windowsize", "--sync", std::to_string(window_), std::to_string(width), std::to_string(height)}))
        << "xdotool windowsize " << width << " " << height << " failed on " << describe(session_);
    return picture();
}

void ProgramTest::expectEscapeExitsWithZero() {
    ASSERT_TRUE(pressKeys(session_, window_, {"Escape"})) << "Esc did not reach " << describe(session_);
    int status = -1;
    ASSERT_TRUE(waitForExit(program_, EXIT_TIMEOUT_MS, &status))
        << "still running " << EXIT_TIMEOUT_MS << " ms after Esc";
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

void ProgramTest::expectPanel(const Image& image, const PanelCase& c, bool fullScale) {
    SCOPED_TRACE("panel at " + std::to_string(c.angle) + " degrees in a " + std::to_string(image.width) + " x " +
                 std::to_string(image.height) + " window");
    ASSERT_GT(image.width, 0) << "no picture";
    const PanelView v = view(image);

    // Grey axes beyond the square and the square's four sides, away from the
    // corners and the axes.
    expectSome(image, panelRegion(v, "left arm of the axes", -95, -2, -60, 2), GREY);
    expectSome(image, panelRegion(v, "right arm of the axes", 60, -2, 95, 2), GREY);
    expectSome(image, panelRegion(v, "upper arm of the axes", -2, -95, 2, -60), GREY);
    expectSome(image, panelRegion(v, "lower arm of the axes", -2, 60, 2, 95), GREY);
    expectSome(image, panelRegion(v, "left side of the square", -52, -40, -48, -20), GREY);
    expectSome(image, panelRegion(v, "right side of the square", 48, -40, 52, -20), GREY);
    expectSome(image, panelRegion(v, "top side of the square", -40, -52, -20, -48), GREY);
    expectSome(image, panelRegion(v, "bottom side of the square", -40, 48, -20, 52), GREY);
    // Black background above the square, where nothing of either scene lies.
    expectAll(image, panelRegion(v, "background above left", -90, -90, -60, -60), BLACK);
    expectAll(image, panelRegion(v, "background above right", 60, -90, 90, -60), BLACK);

    // Every white pixel lies on one of the two vectors; each visible vector
    // shows white beyond the origin.
    const Segment first = onScreen(v, c.end1x, c.end1y);
    const Segment second = onScreen(v, c.end2x, c.end2y);
    int onFirst = 0;
    int onSecond = 0;
    int stray = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (!matches(image.at(x, y), WHITE.rgb)) continue;
            const double px = x + 0.5;
            const double py = y + 0.5;
            const bool nearOrigin = std::hypot(px - v.centreX, py - v.centreY) < 3;
            if (distanceToSegment(px, py, first) <= LINE_TOLERANCE_PX) {
                onFirst += nearOrigin ? 0 : 1;
            } else if (distanceToSegment(px, py, second) <= LINE_TOLERANCE_PX) {
                onSecond += nearOrigin ? 0 : 1;
            } else if (stray++ < 12) {
                ADD_FAILURE() << "at (" << x << ", " << y << ") expected no white off the vectors to (" << c.end1x
                              << ", " << c.end1y << ") and (" << c.end2x << ", " << c.end2y << ") observed "
                              << describe(image.at(x, y));
            }
        }
    }
    if (fullScale) {
        EXPECT_GT(onFirst, 0) << "no white along the vector to (" << c.end1x << ", " << c.end1y << ")";
    }
    if (fullScale && c.end2Visible) {
        EXPECT_GT(onSecond, 0) << "no white along the vector to (" << c.end2x << ", " << c.end2y << ")";
    }

    // Yellow only between the vectors: within the box spanned by the origin,
    // both end points and the square's corners inside the sector.
    double x0 = std::min({0.0, c.end1x, c.end2x});
    double x1 = std::max({0.0, c.end1x, c.end2x});
    double y0 = std::min({0.0, c.end1y, c.end2y});
    double y1 = std::max({0.0, c.end1y, c.end2y});
    struct Corner {
        int degrees;
        double x, y;
    };
    const Corner corners[] = {{45, 50, 50}, {135, -50, 50}, {225, -50, -50}, {315, 50, -50}};
    for (const Corner& corner : corners) {
        if (!cornerInSector(c.angle, corner.degrees)) continue;
        x0 = std::min(x0, corner.x);
        x1 = std::max(x1, corner.x);
        y0 = std::min(y0, corner.y);
        y1 = std::max(y1, corner.y);
    }
    const Region sector = panelRegion(v, "the sector's bounding box", x0 - 1, y0 - 1, x1 + 1, y1 + 1);
    expectYellowOnlyWithin(image, sector);
    const int yellow = countYellow(image);
    if (fullScale) {
        EXPECT_LE(yellow, c.points) << "more yellow pixels than filled points";
        EXPECT_GE(yellow, c.points - BLACK_CELLS_AT_MOST) << "fewer yellow pixels than the points less the black cells";
    } else {
        EXPECT_GT(yellow, 0) << "no sector drawn";
    }
}
