// The recording fake's GLUT: in a file of its own, so that a test of a real
// GLUT (the native one) links the fake's GL and GLU without it.
#include "gl_fake.h"
#include "gl_fake_detail.h"

using namespace glfake::detail;

extern "C" {

void glutInit(int* argc, char** /*argv*/) { record("glutInit", {double(*argc)}); }
void glutInitDisplayMode(unsigned int mode) { record("glutInitDisplayMode", {double(mode)}); }
void glutInitWindowSize(int w, int h) { record("glutInitWindowSize", {double(w), double(h)}); }
void glutInitWindowPosition(int x, int y) { record("glutInitWindowPosition", {double(x), double(y)}); }
int glutCreateWindow(const char* title) {
    record("glutCreateWindow", {}, title);
    return windowId;
}
void glutDestroyWindow(int window) { record("glutDestroyWindow", {double(window)}); }
void glutDisplayFunc(void (*callback)()) {
    record("glutDisplayFunc");
    display = callback;
}
void glutReshapeFunc(void (*callback)(int, int)) {
    record("glutReshapeFunc");
    reshape = callback;
}
void glutKeyboardFunc(void (*callback)(unsigned char, int, int)) {
    record("glutKeyboardFunc");
    keyboard = callback;
}
void glutMainLoop() {
    record("glutMainLoop");
    if (mainLoopHook) mainLoopHook();
}
void glutSwapBuffers() { record("glutSwapBuffers"); }

}  // extern "C"
