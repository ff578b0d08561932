// The browser's side of the browser build (web/browser.cpp) over a recording
// html5.h: what it asks of the page's canvas and WebGL, and the page's
// events as they reach GLUT, whose side this file records in its place.
#include "browser.h"
#include "html5_fake.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using html5fake::page;

// What GLUT heard, in order.
std::vector<std::string> heard;

class Browser : public ::testing::Test {
protected:
    void SetUp() override {
        html5fake::reset();
        heard.clear();
        ASSERT_TRUE(browserCreateContext());
        browserListen(true);
    }
    void TearDown() override { browserListen(false); }
};

// The context the GL layer draws through: WebGL 1 with nothing the window
// does not use, its drawing buffer not kept, no extension enabled unasked.
TEST_F(Browser, MakesTheCanvassWebGlOneContextWithTheWindowsAttributes) {
    EXPECT_EQ(page().contextTarget, "#view");
    EXPECT_FALSE(page().alpha);
    EXPECT_FALSE(page().depth);
    EXPECT_FALSE(page().stencil);
    EXPECT_FALSE(page().antialias);
    EXPECT_FALSE(page().preserveDrawingBuffer);
    EXPECT_EQ(page().majorVersion, 1);
    EXPECT_FALSE(page().extensionsByDefault);
    page().givesContext = false;
    EXPECT_FALSE(browserCreateContext());
}

// Without WebGL at all no context is asked for: Emscripten's making of one
// fails on a page without WebGLRenderingContext.
TEST_F(Browser, AsksForNoContextWhereThePageHasNoWebGl) {
    EXPECT_EQ(page().contextsAskedFor, 1);
    page().hasWebGl = false;
    EXPECT_FALSE(browserCreateContext());
    EXPECT_EQ(page().contextsAskedFor, 1);
}

// Every key of the page reaches GLUT with its modifiers, and its default
// action stays the page's (Tab moves the focus, Space presses a button).
TEST_F(Browser, GivesGlutEveryKeyWithItsModifiersAndKeepsItsDefaultAction) {
    struct Case {
        const char* key;
        bool ctrl, alt, meta;
        const char* heard;
    };
    const Case cases[] = {
        {"x", false, false, false, "key x"},
        {"x", true, false, false, "key x ctrl"},
        {"x", false, true, false, "key x alt"},
        {"x", false, false, true, "key x meta"},
        {"Tab", false, false, false, "key Tab"},
        {" ", false, false, false, "key  "},
        {"Escape", true, true, true, "key Escape ctrl alt meta"},
    };
    EXPECT_EQ(page().keyTarget, "window") << "the keys of the whole page";
    for (const Case& test : cases) {
        heard.clear();
        const html5fake::Outcome outcome = html5fake::keyDown(test.key, test.ctrl, test.alt, test.meta);
        EXPECT_TRUE(outcome.heard) << test.heard;
        EXPECT_FALSE(outcome.defaultPrevented) << test.heard << ": the page's own action prevented";
        EXPECT_EQ(heard, std::vector<std::string>{test.heard});
    }
}

// The mouse over the canvas, in CSS pixels with the canvas's CSS size.
TEST_F(Browser, HearsTheMouseOverTheCanvas) {
    EXPECT_EQ(page().mouseTarget, "#view");
    page().cssWidth = 466.0;
    page().cssHeight = 414.0;
    const html5fake::Outcome outcome = html5fake::mouseMove(117, 11);
    EXPECT_TRUE(outcome.heard);
    EXPECT_FALSE(outcome.defaultPrevented);
    EXPECT_EQ(heard, std::vector<std::string>{"mouse 117,11 over 466x414"});
}

// The loss's default is prevented, so that the browser may give WebGL back;
// both reach GLUT, and the loss is known without an event too.
TEST_F(Browser, HearsWebGlTakenAwayKeepsItsWayBackAndHearsItGivenBack) {
    EXPECT_EQ(page().lostTarget, "#view");
    EXPECT_EQ(page().restoredTarget, "#view");
    EXPECT_FALSE(browserContextLost());
    const html5fake::Outcome lost = html5fake::contextLost();
    EXPECT_TRUE(lost.defaultPrevented) << "the context could never be given back";
    EXPECT_TRUE(browserContextLost());
    EXPECT_TRUE(html5fake::contextRestored().heard);
    EXPECT_FALSE(browserContextLost());
    EXPECT_EQ(heard, (std::vector<std::string>{"lost", "restored"}));
}

TEST_F(Browser, StopsHearingEverythingWhenToldTo) {
    browserListen(false);
    EXPECT_FALSE(html5fake::keyDown("x").heard);
    EXPECT_FALSE(html5fake::mouseMove(1, 1).heard);
    EXPECT_FALSE(html5fake::contextLost().heard);
    EXPECT_FALSE(html5fake::contextRestored().heard);
    EXPECT_TRUE(heard.empty());
    for (const std::string& target : {page().keyTarget, page().mouseTarget, page().lostTarget, page().restoredTarget})
        EXPECT_EQ(target, "");
}

// One animation frame and one idle timer at a time; each cancelled is gone.
TEST_F(Browser, RunsTheFrameAndTheIdleTimerOnceEachAndCancelsThem) {
    browserRequestFrame();
    EXPECT_TRUE(html5fake::runFrame());
    EXPECT_FALSE(html5fake::runFrame());
    browserRequestFrame();
    browserCancelFrame();
    EXPECT_FALSE(html5fake::runFrame());

    browserStartIdleTimer(250.0);
    EXPECT_EQ(page().timerMilliseconds, 250.0);
    EXPECT_TRUE(html5fake::runTimer());
    EXPECT_FALSE(html5fake::runTimer());
    browserStartIdleTimer(250.0);
    browserCancelIdleTimer();
    EXPECT_FALSE(html5fake::runTimer());
    EXPECT_EQ(heard, (std::vector<std::string>{"frame", "idle"}));
}

TEST_F(Browser, TellsThePageThroughItsHooks) {
    int width = 0;
    int height = 0;
    browserCanvasSize(width, height);
    EXPECT_EQ(std::make_pair(width, height), std::make_pair(466, 414));
    browserTellWindowSize(300, 200);
    browserKeepPicture();
    browserTellWebGlAway();
    browserTellWebGlBack();
    browserTellNoWebGl();
    EXPECT_EQ(page().hooks,
              (std::vector<std::string>{"windowSized 300 200", "keepPicture", "webglAway", "webglBack", "noWebGL"}));
}

}  // namespace

// GLUT's side, recorded.
void glutBrowserFrame() { heard.emplace_back("frame"); }
void glutBrowserKey(const char* key, bool ctrl, bool alt, bool meta) {
    heard.push_back(std::string("key ") + key + (ctrl ? " ctrl" : "") + (alt ? " alt" : "") + (meta ? " meta" : ""));
}
void glutBrowserMouse(double x, double y, double cssWidth, double cssHeight) {
    auto whole = [](double value) { return std::to_string(static_cast<long>(value)); };
    heard.push_back("mouse " + whole(x) + "," + whole(y) + " over " + whole(cssWidth) + "x" + whole(cssHeight));
}
void glutBrowserIdle() { heard.emplace_back("idle"); }
void glutBrowserContextLost() { heard.emplace_back("lost"); }
void glutBrowserContextRestored() { heard.emplace_back("restored"); }
