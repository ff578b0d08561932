// A recording stand-in for the few Xlib calls of the programs' desktop
// identity (linux/window_identity.cpp): a root with windows below it, each
// with the properties set on it, and every call kept in order. Built as a
// shared library, so that a program's own XMapWindow finds the fake's as
// "Xlib's own" the way it finds the real one; one build of it leaves
// XMapWindow out, as if Xlib had none.
#pragma once

#include <string>
#include <vector>

// Xlib's own header defines macros (None, Bool, Status) that clash with
// GoogleTest, so only the fake's sources include it; its Display and Window
// are these.
struct _XDisplay;
using Window = unsigned long;

// The call under test: the program's own, reaching Xlib's (the fake's) in the end.
extern "C" int XMapWindow(_XDisplay* display, Window window);

namespace xlibfake {

constexpr Window ROOT = 1;

// Forgets every window and call.
void reset();
// A window below `parent`, with a class already set if one is given.
void addWindow(Window window, Window parent, const std::string& instance = "", const std::string& className = "");
// Each call as "name window [what it set]", in order.
const std::vector<std::string>& calls();
// What the window holds: its WM_CLASS as "instance/class" (empty if none)
// and its _NET_WM_ICON items.
std::string classOf(Window window);
std::vector<unsigned long> iconOf(Window window);
// The fake's own log, for its XMapWindow.
void record(const std::string& call);

}  // namespace xlibfake
