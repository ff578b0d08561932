// The browser build's GLUT, run natively over a recording browser and the
// real GL layer (over the recording WebGL): GLUT's rules for reshape,
// display and keys, the frames on the canvas, and the wait for idleness.
#include "browser.h"
#include "browser_fake.h"
#include "gl_layer.h"
#include "glut_testing.h"
#include "webgl_fake.h"

#include <GL/gl.h>
#include <GL/glut.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using browserfake::browser;

// What the program heard from GLUT, in order.
std::vector<std::string> heard;
bool swapsInDisplay = true;
bool readsErrorsInDisplay = false;
std::vector<GLenum> errorsRead;

void display() {
    heard.emplace_back("display");
    glClear(GL_COLOR_BUFFER_BIT);
    glBegin(GL_POINTS);
    glVertex2i(0, 0);
    glEnd();
    if (swapsInDisplay) glutSwapBuffers();
    if (readsErrorsInDisplay) errorsRead.push_back(glGetError());
}
void reshape(int width, int height) {
    heard.push_back("reshape " + std::to_string(width) + "x" + std::to_string(height));
}
void keyboard(unsigned char key, int x, int y) {
    heard.push_back("key " + std::to_string(key) + " at " + std::to_string(x) + "," + std::to_string(y));
}

// The canvas's frames so far: the draws onto the canvas itself.
int framesOnTheCanvas() {
    int frames = 0;
    for (const webglfake::DrawCall& draw : webglfake::draws()) frames += draw.framebuffer == 0;
    return frames;
}

int webglCalls(const std::string& name) {
    int n = 0;
    for (const std::string& call : webglfake::calls()) n += call == name;
    return n;
}

// A program's start, as the programs make it, up to GLUT's main loop: its
// window of 233 x 207 open, nothing drawn yet.
class Glut : public ::testing::Test {
protected:
    void SetUp() override {
        glutBrowserReset();
        glLayerShutDown();
        browserfake::reset();
        webglfake::restoreContext();
        webglfake::reset();
        webglfake::clearErrors();
        heard.clear();
        errorsRead.clear();
        swapsInDisplay = true;
        readsErrorsInDisplay = false;
    }

    // WebGL refuses nothing GLUT and the layer do.
    void TearDown() override { EXPECT_EQ(webglfake::complaints(), std::vector<std::string>{}); }

    static void start(bool withReshape = true) {
        glutInitWindowSize(233, 207);
        glutInitWindowPosition(0, 0);
        ASSERT_EQ(glutCreateWindow("Pimbosk"), 1);
        glutDisplayFunc(display);
        if (withReshape) glutReshapeFunc(reshape);
        glutKeyboardFunc(keyboard);
        glClearColor(0, 0, 0, 0);
        glutMainLoop();
    }
};

// As a native GLUT handles the first events at once: the first reshape and
// display, and the first frame on the canvas, before the main loop returns
// to the browser.
TEST_F(Glut, ReshapesBeforeTheFirstDisplayAndShowsItBeforeTheLoopReturns) {
    start();
    EXPECT_EQ(browser().runsForever, 1);
    EXPECT_EQ(heard, (std::vector<std::string>{"reshape 233x207", "display"}));
    EXPECT_EQ(framesOnTheCanvas(), 1);
    EXPECT_EQ(browser().windowSizesTold, (std::vector<std::pair<int, int>>{{233, 207}}));
    EXPECT_EQ(browser().sizesToldBeforeContext, 1) << "the canvas laid out after its drawing buffer was made";
    EXPECT_FALSE(browserfake::runFrame()) << "a frame asked for with nothing to do";
    // Later frames wait for the animation frame.
    display();
    EXPECT_EQ(framesOnTheCanvas(), 1);
    ASSERT_TRUE(browserfake::runFrame());
    EXPECT_EQ(framesOnTheCanvas(), 2);
}

// Without a reshape callback GLUT sets the viewport to the window.
TEST_F(Glut, ReshapesByTheViewportWithoutACallback) {
    start(false);
    webReshapeWindow(300, 100);
    webglfake::reset();
    heard.clear();
    browserfake::runFrame();
    EXPECT_EQ(heard, std::vector<std::string>{"display"});
    ASSERT_FALSE(webglfake::draws().empty());
    const GLint* viewport = webglfake::draws()[0].viewport;
    EXPECT_EQ(std::vector<GLint>(viewport, viewport + 4), (std::vector<GLint>{0, 0, 300, 100}));
}

