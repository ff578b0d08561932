// The tests' own Wayland compositors, their windows, pictures and keys.
#include "wayland_session.h"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

constexpr int COMPOSITOR_START_TIMEOUT_MS = 30000;
constexpr const char* SOCKET = "wayland-test";
constexpr int SEAT_MARGIN = 16;
// Weston's desktop panel, 32 pixels along the output's top, where no
// window goes: the pointer rests near its top edge, so that the cursor
// (24 pixels) lies wholly on it.
constexpr int PANEL_HEIGHT = 32;
constexpr int POINTER_REST_Y = 4;
// Where Sway puts each window's corner, in logical pixels.
constexpr int SWAY_WINDOW_CORNER = 100;
// Sway refuses to start as root: a test run as root starts it as nobody.
constexpr int SWAY_USER = 65534;

using Clock = std::chrono::steady_clock;

int msSince(Clock::time_point start) {
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

int device(int logical, double scale) { return static_cast<int>(std::floor(logical * scale + 0.5)); }

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

bool exists(const std::string& path) { return std::filesystem::exists(path); }

std::string outputOf(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                     int* status = nullptr) {
    Child child = spawn(argv, environment, Capture::STDOUT);
    readOutput(child, 1 << 30, 10000);
    int result = -1;
    const bool ended = waitForExit(child, 5000, &result);
    stop(child);
    if (status) *status = ended && WIFEXITED(result) ? WEXITSTATUS(result) : -1;
    return child.output;
}

// Sway's Wayland socket and its command socket, in its runtime folder.
void findSwaySockets(WaylandSession& session) {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(session.runtimeDir, ignored)) {
        const std::string name = entry.path().filename();
        if (name.rfind("sway-ipc.", 0) == 0) session.commandSocket = entry.path();
        if (name.rfind("wayland-", 0) == 0 && name.find(".lock") == std::string::npos) session.socket = name;
    }
    if (session.commandSocket.empty()) session.socket.clear();
}

// The Xvfb that is the compositor's seat and screen: its output's window
// with a margin beside it.
int seatSide(int logical, double scale) { return static_cast<int>(std::ceil(logical * scale)) + SEAT_MARGIN; }

// xdotool's steps that move the pointer off the output, into the seat's margin.
std::vector<std::string> pointerOff(const CompositorSettings& settings) {
    return {"mousemove", std::to_string(seatSide(settings.width, settings.scale) - 1),
            std::to_string(seatSide(settings.height, settings.scale) - 1)};
}

// ... and onto Weston's panel, where no window goes.
std::vector<std::string> pointerOnPanel(const WaylandSession& session) {
    const CompositorSettings& settings = session.settings;
    return {"mousemove", "--window", std::to_string(session.outputWindow),
            std::to_string(device(settings.width / 2, settings.scale)),
            std::to_string(device(POINTER_REST_Y, settings.scale))};
}

