// The enlargement against the recording GL's framebuffer objects, which
// keep what GL would refuse as complaints: the framebuffer of the window's
// size, the nearest-neighbour blit onto the device pixels, a new size, and a
// context without framebuffer objects.
#include "enlargement.h"

#include "gl_fake.h"

#include <GL/glext.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

// Checks the enlargement by running its set-up, resize, present and shut-down against the
// recording GL, then comparing the recorded calls and the bindings and objects left behind. The
// recording is shared by all the tests, so each starts by resetting it. The shut-down comes before
// the complaints are read, so that a refused call while deleting fails the test too, and it runs
// even where a test has shut down already or its set-up failed.
class Enlargement : public ::testing::Test {
protected:
    void SetUp() override { glfake::reset(); }
    void TearDown() override {
        enlargementShutDown();
        EXPECT_EQ(glfake::framebufferComplaints(), std::vector<std::string>{});
    }
};

// Keeps the order of the calls and every repeat, so comparing the result with a whole list also
// fails on one call too many. It is empty if there was no such call.
std::vector<GlCall> callsNamed(const char* name) {
    std::vector<GlCall> found;
    for (const GlCall& call : glfake::calls()) {
        if (call.name == name) found.push_back(call);
    }
    return found;
}

TEST_F(Enlargement, DrawsIntoAFramebufferOfTheWindowsSizeBoundForTheProgram) {
    ASSERT_TRUE(enlargementSetUp(glfake::procAddress, {233, 207}));
    EXPECT_TRUE(enlargementActive());
    EXPECT_EQ(callsNamed("glRenderbufferStorage"),
              (std::vector<GlCall>{glCall("glRenderbufferStorage", {GL_RENDERBUFFER, GL_RGBA8, 233, 207})}));
    // Framebuffer 0 is the window itself.
    EXPECT_NE(glfake::drawFramebuffer(), 0u) << "the program would draw into the window";
    EXPECT_EQ(glfake::readFramebuffer(), glfake::drawFramebuffer());
    // The framebuffer and the renderbuffer that holds its colours.
    EXPECT_EQ(glfake::liveFramebufferObjects(), 2);
}

struct PresentCase {
    PixelSize window;
    PixelSize device;
};

TEST_F(Enlargement, CopiesTheWholeFrameOntoTheDevicePixelsByNearestNeighbourAndBindsItAgain) {
    // Scales of exactly 2 and 3, and one between whole numbers: 1.5 times 233 x 207 is 349.5 x
    // 310.5, here 350 x 311.
    const PresentCase cases[] = {{{233, 207}, {466, 414}}, {{233, 207}, {350, 311}}, {{600, 207}, {1800, 621}}};
    for (const PresentCase& c : cases) {
        glfake::reset();
        ASSERT_TRUE(enlargementSetUp(glfake::procAddress, c.window));
        const unsigned int framebuffer = glfake::drawFramebuffer();
        // The set-up's calls are recorded too; only those from this index on belong to the
        // present.
        const std::size_t before = glfake::calls().size();
        enlargementPresent(c.device);
        const std::vector<GlCall> present(glfake::calls().begin() + static_cast<std::ptrdiff_t>(before),
                                          glfake::calls().end());
        // The order matters: the blit reads the framebuffer and writes to the window, so both
        // bindings come first. The last bind, to GL_FRAMEBUFFER, sets reading and drawing
        // together, so the next frame is drawn off the window again.
        const std::vector<GlCall> expected = {
            glCall("glBindFramebuffer", {GL_READ_FRAMEBUFFER, double(framebuffer)}),
            glCall("glBindFramebuffer", {GL_DRAW_FRAMEBUFFER, 0}),
            glCall("glBlitFramebuffer",
                   {0, 0, double(c.window.width), double(c.window.height), 0, 0, double(c.device.width),
                    double(c.device.height), GL_COLOR_BUFFER_BIT, GL_NEAREST}),
            glCall("glBindFramebuffer", {GL_FRAMEBUFFER, double(framebuffer)}),
        };
        EXPECT_EQ(present, expected) << c.window.width << " x " << c.window.height;
        // Ends this case's set-up so that the next one makes its framebuffer anew at its own size.
        enlargementShutDown();
    }
}

TEST_F(Enlargement, ANewWindowSizeGetsNewStorageAndTheSameSizeNone) {
    ASSERT_TRUE(enlargementSetUp(glfake::procAddress, {233, 207}));
    // The size is unchanged, so this call adds no entry to the list below: three resizes and the
    // set-up give three storages.
    enlargementResize({233, 207});
    enlargementResize({300, 300});
    // An empty window still has a pixel to draw into, as the program's own reshape makes it 1 x 1.
    enlargementResize({0, 0});
    EXPECT_EQ(callsNamed("glRenderbufferStorage"),
              (std::vector<GlCall>{glCall("glRenderbufferStorage", {GL_RENDERBUFFER, GL_RGBA8, 233, 207}),
                                   glCall("glRenderbufferStorage", {GL_RENDERBUFFER, GL_RGBA8, 300, 300}),
                                   glCall("glRenderbufferStorage", {GL_RENDERBUFFER, GL_RGBA8, 1, 1})}));
    // The blit's source must be the 1 x 1 really stored, not the 0 x 0 asked for.
    enlargementPresent({2, 2});
    EXPECT_EQ(callsNamed("glBlitFramebuffer").back().args,
              (std::vector<double>{0, 0, 1, 1, 0, 0, 2, 2, GL_COLOR_BUFFER_BIT, GL_NEAREST}));
}

TEST_F(Enlargement, ShuttingDownDeletesEverythingAndLeavesTheWindowBound) {
    ASSERT_TRUE(enlargementSetUp(glfake::procAddress, {233, 207}));
    enlargementShutDown();
    EXPECT_FALSE(enlargementActive());
    EXPECT_EQ(glfake::liveFramebufferObjects(), 0);
    EXPECT_EQ(glfake::drawFramebuffer(), 0u);
    // Nothing after it: the program draws into its window as at scale 1.
    const std::size_t before = glfake::calls().size();
    enlargementPresent({466, 414});
    enlargementResize({100, 100});
    enlargementShutDown();
    // The count is the same only if none of the three calls reached GL, the second shut-down
    // included.
    EXPECT_EQ(glfake::calls().size(), before);
}

TEST_F(Enlargement, WithoutFramebufferObjectsNothingIsMadeOrBound) {
    glfake::setFramebufferObjects(false);
    EXPECT_FALSE(enlargementSetUp(glfake::procAddress, {233, 207}));
    EXPECT_FALSE(enlargementActive());
    EXPECT_TRUE(glfake::calls().empty());
}

TEST_F(Enlargement, AnIncompleteFramebufferIsDeletedAndTheWindowBoundAgain) {
    // Completeness can be asked only of a framebuffer already made, so unlike the case above, this
    // failure has objects to delete and a binding to undo.
    glfake::setFramebufferCompletion(false);
    EXPECT_FALSE(enlargementSetUp(glfake::procAddress, {233, 207}));
    EXPECT_FALSE(enlargementActive());
    EXPECT_EQ(glfake::liveFramebufferObjects(), 0);
    EXPECT_EQ(glfake::drawFramebuffer(), 0u);
}

}  // namespace
