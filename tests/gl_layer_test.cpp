// The browser build's GL layer, run natively over a recording WebGL: its
// matrices, how a frame's pairs become draws, and GL's errors.
#include "gl_layer.h"
#include "gl_matrix.h"
#include "sector_panel.h"
#include "webgl_fake.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using webglfake::DrawCall;

// ---- Matrices ----

struct Point3 {
    float x, y, z;
};

Point3 applied(const Matrix& m, Point3 p) {
    const ClipPoint clip = transform(m, p.x, p.y, p.z);
    return {clip.x, clip.y, clip.z};
}

void expectExactly(Point3 observed, Point3 expected, const std::string& what) {
    EXPECT_EQ(observed.x, expected.x) << what;
    EXPECT_EQ(observed.y, expected.y) << what;
    EXPECT_EQ(observed.z, expected.z) << what;
}

TEST(GlMatrix, ComposesInGlOrderTheLastMatrixActingFirst) {
    const Matrix translateThenScale = multiply(translation(1, 2, 3), scaling(2, 3, 4));
    const Matrix scaleThenTranslate = multiply(scaling(2, 3, 4), translation(1, 2, 3));
    expectExactly(applied(translateThenScale, {1, 1, 1}), {3, 5, 7}, "T * S scales first");
    expectExactly(applied(scaleThenTranslate, {1, 1, 1}), {4, 9, 16}, "S * T translates first");
}

TEST(GlMatrix, RotatesAboutACoordinateAxisWithTheAngleAndItsSinAndCosInSinglePrecision) {
    struct Case {
        const char* what;
        float angle;
        Point3 axis, from;
        Point3 to;
    };
    // As Mesa keeps them after glRotatef (rotation_e2e compares every angle
    // the programs reach): the angle is rounded to single precision first.
    const float c90 = -4.37113883e-8f;  // not 0
    const float c30 = 0.866025388f;
    const float s30 = 0.5f;
    const Case cases[] = {
        {"90 about +z turns x to y", 90, {0, 0, 1}, {1, 0, 0}, {c90, 1, 0}},
        {"90 about -z turns x to -y", 90, {0, 0, -1}, {1, 0, 0}, {c90, -1, 0}},
        // The general form's (1 - c) + c is 0.99999994 here.
        {"95 about +y leaves y exactly", 95, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}},
        {"30 about +y turns x towards -z", 30, {0, 1, 0}, {1, 0, 0}, {c30, 0, -s30}},
        {"30 about +x turns y towards +z", 30, {1, 0, 0}, {0, 1, 0}, {0, c30, s30}},
        {"an axis of length 5 is the unit axis", 30, {0, 5, 0}, {1, 0, 0}, {c30, 0, -s30}},
    };
    for (const Case& test : cases) {
        Matrix matrix;
        ASSERT_TRUE(rotation(test.angle, test.axis.x, test.axis.y, test.axis.z, matrix)) << test.what;
        expectExactly(applied(matrix, test.from), test.to, test.what);
    }
}

TEST(GlMatrix, RotatesAboutAnyAxisAndRefusesAnAxisOfNoLength) {
    Matrix matrix;
    ASSERT_TRUE(rotation(120, 1, 1, 1, matrix));
    const Point3 turned = applied(matrix, {1, 0, 0});
    EXPECT_NEAR(turned.x, 0, 1e-6);
    EXPECT_NEAR(turned.y, 1, 1e-6);
    EXPECT_NEAR(turned.z, 0, 1e-6);
    EXPECT_FALSE(rotation(30, 0, 0, 0, matrix));
}

TEST(GlMatrix, PerspectiveIsGlusAndHasNoneWithoutAspectDepthOrField) {
    Matrix matrix;
    ASSERT_TRUE(perspective(90, 2, 1, 3, matrix));
    const float expected[16] = {0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, -2, -1, 0, 0, -3, 0};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(matrix.m[i], expected[i]) << "element " << i;
    EXPECT_FALSE(perspective(90, 0, 1, 3, matrix));
    EXPECT_FALSE(perspective(90, 2, 1, 1, matrix));
    EXPECT_FALSE(perspective(0, 2, 1, 3, matrix));
}

// ---- The layer ----

// Each test starts from the state a program starts with: no pair open, no
// error pending, identity matrices, white, points of size 1, nothing batched;
// the layer set up for a window of 233 x 207 in a new WebGL context, as
// GLUT sets it up. WebGL refuses nothing the layer does.
class GlLayer : public ::testing::Test {
protected:
    void SetUp() override { startAfresh(); }

    void TearDown() override { EXPECT_EQ(webglfake::complaints(), std::vector<std::string>{}); }

    static void startAfresh() {
        glLayerShutDown();
        webglfake::restoreContext();
        webglfake::clearErrors();
        webglfake::setLinkStatus(true);
        glLayerSetUp(233, 207);
        webglfake::reset();
    }

    static std::vector<GLenum> errors() {
        std::vector<GLenum> seen;
        for (GLenum error = glGetError(); error != GL_NO_ERROR && seen.size() < 8; error = glGetError()) {
            seen.push_back(error);
        }
        return seen;
    }

    static int count(const std::string& call) {
        int n = 0;
        for (const std::string& name : webglfake::calls()) n += name == call;
        return n;
    }

    static void pair(GLenum mode, int vertices, int x = 0) {
        glBegin(mode);
        for (int i = 0; i < vertices; ++i) glVertex2i(x + i, i);
        glEnd();
    }
};

std::string describe(const std::vector<DrawCall>& draws) {
    std::string text;
    for (const DrawCall& draw : draws) {
        text += "mode " + std::to_string(draw.mode) + " first " + std::to_string(draw.first) + " count " +
                std::to_string(draw.count) + "; ";
    }
    return text;
}