std::vector<std::string> joined(std::vector<std::string> first, const std::vector<std::string>& then) {
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

// The pointer starts in the margin, not in the middle of the screen
// where Xvfb puts it: a compositor whose window maps under the pointer may
// take it as there, and draw its cursor there, before anything moves it.
bool startSeat(WaylandSession& session, std::string* error) {
    const CompositorSettings& settings = session.settings;
    const int width = seatSide(settings.width, settings.scale);
    const int height = seatSide(settings.height, settings.scale);
    if (!startXSession(session.seat, error, width, height)) return false;
    if (!xdotool(session.seat, pointerOff(settings))) {
        *error = "the pointer did not move on Xvfb " + session.seat.display;
        return false;
    }
    return true;
}

// Waits for the compositor's output window on the seat (found by `isOutput`)
// and its socket, then gives the window the seat's focus from the start, as
// a user's session has it. The pointer stays off the output: Sway moves the
// focus to the window under the pointer. Weston draws its cursor into the
// output where it last saw the pointer, even once the pointer has left, and
// follows the pointer only from the second time it enters: the pointer
// passes over Weston's panel, where no window goes, and leaves.
template <typename IsOutput>
bool waitForOutput(WaylandSession& session, IsOutput isOutput, std::string* error) {
    const Clock::time_point start = Clock::now();
    while (msSince(start) < COMPOSITOR_START_TIMEOUT_MS && isRunning(session.compositor)) {
        for (const WindowId window : windowsBelow(session.seat, rootWindow(session.seat))) {
            if (isOutput(window)) session.outputWindow = window;
        }
        if (session.kind == Compositor::SWAY) findSwaySockets(session);
        if (session.outputWindow && !session.socket.empty() && exists(session.runtimeDir + "/" + session.socket)) break;
        readOutput(session.compositor, 1 << 30, 20);
    }
    if (!session.outputWindow || session.socket.empty()) {
        readOutput(session.compositor, 1 << 30, 100);
        *error = describe(session) + " did not start on Xvfb " + session.seat.display + ": " + compositorLog(session);
        return false;
    }
    std::vector<std::string> steps = {"windowfocus", "--sync", std::to_string(session.outputWindow)};
    if (session.kind == Compositor::WESTON) {
        steps = joined(joined(steps, pointerOnPanel(session)), pointerOff(session.settings));
    }
    if (!xdotool(session.seat, steps)) {
        *error = describe(session) + ": its window did not take the seat's focus";
        return false;
    }
    return true;
}

bool startWeston(WaylandSession& session, std::string* error) {
    const CompositorSettings& settings = session.settings;
    const int scale = static_cast<int>(settings.scale);
    if (!startSeat(session, error)) return false;
    const std::string config = session.runtimeDir + "/weston.ini";
    std::ofstream(config) << "[keyboard]\nrepeat-rate=" << settings.repeatRate
                          << "\nrepeat-delay=" << settings.repeatDelayMs << "\n";
    // In software (--use-pixman, which Weston 14 still takes), with the
    // debug protocol that lists the scene's views (weston-debug).
    std::vector<std::string> argv = {"weston",
                                     "--backend=x11-backend.so",
                                     "--use-pixman",
                                     "--debug",
                                     "--shell=" + std::string(settings.shell),
                                     "--config=" + config,
                                     "--idle-time=0",
                                     "--socket=" + session.socket,
                                     "--width=" + std::to_string(settings.width),
                                     "--height=" + std::to_string(settings.height),
                                     "--scale=" + std::to_string(scale),
                                     "--log=" + session.runtimeDir + "/compositor.log"};
    if (settings.xwayland) argv.push_back("--xwayland");
    session.compositor = spawn(
        argv, {"XDG_RUNTIME_DIR=" + session.runtimeDir, "WAYLAND_DISPLAY", "DISPLAY=" + session.seat.display});
    const auto isOutput = [&](WindowId window) {
        return windowClass(session.seat, window).second == "Weston Compositor";
    };
    if (!waitForOutput(session, isOutput, error)) return false;
    const std::string listening = "xserver listening on display ";
    const Clock::time_point start = Clock::now();
    while (settings.xwayland && session.xwaylandDisplay.empty() && msSince(start) < COMPOSITOR_START_TIMEOUT_MS) {
        const std::string log = compositorLog(session);
        const std::size_t at = log.find(listening);
        if (at != std::string::npos && log.find('\n', at) != std::string::npos) {
            const std::size_t from = at + listening.size();
            session.xwaylandDisplay = log.substr(from, log.find('\n', from) - from);
        }
        sleepMs(20);
    }
    if (settings.xwayland && session.xwaylandDisplay.empty()) {
        *error = "Weston started no Xwayland (is xwayland installed?): " + compositorLog(session);
        return false;
    }
    return true;
}

// Sway's x11 backend on the seat, as Weston's: its output one window there.
bool startSway(WaylandSession& session, std::string* error) {
    const CompositorSettings& settings = session.settings;
    if (!startSeat(session, error)) return false;
    const std::string config = session.runtimeDir + "/sway.config";
    // Windows float at the size they ask for, where a tiling layout would
    // configure them to its own, with no border, at a place whose corner
    // lies on a device pixel at any scale of a half: Sway would centre them
    // wherever that falls, and a window placed between device pixels is
    // resampled by the compositor, whatever its client draws.
    std::ofstream(config) << "output * resolution " << std::ceil(settings.width * settings.scale) << "x"
                          << std::ceil(settings.height * settings.scale) << " scale " << settings.scale << "\n"
                          << "input type:keyboard repeat_rate " << settings.repeatRate << "\n"
                          << "input type:keyboard repeat_delay " << settings.repeatDelayMs << "\n"
                          << "for_window [title=\".*\"] floating enable, border none, move position "
                          << SWAY_WINDOW_CORNER << " " << SWAY_WINDOW_CORNER << "\n";
    std::vector<std::string> argv = {"sway", "--config", config};
    if (geteuid() == 0) {
        argv.insert(argv.begin(), {"setpriv", "--reuid=" + std::to_string(SWAY_USER),
                                   "--regid=" + std::to_string(SWAY_USER), "--clear-groups"});
    }
    session.compositor = spawn(
        argv,
        {"XDG_RUNTIME_DIR=" + session.runtimeDir, "HOME=" + session.runtimeDir, "WLR_BACKENDS=x11",
         "WLR_RENDERER=pixman", "DISPLAY=" + session.seat.display, "WAYLAND_DISPLAY", "SWAYSOCK"},
        Capture::STDOUT_AND_STDERR);
    const auto isOutput = [&](WindowId window) {
        const WindowGeometry geometry = windowGeometry(session.seat, window);
        return geometry.width == seatSide(settings.width, settings.scale) - SEAT_MARGIN &&
               geometry.height == seatSide(settings.height, settings.scale) - SEAT_MARGIN;
    };
    return waitForOutput(session, isOutput, error);
}

// Weston's scene graph (weston-debug): each view's role, client and place;
// a top-level is "top-level window 'TITLE' of APP_ID", its place the line after.
std::vector<Toplevel> westonToplevels(WaylandSession& session, const std::string& title) {
    const std::string graph = outputOf({"weston-debug", "scene-graph"}, waylandEnvironment(session));
    std::vector<Toplevel> found;
    std::vector<int> subsurfacesOf;  // a client's PID for each of its subsurfaces
    std::istringstream lines(graph);
    std::string line;
    Toplevel* last = nullptr;
    const std::string marker = "top-level window '" + title + "' of ";
    while (std::getline(lines, line)) {
        const std::size_t pidAt = line.find(", PID ");
        if (line.find("View ") != std::string::npos && pidAt != std::string::npos) {
            const int pid = std::atoi(line.c_str() + pidAt + 6);
            last = nullptr;
            const std::size_t at = line.find(marker);
            if (at != std::string::npos) {
                Toplevel toplevel;
                toplevel.title = title;
                toplevel.pid = pid;
                const std::size_t id = at + marker.size();
                toplevel.appId = line.substr(id, line.find(',', id) - id);
                found.push_back(toplevel);
                last = &found.back();
            } else if (line.find("role wl_subsurface") != std::string::npos) {
                subsurfacesOf.push_back(pid);
            }
            continue;
        }
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        if (last && std::sscanf(line.c_str(), " position: (%d, %d) -> (%d, %d)", &x0, &y0, &x1, &y1) == 4) {
            last->x = x0;
            last->y = y0;
            last->width = x1 - x0;
            last->height = y1 - y0;
        }
    }
    for (Toplevel& toplevel : found) {
        for (int pid : subsurfacesOf) toplevel.subsurfaces += pid == toplevel.pid ? 1 : 0;
    }
    return found;
}

// Sway's tree (swaymsg, read by jq): a window's content lies at its
// window_rect within its rect.
std::vector<Toplevel> swayToplevels(WaylandSession& session, const std::string& title) {
    const std::string query =
        "swaymsg -s \"$SWAYSOCK\" -t get_tree | jq -r --arg title \"$TITLE\" "
        "'.. | objects | select(.type? == \"floating_con\" or .type? == \"con\") | "
        "select(.name? == $title) | [.pid, .rect.x + .window_rect.x, .rect.y + .window_rect.y, "
        ".window_rect.width, .window_rect.height, .app_id] | @tsv'";
    const std::string rows = outputOf({"bash", "-c", query}, {"SWAYSOCK=" + session.commandSocket, "TITLE=" + title});
    std::vector<Toplevel> found;
    std::istringstream lines(rows);
    std::string line;
    while (std::getline(lines, line)) {
        Toplevel toplevel;
        char appId[256] = "";
        if (std::sscanf(line.c_str(), "%d\t%d\t%d\t%d\t%d\t%255s", &toplevel.pid, &toplevel.x, &toplevel.y,
                        &toplevel.width, &toplevel.height, appId) >= 5) {
            toplevel.title = title;
            toplevel.appId = appId;
            found.push_back(toplevel);
        }
    }
    return found;
}

Image crop(const Image& whole, int x, int y, int width, int height) {
    Image part;
    if (x < 0 || y < 0 || x + width > whole.width || y + height > whole.height || width <= 0 || height <= 0)
        return part;
    part.width = width;
    part.height = height;
    for (int row = y; row < y + height; ++row) {
        for (int column = x; column < x + width; ++column) part.pixels.push_back(whole.at(column, row));
    }
    return part;
}

}  // namespace

