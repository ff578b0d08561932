// The programs' windows are mapped even where their XMapWindow cannot find
// Xlib's own: the fake Xlib here has none.
#include "window_identity_fixture.h"

#include <algorithm>

namespace {

TEST_F(WindowIdentity, WithoutXlibsOwnTheWindowIsStillMappedAndThatIsSaidOnce) {
    xlibfake::addWindow(WINDOW, xlibfake::ROOT);
    xlibfake::addWindow(WINDOW + 10, xlibfake::ROOT);
    ::testing::internal::CaptureStderr();
    XMapWindow(DISPLAY, WINDOW);
    XMapWindow(DISPLAY, WINDOW + 10);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "a_demo: Xlib's XMapWindow was not found; windows are mapped with XMapRaised\n");
    EXPECT_EQ(xlibfake::classOf(WINDOW), "a_demo/org.example.a_demo");
    EXPECT_EQ(xlibfake::iconOf(WINDOW), ICON);
    const Calls calls = xlibfake::calls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[calls.size() - 1], "XMapRaised 15");
    EXPECT_NE(std::find(calls.begin(), calls.end(), "XMapRaised 5"), calls.end());
}

}  // namespace
