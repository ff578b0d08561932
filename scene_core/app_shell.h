// The application shell: start-up, the rotation keys, the projection that
// follows the window, and the frame around each program's scene.
#pragma once

// What differs between the programs; each has one constant instance.
struct ProgramProfile {
    const char* title;
    int windowWidth;  // initial size, also the reference for the field of view
    int windowHeight;
    double farPlane;
    const char* rotateHint;  // printed at start-up, newline included
    const char* exitHint;
    void (*drawScene)();  // draws between the clear and finishFrame()
};

// The angle of the vector pair and the floor, in degrees, kept in [0, 360).
extern float rotationAngle;
// The window created at start-up, destroyed on Esc.
extern int mainWindow;

// Runs the program with the given profile; returns only if GLUT's loop does.
int runProgram(const ProgramProfile& profile, int& argc, char** argv);

void onDisplay();
void onReshape(int width, int height);
void onKeyboard(unsigned char key, int x, int y);
// Swaps the buffers and ends the process if OpenGL reports an error.
void finishFrame();
