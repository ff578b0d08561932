// The fixture's answer to a window Weston 14 loses (its first commit comes
// before the window is paired with its surface, and the shell never maps
// it): a new session and program, a bounded number of times. No real
// compositor loses a window on request, so the starts here are told how
// each goes.
#include "program_fixture.h"

#include <string>
#include <vector>

namespace {

// A run of starts: whether each start's window is activated, and what happened.
struct Starts {
    std::vector<bool> activations;
    std::vector<std::string> happened;
    int started = 0;
    int run(int atMost) {
        return startUntilActivated(
            atMost,
            [this] {
                happened.push_back("start");
                ++started;
                return true;
            },
            [this] {
                const bool activated = started <= static_cast<int>(activations.size()) && activations[started - 1];
                happened.push_back(activated ? "activated" : "lost");
                return activated;
            },
            [this](int next) {
                happened.push_back("again as start " + std::to_string(next));
                return true;
            });
    }
};

TEST(Launch, StartsAgainWhereTheCompositorLostTheWindow) {
    Starts starts{{false, true}, {}, 0};
    EXPECT_EQ(starts.run(3), 2);
    EXPECT_EQ(starts.happened, (std::vector<std::string>{"start", "lost", "again as start 2", "start", "activated"}));
}

TEST(Launch, GivesUpAfterItsLastStart) {
    Starts starts{{false, false, false, true}, {}, 0};
    EXPECT_EQ(starts.run(3), 0);
    EXPECT_EQ(starts.happened, (std::vector<std::string>{"start", "lost", "again as start 2", "start", "lost",
                                                         "again as start 3", "start", "lost"}));
}

TEST(Launch, StartsOnceWhereTheWindowIsActivated) {
    Starts starts{{true}, {}, 0};
    EXPECT_EQ(starts.run(3), 1);
    EXPECT_EQ(starts.happened, (std::vector<std::string>{"start", "activated"}));
}

}  // namespace
