// A private X server for end-to-end tests and screen benchmarks: starts Xvfb and the programs on
// it, finds windows, sends keys with xdotool and reads the screen.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

// X's own header defines macros (None, Status, Bool) that clash with
// GoogleTest, so only the .cpp file includes it.
struct _XDisplay;
using WindowId = unsigned long;

struct Rgb {
    int r;
    int g;
    int b;
};

// A screenshot of one window, row by row from the top left.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;
    const Rgb& at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};
bool operator==(const Image& a, const Image& b);

// A sector point: red equal to green (one rounding step apart at most), no blue, not black.
bool isYellow(const Rgb& pixel);

// A process started by a test. Its standard output is captured when asked.
struct Child {
    pid_t pid = -1;
    int stdoutFd = -1;
    std::string output;  // what has been read from standard output so far
};

enum class Capture { NOTHING, STDOUT, STDOUT_AND_STDERR };

// Starts argv[0] with the given environment changes ("NAME=value" sets,
// "NAME" alone removes). The child is killed if the test process dies.
Child spawn(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
            Capture capture = Capture::NOTHING);
// Waits up to timeoutMs for the child to end; returns false if it is still running.
bool waitForExit(Child& child, int timeoutMs, int* status);
// Ends the child by its PID (SIGTERM, then SIGKILL) if it still runs, and reaps it.
void stop(Child& child);
// Reads what the child has written, waiting up to timeoutMs for text ending in
// `lines` newlines in all.
void readOutput(Child& child, int lines, int timeoutMs);
bool isRunning(const Child& child);
// Runs a command to its end and returns its exit status, with its standard
// output and error in *output; -1 if it was killed, or still ran after
// timeoutMs and was ended then.
int runCommand(const std::vector<std::string>& argv, std::string* output, int timeoutMs = 120000);
// A command's standard output and error together, and its exit status if asked.
std::string run(const std::vector<std::string>& argv, int* status = nullptr);
// A file's bytes; empty if it cannot be read.
std::string readFile(const std::string& path);

// Wine for the Windows programs: the environment of a private prefix (no
// Mono or Gecko to install, no menu entries in the user's home), and a
// wineserver of our own, so that every Wine process of a prefix ends with it.
std::vector<std::string> wineEnvironment(const std::string& prefix);
// Starts the prefix's server and waits up to timeoutMs for it to listen; on
// failure the child is ended and its pid is -1.
Child startWineServer(const std::string& prefix, int timeoutMs);
// Ends the prefix's other processes (its services, its desktop), then the server.
void stopWineServer(Child& server, const std::string& prefix);

// The X server the programs run on: Xvfb, or Xwayland under Weston, as a
// Wayland desktop runs X programs. Weston runs its x11 backend nested in a
// private Xvfb of its own, the seat: keys typed into Weston's window there
// reach the program through the compositor's keyboard, as on a desktop.
enum class DisplayServer { XVFB, WESTON_XWAYLAND };

// An X server on a display number it picks itself, and a connection to it.
struct XSession {
    Child server;         // Xvfb, or Weston (which runs Xwayland)
    std::string display;  // ":N"
    _XDisplay* connection = nullptr;
    DisplayServer kind = DisplayServer::XVFB;
    // Weston's private runtime folder (its Wayland socket and log); empty for Xvfb.
    std::string runtimeDir;
    // Under Weston: the Xvfb that holds Weston's output window and whose
    // keyboard and pointer are Weston's seat.
    Child seatServer;
    std::string seatDisplay;
    WindowId compositorWindow = 0;
};
// Which server a session is, for failure messages: "Xvfb :3", or
// "Weston (seat on Xvfb :3, Xwayland :1)".
std::string describe(const XSession& session);
// Starts Xvfb with a 24-bit screen of the given size and connects to it;
// on failure returns false with the reason in *error.
bool startXSession(XSession& session, std::string* error, int screenWidth = 1280, int screenHeight = 1024);
// Starts the given display server (Weston with its window manager's log on)
// with a screen of the given size and connects to its X server.
bool startSession(XSession& session, DisplayServer server, std::string* error, int screenWidth = 1280,
                  int screenHeight = 1024);
// What a program on the session's display is given, as a desktop gives it:
// DISPLAY, and under Weston its Wayland socket too, with X11 forced, so that
// the program is an X window under Xwayland.
std::vector<std::string> displayEnvironment(const XSession& session);
// What Weston has logged so far, its window manager's X events among it; empty for Xvfb.
std::string compositorLog(const XSession& session);
void stopXSession(XSession& session);

// The viewable top-level window with this title, other than `other` if
// given, waiting up to timeoutMs; 0 if none.
WindowId findWindow(XSession& session, const std::string& title, int timeoutMs, WindowId other = 0);
struct WindowGeometry {
    int x;
    int y;
    int width;
    int height;
};
WindowGeometry windowGeometry(XSession& session, WindowId window);
std::string windowTitle(XSession& session, WindowId window);
WindowId rootWindow(XSession& session);
// Every window below the given one (its children, theirs, ...), parents first.
std::vector<WindowId> windowsBelow(XSession& session, WindowId window);
// WM_CLASS: the instance and the class name; empty if the window has none.
std::pair<std::string, std::string> windowClass(XSession& session, WindowId window);
// A CARDINAL/32 property's items (such as _NET_WM_PID or _NET_WM_ICON); empty if there is none.
std::vector<unsigned long> cardinalProperty(XSession& session, WindowId window, const std::string& name);
// An 8-bit text property (STRING or UTF8_STRING) as its bytes; empty if there is none.
std::string textProperty(XSession& session, WindowId window, const std::string& name);
// Sets a text property (STRING) of the root window, as xrdb sets
// RESOURCE_MANAGER for the programs that connect afterwards.
void setRootText(XSession& session, const std::string& name, const std::string& text);
// Whether the root window gets the property (a window manager's mark, say) within the time.
bool waitForRootProperty(XSession& session, const std::string& name, int timeoutMs);
// A PNG file's pixels, through Debian's ImageMagick; an empty image if it cannot be read.
Image readPng(const std::string& path);
// The window's contents; an empty image if it cannot be read.
Image screenshot(XSession& session, WindowId window);

// Runs an xdotool command on the session's display and waits for it.
bool xdotool(XSession& session, const std::vector<std::string>& arguments);
// Under Weston: whether its shell activates the window (gives it Xwayland's
// focus, where the seat's keys go) within the time. On Xvfb always true.
bool waitForActivation(XSession& session, WindowId window, int timeoutMs);
// Types the keys (xdotool key names) through the keyboard a user's keys
// come through: on Xvfb the server's own, after giving the window the focus;
// under Weston the seat's, into Weston's window, from where the compositor's
// keyboard hands them to the window its shell activated when it was mapped.
// With delayMs, the keys come that far apart, as a held key repeats.
bool pressKeys(XSession& session, WindowId window, const std::vector<std::string>& keys, int delayMs = 0);
// Waits until the picture `look` takes has stayed the same for quietMs (at
// most timeoutMs in all) and returns it.
Image settledPicture(const std::function<Image()>& look, int quietMs, int timeoutMs);
// The same for the window's picture.
Image settledScreenshot(XSession& session, WindowId window, int quietMs = 400, int timeoutMs = 8000);
