// The fake's windows and log, and every call but XMapWindow (xlib_fake_map.cpp).
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "xlib_fake.h"

#include <cstdlib>
#include <cstring>
#include <map>

namespace xlibfake {
namespace {

// A default entry is a top-level window with no class and no icon, which is also what a lookup by
// [] creates for an unknown number.
struct FakeWindow {
    Window parent = ROOT;
    std::string instance;
    std::string className;
    std::vector<unsigned long> icon;
};

// Looking up with [] adds the window, after which XQueryTree succeeds for it; use find where an
// unknown window must stay unknown.
std::map<Window, FakeWindow>& windows() {
    static std::map<Window, FakeWindow> all;
    return all;
}

std::vector<std::string>& log() {
    static std::vector<std::string> all;
    return all;
}

// The atoms the fake knows, by name; any other name is the next number.
std::vector<std::string>& atoms() {
    // The index is the atom's number. Slot 0 is X's None, so the search in XInternAtom starts at
    // 1.
    static std::vector<std::string> names = {"", "_NET_WM_ICON"};
    return names;
}

// Allocated with malloc because the caller releases it through XFree, which calls free.
char* copy(const std::string& text) {
    char* owned = static_cast<char*>(std::malloc(text.size() + 1));
    std::memcpy(owned, text.c_str(), text.size() + 1);
    return owned;
}

}  // namespace

// The atoms stay, so numbers a program has kept from an earlier test remain valid.
void reset() {
    windows().clear();
    log().clear();
}

void addWindow(Window window, Window parent, const std::string& instance, const std::string& className) {
    // Adding a number again replaces the whole entry, its icon included.
    windows()[window] = FakeWindow{parent, instance, className, {}};
}

const std::vector<std::string>& calls() { return log(); }

std::string classOf(Window window) {
    const FakeWindow& w = windows()[window];
    return w.instance.empty() && w.className.empty() ? "" : w.instance + "/" + w.className;
}

std::vector<unsigned long> iconOf(Window window) { return windows()[window].icon; }

void record(const std::string& call) { log().push_back(call); }

}  // namespace xlibfake

using xlibfake::record;

extern "C" {

Status XQueryTree(Display*, Window window, Window* root, Window* parent, Window** children, unsigned int* count) {
    record("XQueryTree " + std::to_string(window));
    const auto found = xlibfake::windows().find(window);
    // A window never added fails here with the outputs untouched, the case of a window the server
    // no longer knows.
    if (found == xlibfake::windows().end()) return 0;
    *root = xlibfake::ROOT;
    *parent = found->second.parent;
    *children = nullptr;
    *count = 0;
    return 1;
}

Status XGetClassHint(Display*, Window window, XClassHint* hint) {
    record("XGetClassHint " + std::to_string(window));
    const xlibfake::FakeWindow& w = xlibfake::windows()[window];
    // One name alone is enough to count as a class; the other is then returned as an allocated
    // empty string.
    if (w.instance.empty() && w.className.empty()) return 0;
    hint->res_name = xlibfake::copy(w.instance);
    hint->res_class = xlibfake::copy(w.className);
    return 1;
}

int XSetClassHint(Display*, Window window, XClassHint* hint) {
    xlibfake::FakeWindow& w = xlibfake::windows()[window];
    w.instance = hint->res_name;
    w.className = hint->res_class;
    record("XSetClassHint " + std::to_string(window) + " " + w.instance + "/" + w.className);
    return 1;
}

// The only-if-exists flag is ignored: an unknown name is always added, the first one as atom 2.
Atom XInternAtom(Display*, const char* name, Bool) {
    std::vector<std::string>& names = xlibfake::atoms();
    for (std::size_t atom = 1; atom < names.size(); ++atom) {
        if (names[atom] == name) return atom;
    }
    names.emplace_back(name);
    return names.size() - 1;
}

int XChangeProperty(Display*, Window window, Atom property, Atom type, int format, int mode, const unsigned char* data,
                    int count) {
    // An atom that was never interned is logged as "?" instead of being read past the end.
    const std::string name = property < xlibfake::atoms().size() ? xlibfake::atoms()[property] : "?";
    record("XChangeProperty " + std::to_string(window) + " " + name + " " + (type == XA_CARDINAL ? "CARDINAL" : "?") +
           "/" + std::to_string(format) + (mode == PropModeReplace ? " replace " : " ? ") + std::to_string(count));
    if (name == "_NET_WM_ICON" && format == 32) {
        // Xlib takes 32-bit items as longs.
        const auto* items = reinterpret_cast<const unsigned long*>(data);
        // The count is in items, not bytes: a 2 x 1 icon is 4 longs, width, height and two pixels.
        // The old icon is replaced whatever the mode.
        xlibfake::windows()[window].icon.assign(items, items + count);
    }
    return 1;
}

int XFree(void* data) {
    std::free(data);
    return 1;
}

int XMapRaised(Display*, Window window) {
    record("XMapRaised " + std::to_string(window));
    return 1;
}

}  // extern "C"
