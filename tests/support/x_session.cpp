// Process control, X access and key presses for the end-to-end tests.
#include "x_session.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <glob.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

// How long Xvfb or Weston may take to start.
constexpr int SERVER_START_TIMEOUT_MS = 30000;
// How long the window Weston activated may take to hold Xwayland's focus
// when keys are typed (the fixture has waited for its activation at start).
constexpr int FOCUS_TIMEOUT_MS = 15000;
// How long one xdotool command may take (a storm of 2,000 keys or 200
// resizes on a busy two-core machine among them), beyond its own pauses.
constexpr int XDOTOOL_TIMEOUT_MS = 60000;
// How much of Weston's log a window it did not activate is told with.
constexpr int WESTON_LOG_LINES_TOLD = 40;
// Weston's socket in its private runtime folder.
constexpr const char* WAYLAND_SOCKET = "wayland-test";
// Enough for a window's icons at 16, 32 and 48 pixels and more.
constexpr long PROPERTY_LONGS_AT_MOST = 1 << 16;

using Clock = std::chrono::steady_clock;

int msSince(Clock::time_point start) {
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// X errors (a window gone or partly off screen while we read it) are
// expected during resizes; the caller sees an empty result instead.
int ignoreXError(Display*, XErrorEvent*) { return 0; }

// Reads whatever is available on fd within timeoutMs; false at end of file.
bool readAvailable(int fd, std::string& into, int timeoutMs) {
    pollfd p = {fd, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0) return true;
    char buffer[4096];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) return false;
    into.append(buffer, static_cast<std::size_t>(n));
    return true;
}

}  // namespace

bool operator==(const Image& a, const Image& b) {
    if (a.width != b.width || a.height != b.height) return false;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) {
        const Rgb& p = a.pixels[i];
        const Rgb& q = b.pixels[i];
        if (p.r != q.r || p.g != q.g || p.b != q.b) return false;
    }
    return true;
}

bool isYellow(const Rgb& pixel) { return pixel.r > 0 && pixel.b == 0 && std::abs(pixel.r - pixel.g) <= 1; }

Child spawn(const std::vector<std::string>& argv, const std::vector<std::string>& environment, Capture capture) {
    const bool captureOutput = capture != Capture::NOTHING;
    int out[2] = {-1, -1};
    if (captureOutput && pipe2(out, O_CLOEXEC) != 0) return {};
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        // Dies with the test process, whatever ends it.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(127);
        if (captureOutput) {
            dup2(out[1], STDOUT_FILENO);
            if (capture == Capture::STDOUT_AND_STDERR) dup2(out[1], STDERR_FILENO);
            close(out[0]);
            close(out[1]);
        }
        for (const std::string& entry : environment) {
            const std::size_t equals = entry.find('=');
            if (equals == std::string::npos) {
                unsetenv(entry.c_str());
            } else {
                setenv(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), 1);
            }
        }
        std::vector<char*> args;
        for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        std::fprintf(stderr, "cannot run %s: %s\n", args[0], std::strerror(errno));
        _exit(127);
    }
    Child child;
    child.pid = pid;
    if (captureOutput) {
        close(out[1]);
        child.stdoutFd = out[0];
    }
    return child;
}

