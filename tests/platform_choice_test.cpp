// Which window system the Linux programs choose, from SECTOR_DEMOS_PLATFORM,
// GLUT's -display option and where the environment says a compositor is.
#include "platform_choice.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

struct ChoiceCase {
    const char* variable;
    bool displayOption;
    bool tryWayland;
    bool x11Fallback;
    bool complains;
};

TEST(ChoosePlatform, WaylandFirstUnlessTheVariableOrAnXDisplayOptionSaysOtherwise) {
    const ChoiceCase cases[] = {
        {nullptr, false, true, true, false},     // unset: Wayland where it is there, else X11
        {"", false, true, true, false},          // set but empty: as unset
        {"wayland", false, true, false, false},  // Wayland or nothing
        {"wayland", true, true, false, false},   // the variable holds over -display
        {"x11", false, false, true, false},      // X11 alone
        {nullptr, true, false, true, false},     // -display names an X display
        {"Wayland", false, true, true, true},    // not a value: said, then as unset
        {"gtk", true, false, true, true},
    };
    for (const ChoiceCase& c : cases) {
        const PlatformChoice choice = choosePlatform(c.variable, c.displayOption);
        const std::string what = std::string(c.variable ? c.variable : "(unset)") +
                                 (c.displayOption ? " -display" : "");
        EXPECT_EQ(choice.tryWayland, c.tryWayland) << what;
        EXPECT_EQ(choice.x11Fallback, c.x11Fallback) << what;
        EXPECT_EQ(choice.complaint != nullptr, c.complains) << what;
    }
}

TEST(CompositorNamed, ByWaylandDisplayOrTheDefaultSocketInTheRuntimeFolder) {
    char folder[] = "/tmp/platform-choice-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string socketPath = std::string(folder) + "/wayland-0";
    EXPECT_TRUE(compositorNamed("wayland-1", nullptr));
    EXPECT_TRUE(compositorNamed("/run/elsewhere", folder));
    EXPECT_FALSE(compositorNamed(nullptr, nullptr));
    EXPECT_FALSE(compositorNamed("", ""));
    EXPECT_FALSE(compositorNamed(nullptr, folder)) << "no socket yet";
    // A file of that name is no compositor's socket.
    std::fclose(std::fopen(socketPath.c_str(), "w"));
    EXPECT_FALSE(compositorNamed(nullptr, folder));
    unlink(socketPath.c_str());
    const int listening = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
    ASSERT_EQ(bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_TRUE(compositorNamed(nullptr, folder));
    EXPECT_TRUE(compositorNamed("", folder));
    close(listening);
    unlink(socketPath.c_str());
    rmdir(folder);
}

}  // namespace