// Sizes asked for between two frames are one reshape, to the last, and one
// display; the same size again is no change at all.
TEST_F(Glut, ReshapesOnceAFrameAndOnlyOnAChangeOfSize) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> sizes;
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {"one size", {{300, 300}}, {"reshape 300x300", "display"}},
        {"three sizes", {{300, 300}, {640, 480}, {500, 400}}, {"reshape 500x400", "display"}},
        {"the same size", {{500, 400}}, {}},
        {"no size of 0", {{0, -5}}, {"reshape 1x1", "display"}},
        {"away and back", {{640, 480}, {1, 1}}, {"reshape 1x1", "display"}},
    };
    start();
    browserfake::runFrame();
    for (const Case& test : cases) {
        heard.clear();
        browser().windowSizesTold.clear();
        for (const auto& [width, height] : test.sizes) webReshapeWindow(width, height);
        browserfake::runFrame();
        EXPECT_EQ(heard, test.heard) << test.what;
        EXPECT_EQ(browser().windowSizesTold.size(), test.heard.empty() || test.sizes.size() == 2 ? 0u : 1u)
            << test.what << ": the page is told each new size once, the picture's";
    }
}

// Keys go to the program with GLUT's character and the mouse in window
// pixels; the browser's own keys, with Ctrl, Alt or Meta, do not.
TEST_F(Glut, GivesTheKeysAsGlutsCharactersWithTheMouseInWindowPixels) {
    struct Case {
        const char* key;
        bool ctrl, alt, meta;
        const char* heard;  // null: the program hears nothing
    };
    const Case cases[] = {
        {"x", false, false, false, "key 120 at 58,5"},
        {"X", false, false, false, "key 88 at 58,5"},
        {"Escape", false, false, false, "key 27 at 58,5"},
        {"x", true, false, false, nullptr},
        {"x", false, true, false, nullptr},
        {"x", false, false, true, nullptr},
        {"ArrowLeft", false, false, false, nullptr},
        {"Shift", false, false, false, nullptr},
    };
    start();
    browserfake::runFrame();
    // The view shown at twice the window's size: CSS (117, 11) is window (58, 5).
    glutBrowserMouse(117.0, 11.0, 466.0, 414.0);
    for (const Case& test : cases) {
        heard.clear();
        glutBrowserKey(test.key, test.ctrl, test.alt, test.meta);
        EXPECT_EQ(heard, test.heard ? std::vector<std::string>{test.heard} : std::vector<std::string>{})
            << test.key << (test.ctrl ? " with Ctrl" : "") << (test.alt ? " with Alt" : "")
            << (test.meta ? " with Meta" : "");
    }
}

TEST(GlutKeys, NamesTheCharactersGlutGives) {
    const std::pair<const char*, int> cases[] = {
        {"x", 'x'},           {"Z", 'Z'},         {" ", ' '},         {"~", '~'},
        {"Escape", 27},       {"Enter", 13},      {"Backspace", 8},   {"Tab", 9},
        {"Delete", 127},      {"\xc3\xa9", 0xe9}, {"\xc2\xa0", 0xa0}, {"\xc2\x80", -1},
        {"\xe2\x82\xac", -1}, {"ArrowLeft", -1},  {"F1", -1},         {"Shift", -1},
        {"Dead", -1},         {"", -1},           {"xx", -1},
    };
    for (const auto& [key, character] : cases) EXPECT_EQ(glutKeyCharacter(key), character) << "\"" << key << "\"";
}

// The programs draw inside the key callback: a burst of keys is a burst of
// frames into the picture, and the canvas is drawn once, at the next
// animation frame.
TEST_F(Glut, DrawsTheCanvasOnceAFrameHoweverManySwaps) {
    start();
    browserfake::runFrame();
    webglfake::reset();
    for (int i = 0; i < 10; ++i) display();
    EXPECT_EQ(framesOnTheCanvas(), 0) << "drawn onto the canvas on a frame's path";
    ASSERT_TRUE(browserfake::runFrame());
    EXPECT_EQ(framesOnTheCanvas(), 1);
    const webglfake::DrawCall& shown = webglfake::draws().back();
    EXPECT_EQ(std::vector<GLint>(shown.viewport, shown.viewport + 4), (std::vector<GLint>{0, 0, 466, 414}))
        << "the canvas's whole drawing buffer";
}

// Once the program has been idle a while: WebGL's errors are asked for,
// and without one the picture is drawn again for the page to keep. Never
// before, however many frames.
TEST_F(Glut, AsksWebGlAndKeepsThePictureOnlyWhenIdle) {
    start();
    browserfake::runFrame();
    for (int i = 0; i < 5; ++i) {
        display();
        browserfake::runFrame();
    }
    EXPECT_EQ(webglCalls("glGetError"), 0);
    EXPECT_EQ(browser().picturesKept, 0);
    EXPECT_TRUE(browser().idleTimerOn);
    EXPECT_GE(browser().idleMilliseconds, 100.0) << "a burst of keys would ask";
    const int shown = framesOnTheCanvas();
    ASSERT_TRUE(browserfake::runIdleTimer());
    EXPECT_GE(webglCalls("glGetError"), 1);
    EXPECT_EQ(browser().picturesKept, 1);
    EXPECT_EQ(framesOnTheCanvas(), shown + 1) << "the copy is of the canvas drawn again";
    EXPECT_FALSE(browser().frameRequested);
}

