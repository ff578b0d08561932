// The programs' exit() in the browser build. The page keeps the runtime
// alive between frames (its noExitRuntime), as GLUT's loop needs; a plain
// exit() would then stop only the callback it is called from, and the page
// would never learn that the program ended. emscripten_force_exit ends the
// runtime as a closed window ends the native program: the page's onExit is
// told the status. Linked with --wrap=exit, so every exit() comes here.
#include <emscripten.h>

extern "C" [[noreturn]] void __wrap_exit(int status) {
    emscripten_force_exit(status);
    __builtin_unreachable();
}