bool startWaylandSession(WaylandSession& session, Compositor kind, const CompositorSettings& settings,
                         std::string* error) {
    session.kind = kind;
    session.settings = settings;
    char folder[] = "/tmp/wayland-session-XXXXXX";
    if (!mkdtemp(folder)) {
        *error = "cannot make a runtime folder";
        return false;
    }
    session.runtimeDir = folder;
    session.socket = kind == Compositor::WESTON ? SOCKET : "";
    // Sway, started as nobody by root, owns its runtime folder.
    if (kind == Compositor::SWAY && geteuid() == 0 && chown(folder, SWAY_USER, SWAY_USER) != 0) {
        *error = "cannot give Sway its runtime folder";
        return false;
    }
    return kind == Compositor::WESTON ? startWeston(session, error) : startSway(session, error);
}

void stopWaylandSession(WaylandSession& session) {
    stop(session.compositor);
    stopXSession(session.seat);
    session.outputWindow = 0;
    if (!session.runtimeDir.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(session.runtimeDir, ignored);
        session.runtimeDir.clear();
    }
}

std::string describe(const WaylandSession& session) {
    std::ostringstream out;
    out << (session.kind == Compositor::WESTON ? "Weston" : "Sway") << " (seat on Xvfb " << session.seat.display << ")"
        << " at scale " << session.settings.scale;
    return out.str();
}

