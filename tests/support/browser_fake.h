// A recording stand-in for the browser's side of the browser build's GLUT
// (web/browser.h), so that GLUT runs natively under the unit tests: a test
// runs the animation frame and the idle timer when it likes, and sees what
// GLUT asked of the page.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace browserfake {

struct Browser {
    bool givesContext = true;
    bool lost = false;  // what isContextLost() answers
    bool listening = false;
    bool frameRequested = false;
    bool idleTimerOn = false;
    double idleMilliseconds = 0.0;
    int canvasWidth = 466;
    int canvasHeight = 414;
    std::vector<std::pair<int, int>> windowSizesTold;
    // How many sizes the page had been told when the context was made; -1 before.
    int sizesToldBeforeContext = -1;
    int picturesKept = 0;
    int runsForever = 0;
    // What the page was told of WebGL, in order: "away", "back", "none".
    std::vector<std::string> webglTold;
};

Browser& browser();
// A browser with nothing asked of it yet.
void reset();
// The animation frame, if GLUT asked for one; false if it had not.
bool runFrame();
// The idle timer, if it runs; false if it did not.
bool runIdleTimer();

}  // namespace browserfake
