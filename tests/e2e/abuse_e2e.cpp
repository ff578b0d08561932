// Abuse: storms of keys and resizes, and keys the programs do not use.
#include "program_fixture.h"

#include <random>
#include <utility>

namespace {

constexpr int STORM_QUIET_MS = 1500;
constexpr int STORM_TIMEOUT_MS = 120000;
constexpr int SCREEN_WIDTH = 1280;  // the private Xvfb's screen
constexpr int SCREEN_HEIGHT = 1024;
// Under Weston the storm comes at a held key's fastest repeat, 100 a second:
// Weston writes each key to Xwayland's socket, and a compositor cuts a client
// whose socket buffer it cannot empty ("failed to read Wayland events: Broken
// pipe"), which a loaded machine's Xwayland, slow to read, met when the
// storm came as fast as xdotool types. On Xvfb it comes at once.
constexpr int WESTON_STORM_KEY_DELAY_MS = 10;

class Abuse : public EachProgram {};

TEST_P(Abuse, KeyStormEndsAtTheNetAngleAndEscapeStillWorks) {
    const char* keys[] = {"x", "X", "z", "Z", "a", "space", "1", "Return"};
    std::mt19937 random(2026);
    std::uniform_int_distribution<int> pick(0, 7);
    std::vector<std::string> storm;
    int netSteps = 0;
    for (int n = 0; n < 2000; ++n) {
        const int k = pick(random);
        storm.push_back(keys[k]);
        netSteps += k < 2 ? 1 : k < 4 ? -1 : 0;
    }
    const int steps = ((netSteps % 72) + 72) % 72;
    ASSERT_NE(steps, 0) << "a storm that ends where it began would prove little: choose another seed";

    const bool weston = platform_.server == DisplayServer::WESTON_XWAYLAND;
    ASSERT_TRUE(pressKeys(session_, window_, storm, weston ? WESTON_STORM_KEY_DELAY_MS : 0));
    const Image afterStorm = picture(STORM_QUIET_MS, STORM_TIMEOUT_MS);
    ASSERT_TRUE(isRunning(program_)) << "the program died in the key storm";
    expectEscapeExitsWithZero();

    // A fresh run turned straight to the same angle draws the same picture.
    stop(program_);
    ASSERT_NO_FATAL_FAILURE(launch());
    const Image fresh = steps == 0 ? picture() : press(repeat("x", steps));
    EXPECT_EQ(countYellow(afterStorm), countYellow(fresh)) << "yellow pixels at " << steps * 5 << " degrees";
    expectSamePicture(afterStorm, fresh,
                      "after the storm against a fresh run at " + std::to_string(steps * 5) + " degrees");
}

TEST_P(Abuse, ResizeStormLeavesThePictureAsItWas) {
    const Image start = picture();
    std::vector<std::pair<int, int>> sizes = {{1, 1}, {1, 1000}, {1000, 1}, {SCREEN_WIDTH, SCREEN_HEIGHT}};
    sizes.insert(sizes.end(), {{2, 2}, {profile_.width, 1}});
    std::mt19937 random(207);
    std::uniform_int_distribution<int> width(1, SCREEN_WIDTH);
    std::uniform_int_distribution<int> height(1, SCREEN_HEIGHT);
    while (sizes.size() < 200) sizes.emplace_back(width(random), height(random));

    // One xdotool process with 200 chained commands: as fast as X takes them.
    std::vector<std::string> commands;
    for (const auto& size : sizes) {
        commands.insert(commands.end(), {"windowsize", std::to_string(window_), std::to_string(size.first),
                                         std::to_string(size.second)});
    }
    ASSERT_TRUE(xdotool(session_, commands));
    picture(STORM_QUIET_MS, STORM_TIMEOUT_MS);
    ASSERT_TRUE(isRunning(program_)) << "the program died in the resize storm";

    const Image restored = resize(profile_.width, profile_.height);
    expectSamePicture(restored, start, "back at the initial size after the storm");
    expectEscapeExitsWithZero();
}

TEST_P(Abuse, SpecialAndModifiedKeysChangeNothing) {
    const Image start = picture();
    // Function, cursor and editing keys reach GLUT's special-key callback,
    // which the programs leave unset; Ctrl+x and Ctrl+z arrive as control
    // characters 24 and 26, not as x and z.
    const std::vector<std::string> keys = {
        "F1",        "F2",        "F5",     "F10",       "F12",       "Up",      "Down",    "Left",
        "Right",     "Home",      "End",    "Prior",     "Next",      "Insert",  "Delete",  "Tab",
        "BackSpace", "ctrl+x",    "ctrl+z", "ctrl+a",    "alt+a",     "shift+a", "super+a", "ctrl+shift+F3",
        "Shift_L",   "Control_R", "Alt_L",  "Caps_Lock", "Caps_Lock", "KP_Add",  "KP_5",    "Menu"};
    std::vector<std::string> thenTurn = keys;
    thenTurn.push_back("x");  // handled after all the others
    const Image oneTurn = press(thenTurn);
    ASSERT_TRUE(isRunning(program_));
    expectSamePicture(press({"z"}), start, "z after the special keys and one x");
    expectSamePicture(press({"x"}), oneTurn, "the special keys must not have turned the picture");
    expectEscapeExitsWithZero();
}

INSTANTIATE_ON_EVERY_PLATFORM(Abuse, &SECTOR_SCENE, &FLOOR_SECTOR_SCENE);

}  // namespace