// An error WebGL reports between frames reaches the program at its next
// glGetError: GLUT posts a display for it.
TEST_F(Glut, BringsWebGlsErrorToTheProgramsNextGlGetError) {
    readsErrorsInDisplay = true;
    start();
    browserfake::runFrame();
    webglfake::queueError(GL_OUT_OF_MEMORY);
    display();
    browserfake::runFrame();
    EXPECT_EQ(errorsRead, (std::vector<GLenum>{GL_NO_ERROR, GL_NO_ERROR}));
    heard.clear();
    browserfake::runIdleTimer();
    EXPECT_EQ(browser().picturesKept, 0);
    ASSERT_TRUE(browserfake::runFrame());
    EXPECT_EQ(heard, std::vector<std::string>{"display"});
    EXPECT_EQ(errorsRead.back(), static_cast<GLenum>(GL_OUT_OF_MEMORY));
}

// While WebGL is away the program hears nothing and nothing is drawn.
TEST_F(Glut, HoldsEverythingBackWhileWebGlIsAway) {
    for (const bool heardTheEvent : {true, false}) {
        const char* how = heardTheEvent ? "after the event" : "by isContextLost, before the event";
        SetUp();
        start();
        browserfake::runFrame();
        heard.clear();
        if (heardTheEvent)
            glutBrowserContextLost();
        else
            browser().lost = true;
        glutBrowserKey("x", false, false, false);
        webReshapeWindow(300, 300);
        webShowFrame();
        browserfake::runFrame();
        browserfake::runIdleTimer();
        EXPECT_TRUE(heard.empty()) << how;
        EXPECT_EQ(browser().picturesKept, 0) << how;
        EXPECT_EQ(webglCalls("glGetError"), 0) << how;
    }
}

// After glutDestroyWindow GLUT hears nothing, asks for nothing and draws
// nothing: the page keeps the last picture.
TEST_F(Glut, LeavesTheLastPictureOnceTheWindowIsDestroyed) {
    start();
    browserfake::runFrame();
    display();
    glutDestroyWindow(1);
    EXPECT_FALSE(browser().listening);
    EXPECT_FALSE(browser().frameRequested);
    EXPECT_FALSE(browser().idleTimerOn);
    webglfake::reset();
    heard.clear();
    glutBrowserKey("x", false, false, false);
    webReshapeWindow(300, 300);
    glutSwapBuffers();
    webShowFrame();
    EXPECT_FALSE(browserfake::runFrame());
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(framesOnTheCanvas(), 0);
}

// The page lays its view out anew (its buffer emptied) and has the last
// frame drawn again, at the view's new size; before the first frame there
// is none to draw.
TEST_F(Glut, DrawsTheLastFrameAgainWhenThePageAsks) {
    glutInitWindowSize(233, 207);
    ASSERT_EQ(glutCreateWindow("Pimbosk"), 1);
    glutDisplayFunc(display);
    webShowFrame();
    EXPECT_EQ(framesOnTheCanvas(), 0) << "drawn before the first frame";
    glutMainLoop();
    browser().canvasWidth = 699;
    browser().canvasHeight = 621;
    webShowFrame();
    EXPECT_EQ(framesOnTheCanvas(), 2);
    const GLint* viewport = webglfake::draws().back().viewport;
    EXPECT_EQ(std::vector<GLint>(viewport, viewport + 4), (std::vector<GLint>{0, 0, 699, 621}));
}

// The page is told first, then the program ends as a native GLUT does
// without a display.
TEST_F(Glut, TellsThePageAndEndsTheProgramWithAMessageWithoutWebGl) {
    browser().givesContext = false;
    EXPECT_EXIT(glutCreateWindow("Pimbosk"), ::testing::ExitedWithCode(1),
                ::testing::AllOf(::testing::HasSubstr("the page told: no WebGL\n"),
                                 ::testing::HasSubstr("this page's canvas has no WebGL")));
}

// The window is GLUT's from its creation to its destruction: no WebGL
// object before it, none left after it.
TEST_F(Glut, MakesWebGlsObjectsWithTheWindowAndDeletesThemWithIt) {
    glClearColor(0, 0, 0, 0);
    display();
    EXPECT_EQ(webglfake::calls(), std::vector<std::string>{}) << "WebGL called before the window";
    heard.clear();
    start();
    EXPECT_EQ(webglfake::objectsMade(), 10);
    EXPECT_EQ(webglCalls("glLinkProgram"), 2) << "linked before the first frame";
    EXPECT_EQ(framesOnTheCanvas(), 1);
    display();
    browserfake::runFrame();
    EXPECT_EQ(webglfake::objectsMade(), 10) << "made again at a later frame";
    glutDestroyWindow(1);
    EXPECT_EQ(webglfake::liveObjects(), 0);
}