bool isRunning(const Child& child) {
    if (child.pid <= 0) return false;
    siginfo_t info = {};
    // WNOWAIT leaves an ended child to be reaped by waitForExit().
    return waitid(P_PID, static_cast<id_t>(child.pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
}

bool waitForExit(Child& child, int timeoutMs, int* status) {
    if (child.pid <= 0) return true;
    const Clock::time_point start = Clock::now();
    for (;;) {
        int result = 0;
        const pid_t done = waitpid(child.pid, &result, WNOHANG);
        if (done == child.pid) {
            if (status) *status = result;
            child.pid = -1;
            return true;
        }
        if (msSince(start) >= timeoutMs) return false;
        sleepMs(10);
    }
}

void stop(Child& child) {
    if (child.pid > 0) {
        kill(child.pid, SIGTERM);
        if (!waitForExit(child, 2000, nullptr)) {
            kill(child.pid, SIGKILL);
            waitForExit(child, 2000, nullptr);
        }
    }
    if (child.stdoutFd >= 0) close(child.stdoutFd);
    child.stdoutFd = -1;
}

void readOutput(Child& child, int lines, int timeoutMs) {
    const Clock::time_point start = Clock::now();
    auto newlines = [&] {
        int count = 0;
        for (char c : child.output) count += c == '\n' ? 1 : 0;
        return count;
    };
    while (child.stdoutFd >= 0 && newlines() < lines) {
        const int left = timeoutMs - msSince(start);
        if (left <= 0) return;
        if (!readAvailable(child.stdoutFd, child.output, left)) return;
    }
}

int runCommand(const std::vector<std::string>& argv, std::string* output, int timeoutMs) {
    Child child = spawn(argv, {}, Capture::STDOUT_AND_STDERR);
    const Clock::time_point start = Clock::now();
    while (child.stdoutFd >= 0 && msSince(start) < timeoutMs &&
           readAvailable(child.stdoutFd, child.output, timeoutMs - msSince(start))) {
    }
    int status = 0;
    const bool ended = waitForExit(child, std::max(0, timeoutMs - msSince(start)), &status);
    stop(child);
    *output = child.output;
    return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string run(const std::vector<std::string>& argv, int* status) {
    std::string output;
    const int result = runCommand(argv, &output);
    if (status) *status = result;
    return output;
}

std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

std::vector<std::string> wineEnvironment(const std::string& prefix) {
    return {"WINEPREFIX=" + prefix, "WINEDEBUG=-all", "WINEDLLOVERRIDES=mscoree,mshtml=;winemenubuilder.exe=d"};
}

namespace {

// Wine's server listens on a socket in a folder named after the prefix's
// device and inode, under /tmp/.wine-UID or a folder that Debian's Wine
// makes in /tmp.
bool wineServerListens(const std::string& prefix) {
    struct stat folder = {};
    if (stat(prefix.c_str(), &folder) != 0) return false;
    char name[64];
    std::snprintf(name, sizeof name, "server-%llx-%llx/socket", static_cast<unsigned long long>(folder.st_dev),
                  static_cast<unsigned long long>(folder.st_ino));
    glob_t found = {};
    const std::string pattern = "/tmp/{.wine-" + std::to_string(getuid()) + ",wine-*}/" + name;
    const bool listens = glob(pattern.c_str(), GLOB_BRACE, nullptr, &found) == 0 && found.gl_pathc > 0;
    globfree(&found);
    return listens;
}

}  // namespace

Child startWineServer(const std::string& prefix, int timeoutMs) {
    Child server = spawn({"wineserver", "--foreground", "--persistent"}, wineEnvironment(prefix));
    const Clock::time_point start = Clock::now();
    while (!wineServerListens(prefix) && msSince(start) < timeoutMs) sleepMs(20);
    if (!wineServerListens(prefix)) stop(server);
    return server;
}

void stopWineServer(Child& server, const std::string& prefix) {
    if (server.pid <= 0) return;
    Child kill = spawn({"wineserver", "--kill"}, wineEnvironment(prefix));
    if (!waitForExit(kill, 10000, nullptr)) stop(kill);
    stop(server);
}

namespace {

// Starts Xvfb with a 24-bit screen of the given size on a display number it
// picks itself; the number, as ":N", or empty with the reason in *error.
std::string startXvfb(Child& server, std::string* error, int screenWidth, int screenHeight) {
    int numberPipe[2];
    if (pipe(numberPipe) != 0) {
        *error = "cannot make a pipe";
        return "";
    }
    fcntl(numberPipe[0], F_SETFD, FD_CLOEXEC);
    const std::string screen = std::to_string(screenWidth) + "x" + std::to_string(screenHeight) + "x24";
    // Xvfb writes the display number it chose to the descriptor given by -displayfd.
    server = spawn(
        {"Xvfb", "-displayfd", std::to_string(numberPipe[1]), "-screen", "0", screen, "-nolisten", "tcp", "-noreset"},
        {});
    close(numberPipe[1]);
    std::string number;
    const Clock::time_point start = Clock::now();
    while (number.find('\n') == std::string::npos && msSince(start) < SERVER_START_TIMEOUT_MS) {
        if (!readAvailable(numberPipe[0], number, SERVER_START_TIMEOUT_MS - msSince(start))) break;
    }
    close(numberPipe[0]);
    if (number.find('\n') == std::string::npos) {
        *error = "Xvfb did not report a display number (is xvfb installed?)";
        return "";
    }
    return ":" + number.substr(0, number.find('\n'));
}

bool connect(XSession& session, const std::string& server, std::string* error) {
    session.connection = XOpenDisplay(session.display.c_str());
    if (!session.connection) *error = "cannot connect to " + server + " on " + session.display;
    return session.connection != nullptr;
}

// Runs xdotool on a display, for at most timeoutMs beyond the pauses it is
// asked for; on failure, what it said is in *said.
bool runXdotool(const std::string& display, const std::vector<std::string>& arguments, std::string* said,
                int pausesMs = 0) {
    std::vector<std::string> argv = {"xdotool"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    Child tool = spawn(argv, {"DISPLAY=" + display}, Capture::STDOUT_AND_STDERR);
    const int timeoutMs = XDOTOOL_TIMEOUT_MS + pausesMs;
    readOutput(tool, 1 << 20, timeoutMs);
    int status = 0;
    const bool ended = waitForExit(tool, 1000, &status);
    stop(tool);
    *said = ended ? tool.output : "still running after " + std::to_string(timeoutMs) + " ms";
    return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The one window on the seat's screen: Weston's output.
WindowId outputWindow(const std::string& seatDisplay) {
    Display* seat = XOpenDisplay(seatDisplay.c_str());
    if (!seat) return 0;
    WindowId found = 0;
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(seat, DefaultRootWindow(seat), &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count && found == 0; ++i) {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(seat, children[i], &attributes) && attributes.map_state == IsViewable) {
                found = children[i];
            }
        }
        if (children) XFree(children);
    }
    XCloseDisplay(seat);
    return found;
}

// Weston's x11 backend on a private Xvfb (the seat), with Xwayland, its
// window manager's log on, and a connection to Xwayland.
bool startWestonSession(XSession& session, std::string* error, int screenWidth, int screenHeight) {
    XSetErrorHandler(ignoreXError);
    session.kind = DisplayServer::WESTON_XWAYLAND;
    session.seatDisplay = startXvfb(session.seatServer, error, screenWidth, screenHeight);
    if (session.seatDisplay.empty()) return false;
    char folder[] = "/tmp/weston-session-XXXXXX";
    if (!mkdtemp(folder)) {
        *error = "cannot make a runtime folder for Weston";
        return false;
    }
    session.runtimeDir = folder;
    const std::string log = session.runtimeDir + "/weston.log";
    // No key repeats: a client repeats a key held past the compositor's delay,
    // and a loaded machine can hold a test's key that long between its press
    // and its release.
    const std::string config = session.runtimeDir + "/weston.ini";
    std::ofstream(config) << "[keyboard]\nrepeat-rate=0\n";
    // The window manager's X scope logs each property it is told of and each
    // map request, in order. Weston draws in software (--use-pixman, which
    // Weston 14 still takes) into an output that fills the seat's screen,
    // and starts Xwayland at once on a free X display. The desktop shell
    // places each window and keeps the size it asks for.
    session.server = spawn(
        {"weston", "--backend=x11-backend.so", "--use-pixman", "--xwayland", "--config=" + config, "--idle-time=0",
         "--socket=" + std::string(WAYLAND_SOCKET), "--width=" + std::to_string(screenWidth),
         "--height=" + std::to_string(screenHeight), "--log=" + log, "--logger-scopes=log,xwm-wm-x11"},
        {"XDG_RUNTIME_DIR=" + session.runtimeDir, "WAYLAND_DISPLAY", "DISPLAY=" + session.seatDisplay});
    const std::string listening = "xserver listening on display ";
    const Clock::time_point start = Clock::now();
    std::size_t at = std::string::npos;
    std::string text;
    while ((at = text.find(listening)) == std::string::npos && isRunning(session.server) &&
           msSince(start) < SERVER_START_TIMEOUT_MS) {
        sleepMs(20);
        text = readFile(log);
    }
    const std::size_t end = at == std::string::npos ? at : text.find('\n', at);
    if (end == std::string::npos) {
        *error = "Weston on Xvfb " + session.seatDisplay +
                 " did not start Xwayland (are weston and xwayland installed?): " + text;
        return false;
    }
    session.display = text.substr(at + listening.size(), end - at - listening.size());
    session.compositorWindow = outputWindow(session.seatDisplay);
    if (session.compositorWindow == 0) {
        *error = "Weston showed no output window on Xvfb " + session.seatDisplay;
        return false;
    }
    // The seat's focus once and for all, as a user's session has it from its
    // start: a key typed while Weston takes the focus in may be lost.
    std::string said;
    if (!runXdotool(session.seatDisplay, {"windowfocus", "--sync", std::to_string(session.compositorWindow)}, &said)) {
        *error = "Weston's window on Xvfb " + session.seatDisplay + " did not take the focus: " + said;
        return false;
    }
    return connect(session, "Xwayland", error);
}

}  // namespace

bool startXSession(XSession& session, std::string* error, int screenWidth, int screenHeight) {
    XSetErrorHandler(ignoreXError);
    session.display = startXvfb(session.server, error, screenWidth, screenHeight);
    return !session.display.empty() && connect(session, "Xvfb", error);
}

bool startSession(XSession& session, DisplayServer server, std::string* error, int screenWidth, int screenHeight) {
    return server == DisplayServer::WESTON_XWAYLAND ? startWestonSession(session, error, screenWidth, screenHeight)
                                                    : startXSession(session, error, screenWidth, screenHeight);
}

std::vector<std::string> displayEnvironment(const XSession& session) {
    if (session.kind == DisplayServer::XVFB) return {"DISPLAY=" + session.display};
    // The programs would open a Wayland window of their own there: this
    // session's are X windows under Xwayland.
    return {"DISPLAY=" + session.display, "XDG_RUNTIME_DIR=" + session.runtimeDir,
            "WAYLAND_DISPLAY=" + std::string(WAYLAND_SOCKET), "SECTOR_DEMOS_PLATFORM=x11"};
}

std::string describe(const XSession& session) {
    if (session.kind == DisplayServer::XVFB) return "Xvfb " + session.display;
    return "Weston (seat on Xvfb " + session.seatDisplay + ", Xwayland " + session.display + ")";
}

std::string compositorLog(const XSession& session) {
    return session.kind == DisplayServer::XVFB ? "" : readFile(session.runtimeDir + "/weston.log");
}

void stopXSession(XSession& session) {
    if (session.connection) XCloseDisplay(session.connection);
    session.connection = nullptr;
    // Weston ends its Xwayland and its own clients with it, then its seat goes.
    stop(session.server);
    stop(session.seatServer);
    session.compositorWindow = 0;
    if (!session.runtimeDir.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(session.runtimeDir, ignored);
        session.runtimeDir.clear();
    }
}

WindowId findWindow(XSession& session, const std::string& title, int timeoutMs, WindowId other) {
    const Clock::time_point start = Clock::now();
    do {
        // Below the root's children too: a window manager puts each window in a frame of its own.
        for (const WindowId window : windowsBelow(session, DefaultRootWindow(session.connection))) {
            XWindowAttributes attributes;
            if (window != other && windowTitle(session, window) == title &&
                XGetWindowAttributes(session.connection, window, &attributes) && attributes.map_state == IsViewable) {
                return window;
            }
        }
        sleepMs(20);
    } while (msSince(start) < timeoutMs);
    return 0;
}

std::string windowTitle(XSession& session, WindowId window) {
    char* name = nullptr;
    std::string title;
    if (XFetchName(session.connection, window, &name) && name) {
        title = name;
        XFree(name);
    }
    return title;
}

WindowGeometry windowGeometry(XSession& session, WindowId window) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(session.connection, window, &attributes)) return {-1, -1, -1, -1};
    int x = 0;
    int y = 0;
    Window child = 0;
    XTranslateCoordinates(session.connection, window, DefaultRootWindow(session.connection), 0, 0, &x, &y, &child);
    return {x, y, attributes.width, attributes.height};
}

Image screenshot(XSession& session, WindowId window) {
    Image image;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(session.connection, window, &attributes)) return image;
    XImage* x = XGetImage(session.connection, window, 0, 0, static_cast<unsigned>(attributes.width),
                          static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (!x) return image;
    image.width = attributes.width;
    image.height = attributes.height;
    image.pixels.reserve(static_cast<std::size_t>(image.width * image.height));
    // A 24-bit TrueColor visual: 8 bits a channel at the masks' positions.
    auto channel = [](unsigned long pixel, unsigned long mask) {
        int shift = 0;
        while (mask && !(mask & 1)) {
            mask >>= 1;
            ++shift;
        }
        return static_cast<int>((pixel >> shift) & mask);
    };
    for (int y = 0; y < image.height; ++y) {
        for (int px = 0; px < image.width; ++px) {
            const unsigned long pixel = XGetPixel(x, px, y);
            image.pixels.push_back(
                {channel(pixel, x->red_mask), channel(pixel, x->green_mask), channel(pixel, x->blue_mask)});
        }
    }
    XDestroyImage(x);
    return image;
}

namespace {

// The step, the server and what xdotool said go with the test's failure.
bool failed(const XSession& session, const std::string& step, const std::vector<std::string>& arguments,
            const std::string& said) {
    std::fprintf(stderr, "%s on %s: xdotool %s failed: %s\n", step.c_str(), describe(session).c_str(),
                 arguments.empty() ? "" : arguments[0].c_str(), said.c_str());
    return false;
}

// Runs xdotool for one step of a test on the given display of the session.
bool step(const XSession& session, const std::string& what, const std::string& display,
          const std::vector<std::string>& arguments, int pausesMs = 0) {
    std::string said;
    return runXdotool(display, arguments, &said, pausesMs) || failed(session, what, arguments, said);
}

Window inputFocus(XSession& session) {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(session.connection, &focus, &revert);
    return focus;
}

// Whether the window holds the X server's focus within the time.
bool waitForInputFocus(XSession& session, WindowId window, int timeoutMs) {
    const Clock::time_point start = Clock::now();
    do {
        if (inputFocus(session) == window) return true;
        sleepMs(20);
    } while (msSince(start) < timeoutMs);
    return false;
}

// The end of a log, where what the compositor did last is.
std::string lastLines(const std::string& text, int count) {
    std::size_t at = text.size();
    while (at > 0 && count >= 0) {
        at = text.rfind('\n', at - 1);
        if (at == std::string::npos) return text;
        --count;
    }
    return text.substr(at + 1);
}

}  // namespace

bool waitForActivation(XSession& session, WindowId window, int timeoutMs) {
    return session.kind == DisplayServer::XVFB || waitForInputFocus(session, window, timeoutMs);
}

bool xdotool(XSession& session, const std::vector<std::string>& arguments) {
    return step(session, "the window's command", session.display, arguments);
}

bool pressKeys(XSession& session, WindowId window, const std::vector<std::string>& keys, int delayMs) {
    std::vector<std::string> typing = {"key", "--delay", std::to_string(delayMs)};
    const int pauses = delayMs * static_cast<int>(keys.size());
    typing.insert(typing.end(), keys.begin(), keys.end());
    if (session.kind == DisplayServer::XVFB) {
        return step(session, "giving the window the focus", session.display,
                    {"windowfocus", "--sync", std::to_string(window)}) &&
               step(session, "typing the keys", session.display, typing, pauses);
    }
    // The seat's keys go to Weston's window, which has the seat's focus from
    // the session's start; Weston hands them to the window it activated,
    // which its window manager also gives Xwayland's focus.
    if (!waitForInputFocus(session, window, FOCUS_TIMEOUT_MS)) {
        // The fixture starts again a window that Weston never activated;
        // one that loses its activation later is a fault, told with what
        // held the focus and what Weston last did.
        std::fprintf(stderr,
                     "waiting for Weston to activate window %lu on %s: it did not within %d ms; the focus is on "
                     "window %lu; the end of Weston's log:\n%s\n",
                     window, describe(session).c_str(), FOCUS_TIMEOUT_MS, inputFocus(session),
                     lastLines(compositorLog(session), WESTON_LOG_LINES_TOLD).c_str());
        return false;
    }
    return step(session, "typing the keys into the seat", session.seatDisplay, typing, pauses);
}

Image settledPicture(const std::function<Image()>& look, int quietMs, int timeoutMs) {
    const Clock::time_point start = Clock::now();
    Image last = look();
    Clock::time_point lastChange = Clock::now();
    while (msSince(start) < timeoutMs) {
        sleepMs(50);
        Image now = look();
        if (!(now == last)) {
            last = std::move(now);
            lastChange = Clock::now();
        } else if (msSince(lastChange) >= quietMs && last.width > 0) {
            break;
        }
    }
    return last;
}

Image settledScreenshot(XSession& session, WindowId window, int quietMs, int timeoutMs) {
    return settledPicture([&] { return screenshot(session, window); }, quietMs, timeoutMs);
}

Image readPng(const std::string& path) {
    // Debian's ImageMagick by its full path; a plain "P6 W H 255" header then RGB bytes.
    int status = -1;
    const std::string ppm = run({"/usr/bin/convert", path, "-depth", "8", "ppm:-"}, &status);
    Image image;
    std::istringstream header(ppm);
    std::string magic;
    int maximum = 0;
    if (status != 0 || !(header >> magic >> image.width >> image.height >> maximum) || magic != "P6") return {};
    const std::size_t start = static_cast<std::size_t>(header.tellg()) + 1;
    const std::size_t count = static_cast<std::size_t>(image.width * image.height);
    if (ppm.size() < start + 3 * count) return {};
    for (std::size_t i = 0; i < count; ++i) {
        const auto channel = [&](std::size_t c) { return static_cast<unsigned char>(ppm[start + 3 * i + c]); };
        image.pixels.push_back({channel(0), channel(1), channel(2)});
    }
    return image;
}

WindowId rootWindow(XSession& session) { return DefaultRootWindow(session.connection); }

std::vector<WindowId> windowsBelow(XSession& session, WindowId window) {
    std::vector<WindowId> all;
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(session.connection, window, &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count; ++i) {
            all.push_back(children[i]);
            const std::vector<WindowId> below = windowsBelow(session, children[i]);
            all.insert(all.end(), below.begin(), below.end());
        }
        if (children) XFree(children);
    }
    return all;
}