// The sector program's first frame: its projection and the panel at angle 0.
TEST_F(GlLayer, APanelFrameIsOneUploadAndADrawPerModeChange) {
    fillColorBitmap();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, 233.0 / 207.0, static_cast<double>(0.1f), 300.0);
    glMatrixMode(GL_MODELVIEW);
    // The first frame asks for both links, begun at the set-up and not waited
    // for before, and first uses the batch's program.
    webglfake::reset();
    glClear(GL_COLOR_BUFFER_BIT);
    drawSectorPanel(0.0f, 0.0f);
    glLayerEndFrame();
    const std::vector<std::string> firstUse = {"glUseProgram", "glBindBuffer", "glEnableVertexAttribArray",
                                               "glVertexAttribPointer", "glVertexAttribPointer"};
    std::vector<std::string> firstFrame = {"glClear", "glGetProgramiv", "glGetProgramiv"};
    firstFrame.insert(firstFrame.end(), firstUse.begin(), firstUse.end());
    for (const char* call : {"glBufferSubData", "glDrawArrays", "glDrawArrays", "glDrawArrays", "glDrawArrays"})
        firstFrame.emplace_back(call);
    EXPECT_EQ(webglfake::calls(), firstFrame);

    webglfake::reset();
    glClear(GL_COLOR_BUFFER_BIT);
    drawSectorPanel(0.0f, 0.0f);
    glLayerEndFrame();
    const std::vector<std::string> frame = {"glClear",      "glBufferSubData", "glDrawArrays",
                                            "glDrawArrays", "glDrawArrays",    "glDrawArrays"};
    EXPECT_EQ(webglfake::calls(), frame);
    const std::vector<DrawCall>& draws = webglfake::draws();
    ASSERT_EQ(draws.size(), 4u) << describe(draws);
    const GLenum modes[] = {GL_LINES, GL_LINE_STRIP, GL_LINES, GL_POINTS};
    const GLsizei counts[] = {4, 5, 4, 1366};  // the axes, the square, the vector pair, the fill
    GLint first = 0;
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(draws[i].mode, modes[i]) << describe(draws);
        EXPECT_EQ(draws[i].first, first) << describe(draws);
        EXPECT_EQ(draws[i].count, counts[i]) << describe(draws);
        first += counts[i];
    }
    EXPECT_EQ(draws[3].pointSize, 1.0f);

    // The fill's first point is column 2's top, (2, -1), from cell (52, 49);
    // the vector pair is white after the grey frame.
    const webglfake::ShownVertex& point = draws[3].vertices.at(0);
    const float shade = colorAt(52, 49);
    EXPECT_EQ(point.color[0], shade);
    EXPECT_EQ(point.color[1], shade);
    EXPECT_EQ(point.color[2], 0.0f);
    EXPECT_EQ(draws[0].vertices.at(0).color[0], 0.5f);
    EXPECT_EQ(draws[2].vertices.at(0).color[0], 1.0f);

    // Projection times model-view: the vector's end (50, 28) of the panel at
    // z = -250, under the vertical flip, where a perspective of 45 degrees puts it.
    const webglfake::ShownVertex& end = draws[2].vertices.at(1);
    const double focal = 1.0 / std::tan(22.5 * M_PI / 180.0);
    EXPECT_NEAR(end.position[0] / end.position[3], focal / (233.0 / 207.0) * 50.0 / 250.0, 1e-6);
    EXPECT_NEAR(end.position[1] / end.position[3], focal * -28.0 / 250.0, 1e-6);
    EXPECT_NEAR(end.position[3], 250.0, 1e-4);
}

// Each matrix call multiplies the current matrix on the right, and the
// projection acts after the model-view.
TEST_F(GlLayer, ComposesMatrixCallsInGlOrder) {
    struct Case {
        const char* what;
        std::function<void()> calls;
        Point3 vertex, shown;
    };
    const float c90 = -4.37113883e-8f;  // cos 90 as GL rounds it, not 0
    const Case cases[] = {
        {"translate, then scale",
         [] {
             glTranslatef(10, 0, 0);
             glScalef(2, 1, 1);
         },
         {1, 0, 0},
         {12, 0, 0}},
        {"scale, then translate",
         [] {
             glScalef(2, 1, 1);
             glTranslatef(10, 0, 0);
         },
         {1, 0, 0},
         {22, 0, 0}},
        {"rotate, then translate",
         [] {
             glRotatef(90, 0, 0, 1);
             glTranslatef(1, 0, 0);
         },
         {0, 0, 0},
         {c90, 1, 0}},
        {"identity forgets",
         [] {
             glTranslatef(5, 5, 5);
             glLoadIdentity();
         },
         {1, 2, 3},
         {1, 2, 3}},
        {"projection after model-view",
         [] {
             glMatrixMode(GL_PROJECTION);
             glScalef(2, 2, 2);
             glMatrixMode(GL_MODELVIEW);
             glTranslatef(1, 0, 0);
         },
         {0, 0, 0},
         {2, 0, 0}},
    };
    for (const Case& test : cases) {
        webglfake::reset();
        test.calls();
        glBegin(GL_POINTS);
        glVertex3f(test.vertex.x, test.vertex.y, test.vertex.z);
        glEnd();
        glGetError();
        ASSERT_EQ(webglfake::draws().size(), 1u) << test.what;
        const float* position = webglfake::draws()[0].vertices.at(0).position;
        expectExactly({position[0], position[1], position[2]}, test.shown, test.what);
        for (GLenum mode : {GL_PROJECTION, GL_MODELVIEW}) {
            glMatrixMode(mode);
            glLoadIdentity();
        }
    }
}