std::vector<std::string> waylandEnvironment(const WaylandSession& session) {
    return {"XDG_RUNTIME_DIR=" + session.runtimeDir, "WAYLAND_DISPLAY=" + session.socket, "DISPLAY",
            "SECTOR_DEMOS_PLATFORM"};
}

bool offers(const WaylandSession& session, const std::string& interface) {
    return outputOf({"wayland-info"}, waylandEnvironment(session)).find("'" + interface + "'") != std::string::npos;
}

std::string compositorLog(const WaylandSession& session) {
    if (session.kind == Compositor::SWAY) return session.compositor.output;
    return readFile(session.runtimeDir + "/compositor.log");
}

std::vector<Toplevel> toplevels(WaylandSession& session, const std::string& title) {
    return session.kind == Compositor::WESTON ? westonToplevels(session, title) : swayToplevels(session, title);
}

bool waitForToplevel(WaylandSession& session, const std::string& title, int timeoutMs, Toplevel* found) {
    const Clock::time_point start = Clock::now();
    do {
        const std::vector<Toplevel> all = toplevels(session, title);
        if (all.size() == 1 && all[0].width > 0) {
            *found = all[0];
            return true;
        }
        sleepMs(50);
    } while (msSince(start) < timeoutMs);
    return false;
}

Image outputPicture(WaylandSession& session) { return screenshot(session.seat, session.outputWindow); }

Image desktopPicture(WaylandSession& session) {
    const Image output = outputPicture(session);
    const int panel = device(PANEL_HEIGHT, session.settings.scale);
    return crop(output, 0, panel, output.width, output.height - panel);
}

Image surfacePicture(WaylandSession& session, const Toplevel& toplevel) {
    const double scale = session.settings.scale;
    const int x = device(toplevel.x, scale);
    const int y = device(toplevel.y, scale);
    return crop(outputPicture(session), x, y, device(toplevel.x + toplevel.width, scale) - x,
                device(toplevel.y + toplevel.height, scale) - y);
}

Image settledSurfacePicture(WaylandSession& session, const std::string& title, int quietMs, int timeoutMs) {
    // The window's place at each look: the compositor may move it meanwhile.
    return settledPicture(
        [&] {
            Toplevel toplevel;
            return waitForToplevel(session, title, timeoutMs, &toplevel) ? surfacePicture(session, toplevel) : Image{};
        },
        quietMs, timeoutMs);
}

bool typeKeys(WaylandSession& session, const std::vector<std::string>& keys, int delayMs) {
    std::vector<std::string> typing = {"key", "--delay", std::to_string(delayMs)};
    typing.insert(typing.end(), keys.begin(), keys.end());
    return xdotool(session.seat, typing);
}

bool holdKey(WaylandSession& session, const std::string& key, int holdMs) {
    return xdotool(session.seat, {"keydown", key, "sleep", std::to_string(holdMs / 1000.0), "keyup", key});
}

// The pointer rests on Weston's panel afterwards.
bool click(WaylandSession& session, int x, int y) {
    const double scale = session.settings.scale;
    const std::vector<std::string> steps = joined(
        {"mousemove", "--window", std::to_string(session.outputWindow), std::to_string(device(x, scale)),
         std::to_string(device(y, scale)), "click", "1"},
        pointerOnPanel(session));
    return xdotool(session.seat, steps);
}

bool command(WaylandSession& session, const std::string& title, const std::string& what) {
    int status = -1;
    outputOf({"swaymsg", "-s", session.commandSocket, "[title=\"" + title + "\"] " + what}, {}, &status);
    return status == 0;
}
