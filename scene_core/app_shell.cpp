// The application shell shared by both programs.
#include "app_shell.h"

#include "sector_panel.h"

#include <GL/glut.h>

#include <cstdio>
#include <cstdlib>

float rotationAngle = 0.0f;
int mainWindow = 0;

namespace {

constexpr float ROTATION_STEP = 5.0f;
constexpr float FULL_TURN = 360.0f;
constexpr float BASE_FOVY = 45.0f;
constexpr float MAX_FOVY = 160.0f;
// The single-precision 0.1 widened to double (0.10000000149011612), not the double 0.1.
constexpr double NEAR_PLANE = static_cast<double>(0.1f);
constexpr unsigned char KEY_ESCAPE = 27;

// GLUT callbacks carry no user data, so the shell remembers whose program it runs.
const ProgramProfile* activeProfile = nullptr;

void setProjection(double fovy, double aspect) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(fovy, aspect, NEAR_PLANE, activeProfile->farPlane);
    glMatrixMode(GL_MODELVIEW);
}

}  // namespace

int runProgram(const ProgramProfile& profile, int& argc, char** argv) {
    activeProfile = &profile;
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_DOUBLE);
    glutInitWindowSize(profile.windowWidth, profile.windowHeight);
    glutInitWindowPosition(0, 0);
    mainWindow = glutCreateWindow(profile.title);
    glutDisplayFunc(onDisplay);
    glutReshapeFunc(onReshape);
    glutKeyboardFunc(onKeyboard);

    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClearDepth(1.0);
    glDisable(GL_DEPTH_TEST);
    setProjection(BASE_FOVY, static_cast<double>(profile.windowWidth) / profile.windowHeight);

    fillColorBitmap();
    std::printf("%s", profile.rotateHint);
    std::printf("%s", profile.exitHint);
    // A reader at the other end of a pipe sees the hints while the window is open.
    std::fflush(stdout);

    glutMainLoop();
    return 0;
}

void onDisplay() {
    glClear(GL_COLOR_BUFFER_BIT);
    activeProfile->drawScene();
    finishFrame();
}

void finishFrame() {
    glutSwapBuffers();
    if (glGetError() != GL_NO_ERROR) {
        std::printf("Error while using OpenGL.\nAborting...\n");
        std::exit(1);
    }
}

void onReshape(int width, int height) {
    if (height == 0) height = 1;
    if (width == 0) width = 1;
    float fovy = BASE_FOVY;
    const double aspect = static_cast<double>(width) / height;
    const float referenceAspect = static_cast<float>(static_cast<double>(activeProfile->windowWidth) /
                                                     activeProfile->windowHeight);
    // A window relatively narrower than the initial one keeps the initial
    // horizontal extent by widening the vertical field of view.
    if (aspect < referenceAspect) {
        const int n = height * activeProfile->windowWidth / activeProfile->windowHeight;
        fovy = static_cast<float>(static_cast<float>(n) * static_cast<double>(BASE_FOVY) / width);
        if (fovy > MAX_FOVY) fovy = MAX_FOVY;
    }
    glViewport(0, 0, width, height);
    setProjection(fovy, aspect);
}

void onKeyboard(unsigned char key, int /*x*/, int /*y*/) {
    bool changed = false;
    switch (key) {
    case 'x':
    case 'X':
        rotationAngle += ROTATION_STEP;
        changed = true;
        break;
    case 'z':
    case 'Z':
        rotationAngle -= ROTATION_STEP;
        changed = true;
        break;
    case KEY_ESCAPE:
        glutDestroyWindow(mainWindow);
        std::exit(0);
    default:
        break;
    }
    if (rotationAngle < 0.0f) rotationAngle += FULL_TURN;
    if (rotationAngle >= FULL_TURN) rotationAngle -= FULL_TURN;
    // Drawn at once, inside the callback, rather than posted to GLUT.
    if (changed) onDisplay();
}
