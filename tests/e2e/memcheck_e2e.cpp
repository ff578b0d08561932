// sector_demo under valgrind's memcheck: key presses, a resize and Esc,
// with no invalid access and no use of uninitialised values.
#include "program_fixture.h"

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace {

// Runs the program under memcheck in its own X session, drives it with keys, a resize and Esc, and
// judges the run by the exit status and the log. The fixture's setup starts only the session, so
// that the test can launch the program itself with valgrind in front.
constexpr int VALGRIND_WINDOW_TIMEOUT_MS = 60000;
constexpr int VALGRIND_EXIT_TIMEOUT_MS = 60000;
// Valgrind exits with this status once it has reported errors; without the option it would pass on
// the program's own status.
constexpr int VALGRIND_ERROR_STATUS = 99;

class Memcheck : public ProgramTest {
protected:
    Memcheck() : ProgramTest(SECTOR_SCENE) {}
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(startXSession(session_, &error)) << error;
    }
    // The program is stopped first, so nothing still writes to the log when it is removed.
    void TearDown() override {
        ProgramTest::TearDown();
        unlink(logPath_.c_str());
    }
    // The process id keeps test processes running at the same time from sharing a log.
    std::string logPath_ = "/tmp/sector_demo_memcheck." + std::to_string(getpid()) + ".log";
};

TEST_F(Memcheck, KeysResizeAndEscapeRunClean) {
    ASSERT_NO_FATAL_FAILURE(
        launch({"valgrind", "--tool=memcheck", "--error-exitcode=" + std::to_string(VALGRIND_ERROR_STATUS),
                "--leak-check=no", "--suppressions=" VALGRIND_SUPPRESSIONS, "--log-file=" + logPath_},
               VALGRIND_WINDOW_TIMEOUT_MS));
    ASSERT_TRUE(pressKeys(session_, window_, {"x", "x", "X", "z", "Z", "z", "a"}));
    EXPECT_TRUE(xdotool(session_, {"windowsize", "--sync", std::to_string(window_), "300", "300"}));
    EXPECT_TRUE(pressKeys(session_, window_, {"x", "Escape"}));

    int status = -1;
    ASSERT_TRUE(waitForExit(program_, VALGRIND_EXIT_TIMEOUT_MS, &status)) << "still running under valgrind after Esc";
    std::ifstream logFile(logPath_);
    std::stringstream log;
    log << logFile.rdbuf();
    ASSERT_TRUE(WIFEXITED(status)) << log.str();
    EXPECT_EQ(WEXITSTATUS(status), 0) << "valgrind found errors (status " << VALGRIND_ERROR_STATUS
                                      << ") or the program failed:\n"
                                      << log.str();
    // An empty or unreadable log fails here even if the exit status was 0.
    EXPECT_NE(log.str().find("ERROR SUMMARY: 0 errors"), std::string::npos) << log.str();
}

}  // namespace