// WebGL taken away after six frames at 300 x 300: the page is told, and when
// WebGL is given back the layer is set up again, the window reshaped at the
// size it had and displayed at once, its picture drawn onto the canvas in
// the same task; keys reach the program again at once.
TEST_F(Glut, GivesWebGlBackToTheProgramAsItWasWithoutAFrame) {
    start();
    browserfake::runFrame();
    webReshapeWindow(300, 300);
    browserfake::runFrame();
    for (int i = 0; i < 6; ++i) glutBrowserKey("x", false, false, false);
    browserfake::runFrame();

    webglfake::loseContext();
    browser().lost = true;
    glutBrowserContextLost();
    EXPECT_EQ(browser().webglTold, std::vector<std::string>{"away"});
    EXPECT_FALSE(browser().frameRequested);
    EXPECT_FALSE(browser().idleTimerOn);

    webglfake::restoreContext();
    webglfake::reset();
    browser().lost = false;
    heard.clear();
    glutBrowserContextRestored();
    EXPECT_EQ(browser().webglTold, (std::vector<std::string>{"away", "back"}));
    EXPECT_EQ(heard, (std::vector<std::string>{"reshape 300x300", "display"}));
    EXPECT_EQ(webglfake::objectsMade(), 10) << "the layer's objects made again";
    ASSERT_EQ(framesOnTheCanvas(), 1) << "the picture not drawn onto the canvas at once";
    const webglfake::Texture* picture = webglfake::textureOf(webglfake::draws().front().framebuffer);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(std::make_pair(picture->width, picture->height), std::make_pair(300, 300));
    EXPECT_FALSE(browser().frameRequested) << "a frame asked for with nothing to do";

    heard.clear();
    glutBrowserKey("z", false, false, false);
    EXPECT_EQ(heard, std::vector<std::string>{"key 122 at 0,0"});
    // A second restore, or one with no loss, does nothing.
    heard.clear();
    glutBrowserContextRestored();
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(browser().webglTold.size(), 2u);
}

// WebGL taken away after a key's frame was swapped into the window's picture
// and before the animation frame that shows it: the layer's objects of the
// old context, and what it knew of them (which program is in use), are
// gone, so the frame drawn when WebGL is back uses the new context's own.
TEST_F(Glut, DrawsWithTheNewContextsObjectsWhenWebGlIsLostBetweenAKeysSwapAndItsFrame) {
    start();
    browserfake::runFrame();
    // What the programs do inside their keyboard callback.
    display();
    ASSERT_TRUE(browser().frameRequested) << "the key's frame is not waiting for the animation frame";

    webglfake::loseContext();
    browser().lost = true;
    glutBrowserContextLost();
    webglfake::restoreContext();
    webglfake::reset();
    browser().lost = false;
    glutBrowserContextRestored();
    ASSERT_EQ(framesOnTheCanvas(), 1) << "the picture not drawn onto the canvas when WebGL came back";
    display();
    browserfake::runFrame();
    EXPECT_EQ(framesOnTheCanvas(), 2);
    // TearDown: WebGL refused nothing, no draw without a program among it.
}

// The programs open one window; a second is refused as GLUT refuses what it
// cannot do, and the first keeps its canvas and context.
TEST_F(Glut, OpensOneWindowOnly) {
    start();
    const int made = webglfake::objectsMade();
    heard.clear();
    EXPECT_EQ(glutCreateWindow("another"), 0);
    EXPECT_EQ(browser().windowSizesTold.size(), 1u) << "the canvas laid out again for a second window";
    EXPECT_EQ(webglfake::objectsMade(), made) << "the layer set up again for a second window";
    browserfake::runFrame();
    EXPECT_TRUE(heard.empty()) << "a second window reshaped or displayed";
}

// A window destroyed while WebGL was away stays destroyed when it comes back.
TEST_F(Glut, LeavesADestroyedWindowAloneWhenWebGlComesBack) {
    start();
    browserfake::runFrame();
    webglfake::loseContext();
    glutBrowserContextLost();
    glutDestroyWindow(1);
    webglfake::restoreContext();
    webglfake::reset();
    heard.clear();
    glutBrowserContextRestored();
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(webglfake::calls(), std::vector<std::string>{});
    EXPECT_EQ(browser().webglTold, std::vector<std::string>{"away"});
}

}  // namespace