TEST_F(GlLayer, JoinsPairsOfOneModeAndStateAndKeepsStripsApart) {
    struct Step {
        GLenum mode;
        int vertices;
        float pointSize;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        std::vector<std::pair<GLenum, GLsizei>> draws;
    };
    const Case cases[] = {
        {"points of one size, empty pairs between",
         {{GL_POINTS, 3, 1}, {GL_POINTS, 0, 1}, {GL_POINTS, 2, 1}},
         {{GL_POINTS, 5}}},
        {"another point size", {{GL_POINTS, 3, 1}, {GL_POINTS, 2, 4}}, {{GL_POINTS, 3}, {GL_POINTS, 2}}},
        {"lines whatever the point size", {{GL_LINES, 2, 1}, {GL_LINES, 4, 4}}, {{GL_LINES, 6}}},
        {"another mode between",
         {{GL_LINES, 2, 1}, {GL_POINTS, 1, 1}, {GL_LINES, 2, 1}},
         {{GL_LINES, 2}, {GL_POINTS, 1}, {GL_LINES, 2}}},
        {"triangle strips",
         {{GL_TRIANGLE_STRIP, 12, 1}, {GL_TRIANGLE_STRIP, 12, 1}},
         {{GL_TRIANGLE_STRIP, 12}, {GL_TRIANGLE_STRIP, 12}}},
        {"line strips", {{GL_LINE_STRIP, 5, 1}, {GL_LINE_STRIP, 3, 1}}, {{GL_LINE_STRIP, 5}, {GL_LINE_STRIP, 3}}},
        {"whole primitives only",
         {{GL_LINES, 3, 1}, {GL_TRIANGLES, 7, 1}, {GL_TRIANGLE_STRIP, 2, 1}, {GL_LINE_STRIP, 1, 1}},
         {{GL_LINES, 2}, {GL_TRIANGLES, 6}}},
        {"quads as two triangles each", {{GL_QUADS, 9, 1}}, {{GL_TRIANGLES, 12}}},
        {"a quad strip and a polygon",
         {{GL_QUAD_STRIP, 5, 1}, {GL_POLYGON, 5, 1}},
         {{GL_TRIANGLE_STRIP, 4}, {GL_TRIANGLE_FAN, 5}}},
    };
    for (const Case& test : cases) {
        webglfake::reset();
        for (const Step& step : test.steps) {
            glPointSize(step.pointSize);
            pair(step.mode, step.vertices);
        }
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << test.what;
        const std::vector<DrawCall>& draws = webglfake::draws();
        ASSERT_EQ(draws.size(), test.draws.size()) << test.what << ": " << describe(draws);
        GLint first = 0;
        for (size_t i = 0; i < draws.size(); ++i) {
            EXPECT_EQ(draws[i].mode, test.draws[i].first) << test.what << ": " << describe(draws);
            EXPECT_EQ(draws[i].count, test.draws[i].second) << test.what << ": " << describe(draws);
            EXPECT_EQ(draws[i].first, first) << test.what << ": " << describe(draws);
            first += draws[i].count;
        }
        EXPECT_EQ(count("glBufferSubData"), 1) << test.what;
    }
}

TEST_F(GlLayer, StoresAQuadAsTwoTrianglesOfItsCorners) {
    glBegin(GL_QUADS);
    glVertex2i(0, 0);
    glVertex2i(1, 0);
    glVertex2i(1, 1);
    glVertex2i(0, 1);
    glEnd();
    glLayerEndFrame();
    ASSERT_EQ(webglfake::draws().size(), 1u);
    const int corners[6][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(webglfake::draws()[0].vertices.at(i).position[0], corners[i][0]) << "vertex " << i;
        EXPECT_EQ(webglfake::draws()[0].vertices.at(i).position[1], corners[i][1]) << "vertex " << i;
    }
}

// The batch goes to WebGL before anything that would change what it draws
// or show the frame, and only then: the call's own WebGL call, if it makes
// one, follows the draws (null: the draws are the last calls).
TEST_F(GlLayer, SendsTheBatchBeforeClearViewportSwapAndErrorsAndNotBefore) {
    struct Case {
        const char* call;
        std::function<void()> makeIt;
        const char* followedBy;
    };
    const Case cases[] = {
        {"glClear", [] { glClear(GL_COLOR_BUFFER_BIT); }, "glClear"},
        {"glViewport", [] { glViewport(0, 0, 10, 10); }, "glViewport"},
        {"the swap", [] { glLayerEndFrame(); }, nullptr},
        {"glGetError", [] { glGetError(); }, nullptr},
        {"the window's new size", [] { glLayerSetWindowSize(20, 10); }, "glTexImage2D"},
    };
    for (const auto& [call, makeIt, followedBy] : cases) {
        webglfake::reset();
        pair(GL_POINTS, 3);
        glColor3f(0.5f, 0.5f, 0.5f);
        glPointSize(2.0f);
        glMatrixMode(GL_PROJECTION);
        glTranslatef(1, 0, 0);
        glMatrixMode(GL_MODELVIEW);
        glClearColor(0, 0, 0, 0);
        EXPECT_EQ(count("glDrawArrays"), 0) << "drawn before " << call;
        makeIt();
        const std::vector<std::string>& calls = webglfake::calls();
        ASSERT_GE(calls.size(), 2u) << call;
        if (followedBy) {
            EXPECT_EQ(calls[calls.size() - 2], "glDrawArrays") << call;
            EXPECT_EQ(calls.back(), followedBy) << call;
        } else {
            EXPECT_EQ(calls.back(), "glDrawArrays") << call;
        }
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glPointSize(1.0f);
    }
}

// Far more vertices than one upload holds arrive whole and in order.
TEST_F(GlLayer, SendsABatchLargerThanItsArrayInOrder) {
    constexpr int PAIRS = 3;
    constexpr int POINTS = 10000;
    for (int i = 0; i < PAIRS; ++i) pair(GL_POINTS, POINTS, i * POINTS);
    glBegin(GL_LINE_STRIP);
    for (int i = 0; i < POINTS; ++i) glVertex2i(i, -1);
    glEnd();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    std::vector<float> xs;
    int strips = 0;
    for (const DrawCall& draw : webglfake::draws()) {
        if (draw.mode == GL_LINE_STRIP) {
            ++strips;
            EXPECT_EQ(draw.count, POINTS) << "the strip was cut";
            continue;
        }
        for (const webglfake::ShownVertex& vertex : draw.vertices) xs.push_back(vertex.position[0]);
    }
    EXPECT_EQ(strips, 1);
    ASSERT_EQ(xs.size(), static_cast<size_t>(PAIRS * POINTS));
    for (int i = 0; i < PAIRS * POINTS; ++i) ASSERT_EQ(xs[i], static_cast<float>(i)) << "point " << i;
    // Each upload into the buffer made before the first frame: none allocates.
    EXPECT_GE(count("glBufferSubData"), 2);
    EXPECT_EQ(count("glBufferData"), 0);
}

