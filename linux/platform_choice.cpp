// The choice of window system, from the environment and the command line.
#include "platform_choice.h"

#include <sys/stat.h>

#include <cstring>
#include <string>

PlatformChoice choosePlatform(const char* variable, bool displayOption) {
    // Exact, case-sensitive matches return before displayOption is read, so a forced system wins
    // over -display.
    if (variable && std::strcmp(variable, "wayland") == 0) return {true, false, nullptr};
    if (variable && std::strcmp(variable, "x11") == 0) return {false, true, nullptr};
    // An empty value counts as unset and draws no complaint, while "Wayland" with a capital draws
    // one.
    const char* complaint = variable && *variable ? "is neither \"wayland\" nor \"x11\" and is ignored" : nullptr;
    return {!displayOption, true, complaint};
}

bool compositorNamed(const char* waylandDisplay, const char* runtimeDir) {
    if (waylandDisplay && *waylandDisplay) return true;
    if (!runtimeDir || !*runtimeDir) return false;
    struct stat socket = {};
    // This checks the file's type without connecting, so true does not promise that a compositor
    // answers.
    return stat((std::string(runtimeDir) + "/wayland-0").c_str(), &socket) == 0 && S_ISSOCK(socket.st_mode);
}
