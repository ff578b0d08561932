// What both programs do alike: their window, their hints and Esc.
#include "program_fixture.h"

#include <cstring>

namespace {

// Checks each program's start-up output, window geometry and title against its scene profile, and
// separately that Esc ends it with status 0.
class BothPrograms : public EachProgram {};

TEST_P(BothPrograms, OpenItsWindowAtTheOriginAndPrintTheirTwoHints) {
    std::string hints = std::string(profile_.rotateHint) + "Press the key Esc to exit.\n";
    // The search resumes past the inserted line end: with "\r\n" put at 5 it goes on from 7, since
    // from 5 it would find the same '\n' at 6 and never finish.
    for (std::size_t at = 0; (at = hints.find('\n', at)) != std::string::npos; at += std::strlen(platform_.lineEnd)) {
        hints.replace(at, 1, platform_.lineEnd);
    }
    // The whole output is compared, so an extra line fails as a missing hint does.
    EXPECT_EQ(program_.output, hints);
    EXPECT_TRUE(isRunning(program_)) << "the hints must be readable while the window is open";
    const WindowGeometry geometry = windowGeometry(session_, window_);
    // A Wayland shell places windows itself, whatever the program asks.
    if (platform_.server == DisplayServer::XVFB) {
        const ClientOrigin origin = clientOrigin(platform_);
        EXPECT_EQ(geometry.x, origin.x) << origin.why;
        EXPECT_EQ(geometry.y, origin.y) << origin.why;
    }
    EXPECT_EQ(geometry.width, profile_.width);
    EXPECT_EQ(geometry.height, profile_.height);
    EXPECT_EQ(windowTitle(session_, window_), profile_.title);
}

TEST_P(BothPrograms, EscapeEndsTheProcessWithStatusZero) {
    // The image is dropped; the call only puts a capture before Esc.
    picture();
    expectEscapeExitsWithZero();
}

INSTANTIATE_ON_EVERY_PLATFORM(BothPrograms, &SECTOR_SCENE, &FLOOR_SECTOR_SCENE);

}  // namespace