// One pair of more vertices than the array holds: GL's out-of-memory error,
// the vertices that fit drawn, nothing written past the array.
TEST_F(GlLayer, ReportsOutOfMemoryForAPairLargerThanItsArray) {
    constexpr int TOO_MANY = 100000;
    pair(GL_POINTS, TOO_MANY);
    EXPECT_EQ(errors(), std::vector<GLenum>{GL_OUT_OF_MEMORY});
    ASSERT_EQ(webglfake::draws().size(), 1u);
    EXPECT_GT(webglfake::draws()[0].count, 0);
    EXPECT_LT(webglfake::draws()[0].count, TOO_MANY);
    pair(GL_POINTS, 3);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(webglfake::draws().back().count, 3);
}

TEST_F(GlLayer, ReportsGlsErrorsOneAtATimeEachOnce) {
    constexpr GLenum INVALID_ENUM = GL_INVALID_ENUM;
    constexpr GLenum INVALID_VALUE = GL_INVALID_VALUE;
    constexpr GLenum INVALID_OPERATION = GL_INVALID_OPERATION;
    constexpr GLenum UNKNOWN = 0x1234;
    struct Case {
        const char* what;
        std::function<void()> calls;
        std::vector<GLenum> errors;
    };
    const Case cases[] = {
        {"glBegin inside a pair",
         [] {
             glBegin(GL_POINTS);
             glBegin(GL_LINES);
             glEnd();
         },
         {INVALID_OPERATION}},
        {"glEnd without glBegin", [] { glEnd(); }, {INVALID_OPERATION}},
        {"a mode GL does not know, then its glEnd",
         [] {
             glBegin(GL_POLYGON + 1);
             glEnd();
         },
         {INVALID_ENUM, INVALID_OPERATION}},
        {"a matrix mode GL does not know", [] { glMatrixMode(UNKNOWN); }, {INVALID_ENUM}},
        {"the texture matrix, which GL has",
         [] {
             glMatrixMode(GL_TEXTURE);
             glLoadIdentity();
             glMatrixMode(GL_MODELVIEW);
         },
         {}},
        {"matrix calls inside a pair",
         [] {
             glBegin(GL_POINTS);
             glMatrixMode(GL_PROJECTION);
             glLoadIdentity();
             glTranslatef(1, 2, 3);
             glRotatef(5, 0, 0, 1);
             gluPerspective(45, 1, 1, 2);
             glEnd();
         },
         {INVALID_OPERATION}},
        {"clearing, the viewport and state inside a pair",
         [] {
             glBegin(GL_POINTS);
             glClear(GL_COLOR_BUFFER_BIT);
             glViewport(0, 0, 1, 1);
             glClearColor(1, 1, 1, 1);
             glPointSize(2);
             glDisable(GL_DEPTH_TEST);
             glEnd();
         },
         {INVALID_OPERATION}},
        {"vertices and colours inside a pair",
         [] {
             glBegin(GL_POINTS);
             glColor3f(1, 0, 0);
             glVertex2i(1, 1);
             glVertex3f(1, 1, 1);
             glEnd();
         },
         {}},
        {"glGetError inside a pair answers no error and is one",
         [] {
             glBegin(GL_POINTS);
             EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
             glEnd();
         },
         {INVALID_OPERATION}},
        {"a point size of 0", [] { glPointSize(0); }, {INVALID_VALUE}},
        {"depth test, lighting and the depth clear, accepted",
         [] {
             glDisable(GL_DEPTH_TEST);
             glDisable(GL_LIGHTING);
             glClearDepth(1.0);
             glClearDepth(2.0);
         },
         {}},
        {"a capability GL does not know", [] { glDisable(UNKNOWN); }, {INVALID_ENUM}},
        {"two kinds, each once, in order",
         [] {
             glMatrixMode(UNKNOWN);
             glEnd();
             glBegin(GL_POLYGON + 1);
             glEnd();
         },
         {INVALID_ENUM, INVALID_OPERATION}},
        {"WebGL's own, once asked for between frames",
         [] {
             webglfake::queueError(GL_INVALID_FRAMEBUFFER_OPERATION);
             glLayerAskWebGl();
         },
         {GL_INVALID_FRAMEBUFFER_OPERATION}},
        {"the layer's and WebGL's, in the order they arose",
         [] {
             glEnd();
             webglfake::queueError(GL_OUT_OF_MEMORY);
             glLayerAskWebGl();
         },
         {INVALID_OPERATION, GL_OUT_OF_MEMORY}},
    };
    for (const Case& test : cases) {
        test.calls();
        EXPECT_EQ(errors(), test.errors) << test.what;
    }
}

TEST_F(GlLayer, IgnoresACallRefusedInsideAPair) {
    glBegin(GL_POINTS);
    glTranslatef(100, 0, 0);
    glPointSize(5);
    glVertex2i(1, 2);
    glEnd();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_OPERATION));
    ASSERT_EQ(webglfake::draws().size(), 1u);
    EXPECT_EQ(webglfake::draws()[0].vertices.at(0).position[0], 1.0f);
    EXPECT_EQ(webglfake::draws()[0].pointSize, 1.0f);
}

