// The desktop identity of the Linux programs' windows: WM_CLASS and
// _NET_WM_ICON set on a top-level window before Xlib maps it, and nothing
// replaced or added elsewhere.
#include "window_identity_fixture.h"

namespace {

TEST_F(WindowIdentity, ATopLevelWindowGetsClassAndIconBeforeXlibMapsIt) {
    xlibfake::addWindow(WINDOW, xlibfake::ROOT);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(XMapWindow(DISPLAY, WINDOW), 1);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "nothing to say when Xlib's own is there";
    EXPECT_EQ(xlibfake::calls(), (Calls{"XQueryTree 5", "XGetClassHint 5", "XSetClassHint 5 a_demo/org.example.a_demo",
                                        "XChangeProperty 5 _NET_WM_ICON CARDINAL/32 replace 4", "XMapWindow 5"}));
    EXPECT_EQ(xlibfake::classOf(WINDOW), "a_demo/org.example.a_demo");
    EXPECT_EQ(xlibfake::iconOf(WINDOW), ICON);
}

// Windows that are not the program's to identify: each is mapped by Xlib's
// own, once, and nothing is set on it.
struct LeftAlone {
    const char* what;
    Window parent;  // 0: a window the server no longer knows
    const char* instance;
    const char* className;
    Calls calls;
};

const LeftAlone LEFT_ALONE[] = {
    {"a child window", WINDOW, "", "", {"XQueryTree 6", "XMapWindow 6"}},
    {"a window whose class was set elsewhere",
     xlibfake::ROOT,
     "other",
     "Other",
     {"XQueryTree 6", "XGetClassHint 6", "XMapWindow 6"}},
    {"a window the tree query fails for", 0, "", "", {"XQueryTree 6", "XMapWindow 6"}},
};

void PrintTo(const LeftAlone& c, std::ostream* out) { *out << c.what; }

class WindowLeftAlone : public WindowIdentity, public ::testing::WithParamInterface<LeftAlone> {};

TEST_P(WindowLeftAlone, IsMappedWithNothingSetOnIt) {
    const LeftAlone& c = GetParam();
    if (c.parent != 0) {
        xlibfake::addWindow(WINDOW, xlibfake::ROOT);
        xlibfake::addWindow(CHILD, c.parent, c.instance, c.className);
    }
    XMapWindow(DISPLAY, CHILD);
    EXPECT_EQ(xlibfake::calls(), c.calls) << c.what;
    const std::string before = c.instance[0] ? std::string(c.instance) + "/" + c.className : "";
    EXPECT_EQ(xlibfake::classOf(CHILD), before) << c.what;
    EXPECT_TRUE(xlibfake::iconOf(CHILD).empty()) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowLeftAlone, ::testing::ValuesIn(LEFT_ALONE));

}  // namespace
