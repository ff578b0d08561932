// Xlib's own XMapWindow, as the fake has it: the one a program's XMapWindow
// finds after its own.
#include "xlib_fake.h"

extern "C" int XMapWindow(_XDisplay*, Window window) {
    xlibfake::record("XMapWindow " + std::to_string(window));
    return 1;
}