TEST_F(GlLayer, ForwardsOnlyTheCapabilitiesWebGlHasAndAcceptsEveryOtherOfGl) {
    struct Case {
        GLenum capability;
        const char* name;
        bool forwarded;
    };
    const Case cases[] = {
        {GL_DEPTH_TEST, "GL_DEPTH_TEST", true},
        {GL_SAMPLE_COVERAGE, "GL_SAMPLE_COVERAGE", true},
        {GL_SAMPLE_ALPHA_TO_COVERAGE, "GL_SAMPLE_ALPHA_TO_COVERAGE", true},
        {GL_LIGHTING, "GL_LIGHTING", false},
        {GL_TEXTURE_2D, "GL_TEXTURE_2D", false},
        {GL_MULTISAMPLE, "GL_MULTISAMPLE", false},
        {GL_RESCALE_NORMAL, "GL_RESCALE_NORMAL", false},
        {GL_COLOR_SUM, "GL_COLOR_SUM", false},
        {GL_MAP2_VERTEX_4, "GL_MAP2_VERTEX_4", false},
        {GL_LIGHT0 + 7, "GL_LIGHT7", false},
        {GL_CLIP_PLANE0 + 5, "GL_CLIP_PLANE5", false},
    };
    for (const Case& c : cases) {
        webglfake::reset();
        glDisable(c.capability);
        EXPECT_EQ(count("glDisable"), c.forwarded ? 1 : 0) << c.name;
        EXPECT_EQ(errors(), std::vector<GLenum>{}) << c.name << ": a capability of GL's is no error";
    }
    glDisable(GL_FLOAT);  // a type, not a capability
    EXPECT_EQ(errors(), std::vector<GLenum>{GL_INVALID_ENUM});
}

// Nothing on a frame's path waits for WebGL: an error it has is heard only
// when asked for between frames, and then at the program's next glGetError.
// The frame after the first asks WebGL nothing at all.
TEST_F(GlLayer, AsksWebGlForItsErrorsOnlyBetweenFrames) {
    for (int frame = 0; frame < 2; ++frame) {
        webglfake::reset();
        webglfake::queueError(GL_OUT_OF_MEMORY);
        glClear(GL_COLOR_BUFFER_BIT);
        pair(GL_TRIANGLES, 3);
        glLayerEndFrame();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "frame " << frame;
        glLayerPresent(100, 100);
        EXPECT_EQ(count("glGetError"), 0) << "frame " << frame;
        EXPECT_EQ(count("glGetProgramiv"), frame == 0 ? 2 : 0) << "frame " << frame;

        EXPECT_TRUE(glLayerAskWebGl()) << "frame " << frame;
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_OUT_OF_MEMORY)) << "frame " << frame;
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "frame " << frame;
        EXPECT_FALSE(glLayerAskWebGl()) << "frame " << frame;
    }
}

// The first question about a program waits until the GPU side has done all
// that came before it: both links are asked for at the first draw, before
// the frame's draws, not when the picture's program is first used after
// them. Each set-up asks once. The first picture drawn onto the canvas is
// sent on at once, later ones not.
TEST_F(GlLayer, AsksForBothLinksBeforeTheFirstDrawsAndSendsTheFirstPictureOnWhenDrawn) {
    const auto firstIndex = [](const std::string& call) {
        const std::vector<std::string>& calls = webglfake::calls();
        return std::find(calls.begin(), calls.end(), call) - calls.begin();
    };
    const auto lastIndex = [](const std::string& call) {
        const std::vector<std::string>& calls = webglfake::calls();
        return calls.rend() - std::find(calls.rbegin(), calls.rend(), call) - 1;
    };
    for (int setUp = 0; setUp < 2; ++setUp) {
        webglfake::reset();
        glLayerShutDown();
        glLayerSetUp(233, 207);
        EXPECT_EQ(count("glGetProgramiv"), 0) << "asked at the set-up, before the program drew";
        webglfake::reset();
        for (int frame = 0; frame < 2; ++frame) {
            glClear(GL_COLOR_BUFFER_BIT);
            pair(GL_POINTS, 1);
            pair(GL_LINES, 2);
            glLayerPresent(466, 414);
        }
        EXPECT_EQ(count("glGetProgramiv"), 2) << "set-up " << setUp << ": each program once";
        EXPECT_LT(lastIndex("glGetProgramiv"), firstIndex("glDrawArrays")) << "set-up " << setUp;
        EXPECT_EQ(count("glFlush"), 1) << "set-up " << setUp << ": the first picture's";
        const std::vector<std::string>& calls = webglfake::calls();
        const auto flushed = firstIndex("glFlush");
        EXPECT_EQ(std::count(calls.begin(), calls.begin() + flushed, "glDrawArrays"), 3)
            << "set-up " << setUp << ": after the first frame's two draws and its picture's";
        EXPECT_EQ(webglfake::complaints(), std::vector<std::string>{});
    }
    // A first frame that only clears asks before drawing its picture.
    glLayerShutDown();
    glLayerSetUp(233, 207);
    webglfake::reset();
    glClear(GL_COLOR_BUFFER_BIT);
    glLayerPresent(466, 414);
    glLayerPresent(466, 414);
    EXPECT_EQ(count("glGetProgramiv"), 2) << "a frame that only clears";
    EXPECT_LT(lastIndex("glGetProgramiv"), firstIndex("glDrawArrays")) << "a frame that only clears";
}

// A WebGL that answers an error to every question (as a page's test makes
// it) is asked a few times, not for ever; its error is kept once.
TEST_F(GlLayer, StopsAskingAWebGlThatAlwaysHasAnError) {
    for (int i = 0; i < 100; ++i) webglfake::queueError(GL_INVALID_OPERATION);
    EXPECT_TRUE(glLayerAskWebGl());
    EXPECT_LE(count("glGetError"), 8);
    EXPECT_EQ(errors(), std::vector<GLenum>{GL_INVALID_OPERATION});
}