std::pair<std::string, std::string> windowClass(XSession& session, WindowId window) {
    XClassHint hint{};
    if (!XGetClassHint(session.connection, window, &hint)) return {};
    std::pair<std::string, std::string> names(hint.res_name ? hint.res_name : "", hint.res_class ? hint.res_class : "");
    XFree(hint.res_name);
    XFree(hint.res_class);
    return names;
}

namespace {

// Hands the window's property of that name (of the wanted type, or
// AnyPropertyType) to read(type, format, count, data); nothing if there is none.
template <typename Read>
void readProperty(XSession& session, WindowId window, const std::string& name, Atom wanted, Read read) {
    const Atom property = XInternAtom(session.connection, name.c_str(), True);
    if (property == None) return;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(session.connection, window, property, 0, PROPERTY_LONGS_AT_MOST, False, wanted, &type,
                           &format, &count, &left, &data) == Success &&
        data) {
        read(type, format, count, data);
    }
    if (data) XFree(data);
}

}  // namespace

std::vector<unsigned long> cardinalProperty(XSession& session, WindowId window, const std::string& name) {
    std::vector<unsigned long> values;
    readProperty(session, window, name, XA_CARDINAL,
                 [&](Atom type, int format, unsigned long count, const unsigned char* data) {
                     if (type != XA_CARDINAL || format != 32) return;
                     // Xlib hands 32-bit items back as longs, sign-extended.
                     const auto* items = reinterpret_cast<const unsigned long*>(data);
                     for (unsigned long i = 0; i < count; ++i) values.push_back(items[i] & 0xffffffffUL);
                 });
    return values;
}

bool waitForRootProperty(XSession& session, const std::string& name, int timeoutMs) {
    const Clock::time_point start = Clock::now();
    do {
        const Atom property = XInternAtom(session.connection, name.c_str(), True);
        int count = 0;
        Atom* properties = XListProperties(session.connection, DefaultRootWindow(session.connection), &count);
        bool found = false;
        for (int i = 0; i < count && property != None; ++i) found = found || properties[i] == property;
        if (properties) XFree(properties);
        if (found) return true;
        sleepMs(20);
    } while (msSince(start) < timeoutMs);
    return false;
}

std::string textProperty(XSession& session, WindowId window, const std::string& name) {
    std::string text;
    readProperty(session, window, name, AnyPropertyType,
                 [&](Atom, int format, unsigned long count, const unsigned char* data) {
                     if (format == 8) text.assign(reinterpret_cast<const char*>(data), count);
                 });
    return text;
}

void setRootText(XSession& session, const std::string& name, const std::string& text) {
    const Atom property = XInternAtom(session.connection, name.c_str(), False);
    XChangeProperty(session.connection, DefaultRootWindow(session.connection), property, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    XSync(session.connection, False);
}
