// The browser layer's rotation against the desktop GL's own: for each angle
// the programs reach (steps of 5 degrees) and each coordinate axis, the
// matrix that Mesa keeps after glRotatef, read back with glGetFloatv, equals
// the layer's, element for element.
#include "gl_matrix.h"
#include "x_session.h"

#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

constexpr int ANGLE_STEP = 5;
constexpr int FULL_TURN = 360;

class MesaRotation : public ::testing::Test {
protected:
    // One GL context of Mesa's on a private Xvfb, for the whole suite.
    static void SetUpTestSuite() {
        std::string error;
        ASSERT_TRUE(startXSession(session_, &error)) << error;
        setenv("DISPLAY", session_.display.c_str(), 1);
        int argc = 1;
        char name[] = "rotation_e2e";
        char* argv[] = {name, nullptr};
        glutInit(&argc, argv);
        glutInitDisplayMode(GLUT_DOUBLE);
        glutCreateWindow("rotation");
    }
    // freeglut lets go of the X server before it goes: a connection it still
    // held would end the test program with an X I/O error.
    static void TearDownTestSuite() {
        glutExit();
        stopXSession(session_);
    }

    static XSession session_;
};

XSession MesaRotation::session_;

TEST_F(MesaRotation, EqualsTheLayersAtEveryAngleOfTheProgramsAboutEachAxis) {
    struct Axis {
        const char* name;
        float x, y, z;
    };
    const Axis axes[] = {{"+x", 1, 0, 0}, {"+y", 0, 1, 0}, {"+z", 0, 0, 1}, {"-y", 0, -1, 0}};
    int differing = 0;
    glMatrixMode(GL_MODELVIEW);
    for (const Axis& axis : axes) {
        for (int angle = 0; angle < FULL_TURN; angle += ANGLE_STEP) {
            glLoadIdentity();
            glRotatef(static_cast<float>(angle), axis.x, axis.y, axis.z);
            float mesa[16];
            glGetFloatv(GL_MODELVIEW_MATRIX, mesa);
            Matrix layer;
            ASSERT_TRUE(rotation(static_cast<float>(angle), axis.x, axis.y, axis.z, layer));
            for (int i = 0; i < 16; ++i) {
                if (mesa[i] == layer.m[i] || differing++ >= 12) continue;
                ADD_FAILURE() << "at " << angle << " degrees about " << axis.name << ", element " << i << ": expected "
                              << mesa[i] << " (Mesa) observed " << layer.m[i] << " (the layer)";
            }
        }
    }
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(differing, 0) << "elements differing in all";
}

}  // namespace