// A failed link of either program is told once, by what the program
// draws, at the first draw after the set-up.
TEST_F(GlLayer, TellsAFailedLinkOfEitherProgramOnce) {
    struct Case {
        const char* failing;  // the attribute of the program that does not link
        const char* told;
        const char* notTold;
    };
    const Case cases[] = {
        {"position", "program that draws the frames did not link: the fake's link failure", "onto the canvas"},
        {"corner", "program that draws the picture onto the canvas did not link: the fake's link failure",
         "the frames"},
    };
    for (const Case& test : cases) {
        webglfake::setLinkStatus(false, test.failing);
        glLayerShutDown();
        glLayerSetUp(233, 207);
        testing::internal::CaptureStderr();
        for (int frame = 0; frame < 3; ++frame) {
            pair(GL_LINES, 2);
            glLayerPresent(233, 207);
            glLayerAskWebGl();
        }
        const std::string told = testing::internal::GetCapturedStderr();
        EXPECT_NE(told.find(test.told), std::string::npos) << test.failing << ": " << told;
        EXPECT_EQ(told.find("did not link"), told.rfind("did not link")) << "told more than once: " << told;
        EXPECT_EQ(told.find(test.notTold), std::string::npos) << told;
    }
    webglfake::setLinkStatus(true);
    startAfresh();
}

// 300 line strips, each its own draw, in one frame: more draws than the
// batch holds, all drawn in order.
TEST_F(GlLayer, DrawsMoreStripsInAFrameThanTheBatchHolds) {
    constexpr int BATCH_DRAWS = 256;  // the draws one batch holds
    constexpr int STRIPS = 300;
    for (int i = 0; i < STRIPS; ++i) pair(GL_LINE_STRIP, 3, 10 * i);
    glLayerEndFrame();
    EXPECT_EQ(errors(), std::vector<GLenum>{});
    const std::vector<DrawCall>& draws = webglfake::draws();
    ASSERT_EQ(draws.size(), static_cast<size_t>(STRIPS));
    for (int i = 0; i < STRIPS; ++i) {
        ASSERT_EQ(draws[i].mode, static_cast<GLenum>(GL_LINE_STRIP)) << "strip " << i;
        ASSERT_EQ(draws[i].vertices.size(), 3u) << "strip " << i;
        for (int v = 0; v < 3; ++v) {
            ASSERT_EQ(draws[i].vertices[v].position[0], static_cast<float>(10 * i + v)) << "strip " << i;
            ASSERT_EQ(draws[i].vertices[v].position[1], static_cast<float>(v)) << "strip " << i;
        }
    }
    // Each upload is followed by the draws of its batch: as many as the batch
    // holds, then the rest, so that one more or one less is seen without the
    // sanitizers too.
    std::vector<int> drawsPerUpload;
    for (const std::string& call : webglfake::calls()) {
        if (call == "glBufferSubData") drawsPerUpload.push_back(0);
        if (call == "glDrawArrays" && !drawsPerUpload.empty()) ++drawsPerUpload.back();
    }
    EXPECT_EQ(drawsPerUpload, (std::vector<int>{BATCH_DRAWS, STRIPS - BATCH_DRAWS}));
}

// ---- The window's picture on the canvas ----

// The program draws into the picture, at its viewport; the picture is drawn
// over the whole canvas, and the program's next draw is in the picture again.
TEST_F(GlLayer, DrawsThePictureOverTheCanvasAndGoesBackToTheWindow) {
    glViewport(0, 0, 233, 207);
    glColor3f(1.0f, 1.0f, 0.0f);
    pair(GL_POINTS, 1);
    glLayerPresent(466, 414);
    glColor3f(0.0f, 0.5f, 1.0f);
    pair(GL_LINES, 2);
    glLayerEndFrame();

    const std::vector<DrawCall>& draws = webglfake::draws();
    ASSERT_EQ(draws.size(), 3u) << describe(draws);
    const DrawCall& program = draws[0];
    const DrawCall& canvas = draws[1];
    EXPECT_NE(program.framebuffer, 0u);
    EXPECT_EQ(std::vector<GLint>(program.viewport, program.viewport + 4), (std::vector<GLint>{0, 0, 233, 207}));
    EXPECT_EQ(canvas.framebuffer, 0u);
    EXPECT_EQ(std::vector<GLint>(canvas.viewport, canvas.viewport + 4), (std::vector<GLint>{0, 0, 466, 414}));
    EXPECT_EQ(canvas.mode, static_cast<GLenum>(GL_TRIANGLE_STRIP));
    EXPECT_EQ(canvas.count, 4);
    EXPECT_NE(canvas.program, program.program);
    EXPECT_EQ(draws[2].framebuffer, program.framebuffer);
    EXPECT_EQ(draws[2].program, program.program);
    EXPECT_EQ(std::vector<GLint>(draws[2].viewport, draws[2].viewport + 4), (std::vector<GLint>{0, 0, 233, 207}));
    EXPECT_EQ(draws[2].vertices.at(1).position[0], 1.0f) << "the lines' vertices, read as the program's";
    // Each vertex's own colour, before the canvas's draw and after it.
    EXPECT_EQ(std::vector<float>(program.vertices.at(0).color, program.vertices.at(0).color + 3),
              (std::vector<float>{1.0f, 1.0f, 0.0f}));
    for (const webglfake::ShownVertex& vertex : draws[2].vertices) {
        EXPECT_EQ(std::vector<float>(vertex.color, vertex.color + 3), (std::vector<float>{0.0f, 0.5f, 1.0f}))
            << "a vertex after the canvas's draw";
    }
    EXPECT_EQ(canvas.texture, webglfake::textureNameOf(program.framebuffer)) << "the canvas shows another texture";
    EXPECT_NE(canvas.texture, 0u);

    // Each window pixel a block of the nearest device pixels where the canvas
    // is larger; smoothed where it is smaller, so that no line is dropped.
    const webglfake::Texture* picture = webglfake::textureOf(program.framebuffer);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->magFilter, GL_NEAREST);
    EXPECT_EQ(picture->minFilter, GL_LINEAR);
}

