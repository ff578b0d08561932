// Without an X display both programs end at once with a message and a failure status.
#include "x_session.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cctype>

namespace {

// Starts each program once with DISPLAY unset and once with a display name, and expects a prompt,
// normal exit with a nonzero status and output that mentions the display. Each row of the table
// becomes one child process, whose output is compared in lower case so that "DISPLAY" and
// "display" both count.
struct NoDisplayCase {
    const char* program;
    const char* display;  // nullptr: DISPLAY unset
};

std::string lower(std::string text) {
    // Taking unsigned char matters: tolower is undefined for negative values other than EOF, which
    // a plain char may hold.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

TEST(NoDisplay, ProgramsEndAtOnceWithAMessageAndAFailureStatus) {
    const NoDisplayCase cases[] = {
        {SECTOR_DEMO_PATH, nullptr},
        {SECTOR_DEMO_PATH, ":4711"},
        {FLOOR_SECTOR_DEMO_PATH, nullptr},
        {FLOOR_SECTOR_DEMO_PATH, ":4711"},
    };
    for (const NoDisplayCase& c : cases) {
        const std::string what = std::string(c.program) + " with DISPLAY " + (c.display ? c.display : "unset");
        const std::string environment = c.display ? std::string("DISPLAY=") + c.display : "DISPLAY";
        Child child = spawn({c.program}, {environment}, Capture::STDOUT_AND_STDERR);
        int status = 0;
        const bool ended = waitForExit(child, 5000, &status);
        readOutput(child, 1, 1000);
        // Stopped before the assertions, because a failing ASSERT_TRUE leaves the test at once and
        // would leave a hung child running.
        stop(child);
        ASSERT_TRUE(ended) << what << ": still running after 5 seconds";
        ASSERT_TRUE(WIFEXITED(status)) << what << ": ended by a signal";
        EXPECT_NE(WEXITSTATUS(status), 0) << what;
        EXPECT_NE(lower(child.output).find("display"), std::string::npos)
            << what << ": the message should name the display; it was: " << child.output;
    }
}

}  // namespace