// The picture is the window's size from the set-up, and each new size
// makes it anew; a program that sets no viewport draws over the whole window.
TEST_F(GlLayer, ThePictureIsTheWindowsSizeAndSoIsTheFirstViewport) {
    glBegin(GL_POINTS);
    glVertex2i(0, 0);
    glEnd();
    glLayerEndFrame();
    ASSERT_EQ(webglfake::draws().size(), 1u);
    const DrawCall& draw = webglfake::draws()[0];
    const webglfake::Texture* picture = webglfake::textureOf(draw.framebuffer);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(std::vector<GLint>(draw.viewport, draw.viewport + 4), (std::vector<GLint>{0, 0, 233, 207}));
    EXPECT_EQ(std::make_pair(picture->width, picture->height), std::make_pair(233, 207));
    glLayerSetWindowSize(640, 480);
    EXPECT_EQ(std::make_pair(picture->width, picture->height), std::make_pair(640, 480));
}

// Before the set-up GL's calls keep their state and reach no WebGL; the
// set-up makes everything at once, asking WebGL nothing back, and later
// calls make nothing; the shut-down deletes all it made.
TEST_F(GlLayer, MakesNothingBeforeItsSetUpEverythingAtItAndDeletesEverythingAtItsShutDown) {
    glLayerShutDown();
    webglfake::restoreContext();
    webglfake::reset();
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    pair(GL_POINTS, 3);
    glViewport(0, 0, 5, 5);
    glDisable(GL_DEPTH_TEST);
    glLayerEndFrame();
    glLayerPresent(10, 10);
    EXPECT_FALSE(glLayerAskWebGl());
    EXPECT_EQ(webglfake::calls(), std::vector<std::string>{}) << "WebGL called before the set-up";

    glLayerSetUp(233, 207);
    const std::vector<std::string> made = webglfake::calls();
    auto calls = [&made](const std::string& call) { return std::count(made.begin(), made.end(), call); };
    EXPECT_EQ(calls("glLinkProgram"), 2);
    EXPECT_EQ(calls("glCompileShader"), 4);
    EXPECT_EQ(calls("glBufferData"), 2);
    EXPECT_EQ(calls("glTexImage2D"), 1);
    EXPECT_EQ(calls("glFramebufferTexture2D"), 1);
    EXPECT_EQ(calls("glDrawArrays"), 0) << "the batch before the set-up was drawn";
    EXPECT_EQ(calls("glUseProgram"), 0) << "a program used, and its link waited for, at the set-up";
    for (const std::string& call : made) EXPECT_NE(call.rfind("glGet", 0), 0u) << call << " waits for WebGL";
    EXPECT_EQ(webglfake::objectsMade(), 10);
    const int madeAtTheSetUp = webglfake::objectsMade();

    webglfake::reset();
    glClearColor(0, 0, 0, 0);
    pair(GL_LINES, 2);
    glLayerEndFrame();
    glLayerPresent(466, 414);
    glLayerSetWindowSize(300, 300);
    EXPECT_EQ(webglfake::objectsMade(), madeAtTheSetUp) << "made again after the set-up";
    EXPECT_EQ(webglfake::draws().size(), 2u);

    glLayerShutDown();
    EXPECT_EQ(webglfake::liveObjects(), 0) << "left in WebGL after the shut-down";
    webglfake::reset();
    pair(GL_POINTS, 1);
    glLayerEndFrame();
    EXPECT_EQ(webglfake::calls(), std::vector<std::string>{}) << "WebGL called after the shut-down";
    startAfresh();
}

// WebGL taken away and given back: the layer makes its objects again in the
// new context and sends it the GL state the program had set; the program
// draws on with its matrices, colour and point size as they were.
TEST_F(GlLayer, MakesItselfAgainInAContextGivenBackWithTheProgramsState) {
    glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
    glClearDepth(0.5);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_DITHER);
    glViewport(10, 20, 200, 180);
    glMatrixMode(GL_PROJECTION);
    glTranslatef(1, 2, 3);
    glMatrixMode(GL_MODELVIEW);
    glScalef(2, 2, 2);
    glColor3f(1.0f, 0.5f, 0.0f);
    glPointSize(3.0f);
    auto drawAPoint = [] {
        glClear(GL_COLOR_BUFFER_BIT);
        glBegin(GL_POINTS);
        glVertex2i(5, 7);
        glEnd();
        glLayerEndFrame();
        glLayerPresent(466, 414);
    };
    drawAPoint();
    const DrawCall before = webglfake::draws().at(0);

    webglfake::loseContext();
    glLayerContextLost();
    webglfake::restoreContext();
    webglfake::reset();
    glLayerSetUp(233, 207);
    EXPECT_EQ(webglfake::objectsMade(), 10) << "the objects made again";
    const std::vector<std::string> sent = webglfake::calls();
    for (const char* call : {"glClearColor", "glClearDepthf", "glViewport", "glVertexAttrib1f"}) {
        EXPECT_NE(std::find(sent.begin(), sent.end(), call), sent.end()) << call << " not sent again";
    }
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "glDisable"), 2) << "the two capabilities disabled";
    const webglfake::State& state = webglfake::state();
    EXPECT_EQ(std::vector<float>(state.clearColor, state.clearColor + 4),
              (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
    EXPECT_EQ(state.clearDepth, 0.5f);
    EXPECT_EQ(state.enabled.count(GL_DITHER), 0u) << "dithering on again in the new context";

    drawAPoint();
    ASSERT_EQ(webglfake::draws().size(), 2u);
    const DrawCall& after = webglfake::draws()[0];
    EXPECT_EQ(std::vector<GLint>(after.viewport, after.viewport + 4), (std::vector<GLint>{10, 20, 200, 180}));
    EXPECT_EQ(after.pointSize, 3.0f);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(after.vertices.at(0).position[i], before.vertices.at(0).position[i]) << i;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(after.vertices.at(0).color[i], before.vertices.at(0).color[i]) << i;
    EXPECT_EQ(after.vertices.at(0).color[1], 0.5f);
    EXPECT_EQ(webglfake::draws()[1].framebuffer, 0u) << "the picture onto the canvas";
    EXPECT_FALSE(glLayerAskWebGl()) << "the lost context heard as the program's error";
}

// A second set-up in one context is an error of its caller: said, and
// nothing made again; after a loss or a shut-down a set-up is a new one.
TEST_F(GlLayer, SaysASecondSetUpInOneContextAndMakesNothingAgain) {
    const int made = webglfake::objectsMade();
    ::testing::internal::CaptureStderr();
    glLayerSetUp(300, 300);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "The GL layer was set up twice in one WebGL context; the second set-up is ignored.\n");
    EXPECT_EQ(webglfake::objectsMade(), made) << "made again";
    EXPECT_EQ(webglfake::calls(), std::vector<std::string>{});

    webglfake::loseContext();
    glLayerContextLost();
    webglfake::restoreContext();
    ::testing::internal::CaptureStderr();
    glLayerSetUp(233, 207);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "a set-up after a loss";
    EXPECT_EQ(webglfake::objectsMade(), 10);
}

// WebGL taken away after a frame's swap and before its present: the new
// context's set-up links both programs again, and the present and the next
// frame draw with them (the fake refuses a program of the lost context).
TEST_F(GlLayer, DrawsOnWithNewProgramsWhenWebGlIsLostBetweenASwapAndItsPresent) {
    pair(GL_POINTS, 3);
    glLayerEndFrame();
    webglfake::loseContext();
    glLayerContextLost();
    webglfake::restoreContext();
    webglfake::reset();
    glLayerSetUp(233, 207);
    EXPECT_EQ(count("glLinkProgram"), 2) << "the programs not linked again";
    glLayerPresent(466, 414);
    pair(GL_POINTS, 3);
    glLayerEndFrame();
    glLayerPresent(466, 414);
    const std::vector<DrawCall>& draws = webglfake::draws();
    ASSERT_GE(draws.size(), 3u) << describe(draws);
    for (const DrawCall& draw : draws) EXPECT_NE(draw.program, 0u) << "a draw with no program: " << describe(draws);
    EXPECT_EQ(draws.back().framebuffer, 0u) << "the last present not onto the canvas";
    EXPECT_FALSE(glLayerAskWebGl()) << "the lost context heard as the program's error";
}

// After the shut-down GL's state is a program's at its start: a new set-up
// in a new context keeps WebGL's first values, and a point drawn with GL's
// first matrices, colour, size and viewport lands white, one pixel, at the
// window's centre.
TEST_F(GlLayer, ShutDownLeavesGlsStateAsAProgramStartsWithIt) {
    glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
    glClearDepth(0.5);
    glDisable(GL_DITHER);
    glViewport(10, 20, 30, 40);
    glPointSize(3.0f);
    glColor3f(1.0f, 0.0f, 0.0f);
    glMatrixMode(GL_PROJECTION);
    glScalef(2, 2, 2);
    glMatrixMode(GL_MODELVIEW);
    glTranslatef(0.5f, 0.5f, 0.0f);
    glLayerShutDown();
    webglfake::restoreContext();
    webglfake::reset();
    glLayerSetUp(233, 207);
    const webglfake::State& state = webglfake::state();
    EXPECT_EQ(std::vector<float>(state.clearColor, state.clearColor + 4), (std::vector<float>{0, 0, 0, 0}));
    EXPECT_EQ(state.clearDepth, 1.0f);
    EXPECT_EQ(state.enabled.count(GL_DITHER), 1u) << "dithering left off";

    pair(GL_POINTS, 1);
    glLayerEndFrame();
    ASSERT_EQ(webglfake::draws().size(), 1u);
    const DrawCall& draw = webglfake::draws()[0];
    EXPECT_EQ(std::vector<GLint>(draw.viewport, draw.viewport + 4), (std::vector<GLint>{0, 0, 233, 207}));
    EXPECT_EQ(draw.pointSize, 1.0f);
    const webglfake::ShownVertex& vertex = draw.vertices.at(0);
    EXPECT_EQ(std::vector<float>(vertex.position, vertex.position + 4), (std::vector<float>{0, 0, 0, 1}));
    EXPECT_EQ(std::vector<float>(vertex.color, vertex.color + 3), (std::vector<float>{1, 1, 1}));
}

// Quads whose stored triangles cross the batch's vertex limit, after a pair
// of points that nearly fills it: each quad drawn whole, as its two
// triangles (a, b, c) (a, c, d), with no error. (A single pair larger than the
// batch is GL's out-of-memory error instead.)
TEST_F(GlLayer, DrawsQuadsAcrossTheVertexLimitWhole) {
    // The limit is 16,384: the first quad's fourth corner comes with 16,382
    // stored, and needs three more places (a, c, d), where a point needs one.
    constexpr int POINTS = 16379;
    constexpr int QUADS = 10;
    pair(GL_POINTS, POINTS);
    glBegin(GL_QUADS);
    for (int q = 0; q < QUADS; ++q) {
        for (int corner = 0; corner < 4; ++corner) glVertex2i(q, corner);
    }
    glEnd();
    glLayerEndFrame();
    EXPECT_EQ(errors(), std::vector<GLenum>{});
    std::vector<std::pair<float, float>> drawn;
    int points = 0;
    for (const DrawCall& draw : webglfake::draws()) {
        if (draw.mode == GL_POINTS) {
            points += draw.count;
            continue;
        }
        ASSERT_EQ(draw.mode, static_cast<GLenum>(GL_TRIANGLES)) << describe(webglfake::draws());
        for (const webglfake::ShownVertex& vertex : draw.vertices)
            drawn.emplace_back(vertex.position[0], vertex.position[1]);
    }
    EXPECT_EQ(points, POINTS);
    ASSERT_EQ(drawn.size(), static_cast<size_t>(QUADS * 6)) << describe(webglfake::draws());
    constexpr int CORNERS_STORED[] = {0, 1, 2, 0, 2, 3};
    for (int q = 0; q < QUADS; ++q) {
        for (int i = 0; i < 6; ++i) {
            const std::pair<float, float> expected(static_cast<float>(q), static_cast<float>(CORNERS_STORED[i]));
            EXPECT_EQ(drawn[static_cast<size_t>(q * 6 + i)], expected) << "quad " << q << ", stored vertex " << i;
        }
    }
}

}  // namespace
