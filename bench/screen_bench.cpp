// Both programs on screen, with Mesa: time from process start to the first
// complete frame, and frames per second in a storm of presses of x (each
// press draws one frame). On a private Xvfb at scale 1 and 2 (GDK_SCALE),
// the Windows programs under Wine at 96 and 192 dpi beside them; in Weston,
// the programs' own Wayland windows beside the same programs through
// Xwayland, and their own windows at scale 2. Prints Markdown tables.
//   screen_bench [runs [WINDOWS_PROGRAMS WINE_PREFIX WINE_PREFIX_192]]
// With --under, one storm of the given size on Xvfb through a launcher such
// as valgrind, ended with Esc, for a profile of where a frame's time goes,
// the program's environment (GDK_SCALE=2, say) before the launcher:
//   screen_bench --under PROGRAM PRESSES [NAME=VALUE...] LAUNCHER [ARG...]
#include "wayland_session.h"
#include "x_session.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int STORM_PRESSES = 720;
constexpr int WINDOW_TIMEOUT_MS = 60000;
constexpr int FRAME_TIMEOUT_MS = 120000;

struct Program {
    std::string name;
    std::vector<std::string> command;
    std::vector<std::string> environment;  // beyond the stage's own
    const char* title;
};

// Where a program's frames are seen and its keys typed: an X window, or
// Weston's output below its panel.
struct Stage {
    std::string name;
    std::vector<std::string> environment;
    std::function<void(const Program&)> opened;  // a new program's window is to be looked for
    std::function<Image()> picture;
    std::function<bool(const std::vector<std::string>&)> type;
};

Stage onX(XSession& session, const std::string& name) {
    auto window = std::make_shared<WindowId>(0);
    auto title = std::make_shared<std::string>();
    return {name,
            {"DISPLAY=" + session.display},
            [=](const Program& program) {
                *window = 0;
                *title = program.title;
            },
            [=, &session]() {
                if (!*window) *window = findWindow(session, *title, 0);
                return *window ? screenshot(session, *window) : Image{};
            },
            [=, &session](const std::vector<std::string>& keys) { return pressKeys(session, *window, keys); }};
}

Stage westonOutput(WaylandSession& session, const std::string& name, const std::vector<std::string>& environment) {
    return {name, environment, [](const Program&) {}, [&session]() { return desktopPicture(session); },
            [&session](const std::vector<std::string>& keys) { return typeKeys(session, keys); }};
}

std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

double msBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// The sector is the last thing a frame draws: a yellow pixel means a whole frame is on screen.
bool showsSector(const Image& image) { return std::any_of(image.pixels.begin(), image.pixels.end(), isYellow); }

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

Image settled(const Stage& stage, int quietMs) { return settledPicture(stage.picture, quietMs, FRAME_TIMEOUT_MS); }

Child launch(const Stage& stage, const Program& program, const std::vector<std::string>& launcher = {}) {
    stage.opened(program);
    return spawn(joined(launcher, program.command), joined(stage.environment, program.environment), Capture::STDOUT);
}

// A compositor may show a program's last frame a while after it has gone.
void waitForNoSector(const Stage& stage) {
    const Clock::time_point start = Clock::now();
    while (showsSector(stage.picture()) && msBetween(start, Clock::now()) < WINDOW_TIMEOUT_MS) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// The process's parent, from /proc; 0 if it is gone.
pid_t parentOf(pid_t pid) {
    const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t after = stat.rfind(')');
    return after == std::string::npos ? 0 : std::atoi(stat.c_str() + after + 4);
}

// The CPU time the process and the processes it started have had so far,
// all their threads (the driver's among them), in milliseconds: what its
// frames cost it, whatever the compositor spends on showing them. Under
// Wine the program runs in a process that wine started.
double cpuMs(pid_t pid) {
    double total = 0;
    std::error_code error;
    for (const auto& process : std::filesystem::directory_iterator("/proc", error)) {
        const pid_t candidate = std::atoi(process.path().filename().c_str());
        bool ours = candidate == pid;
        for (pid_t up = candidate; up > 1 && !ours; up = parentOf(up)) ours = parentOf(up) == pid;
        if (!ours) continue;
        for (const auto& task : std::filesystem::directory_iterator(process.path() / "task", error)) {
            total += std::atof(readFile(task.path().string() + "/schedstat").c_str()) / 1e6;
        }
    }
    return total;
}

// Milliseconds from fork to the first frame on screen; negative on failure.
double startUpMs(const Stage& stage, const Program& program) {
    waitForNoSector(stage);
    const Clock::time_point start = Clock::now();
    Child child = launch(stage, program);
    double elapsed = -1;
    while (msBetween(start, Clock::now()) < WINDOW_TIMEOUT_MS) {
        if (showsSector(stage.picture())) {
            elapsed = msBetween(start, Clock::now());
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    stop(child);
    return elapsed;
}

struct StormResult {
    double sendMs;   // until the keys had all been sent
    double totalMs;  // until the last frame was on screen
    double cpuMs;    // the program's CPU time in that while
};

// Sends `presses` presses of x and one of z, and waits for the picture of
// 355 degrees, taken beforehand, to come back. Ends the program with Esc.
StormResult storm(const Stage& stage, const Program& program, int presses,
                  const std::vector<std::string>& launcher = {}) {
    waitForNoSector(stage);
    Child child = launch(stage, program, launcher);
    StormResult result = {-1, -1, -1};
    // Under a launcher such as valgrind a frame can take seconds.
    const int quietMs = launcher.empty() ? 400 : 3000;
    const Clock::time_point launched = Clock::now();
    while (!showsSector(stage.picture()) && msBetween(launched, Clock::now()) < FRAME_TIMEOUT_MS) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (showsSector(stage.picture())) {
        settled(stage, quietMs);
        stage.type({"z"});
        const Image target = settled(stage, quietMs);
        stage.type({"x"});
        settled(stage, quietMs);

        std::vector<std::string> keys(static_cast<std::size_t>(presses), "x");
        keys.push_back("z");
        const double cpuBefore = cpuMs(child.pid);
        const Clock::time_point start = Clock::now();
        stage.type(keys);
        result.sendMs = msBetween(start, Clock::now());
        while (msBetween(start, Clock::now()) < FRAME_TIMEOUT_MS) {
            if (stage.picture() == target) {
                result.totalMs = msBetween(start, Clock::now());
                result.cpuMs = cpuMs(child.pid) - cpuBefore;
                break;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        stage.type({"Escape"});
        waitForExit(child, FRAME_TIMEOUT_MS, nullptr);
    }
    stop(child);
    return result;
}

void printHeading(int runs) {
    std::printf(
        "| program | where | start to first frame, median of %d (min - max) | storm of %d x: frames per second "
        "| keys sent in | the program's CPU a frame |\n|---|---|---|---|---|---|\n",
        runs, STORM_PRESSES);
}

void measure(const Stage& stage, const Program& program, int runs) {
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        const double ms = startUpMs(stage, program);
        if (ms >= 0) times.push_back(ms);
    }
    const StormResult s = storm(stage, program, STORM_PRESSES);
    const int frames = STORM_PRESSES + 1;
    std::printf("| %s | %s | %.1f ms (%.1f - %.1f) | %.0f (%d frames in %.0f ms) | %.0f ms | %.3f ms |\n",
                program.name.c_str(), stage.name.c_str(), times.empty() ? -1 : median(times),
                times.empty() ? -1 : *std::min_element(times.begin(), times.end()),
                times.empty() ? -1 : *std::max_element(times.begin(), times.end()),
                s.totalMs > 0 ? frames / (s.totalMs / 1000) : -1, frames, s.totalMs, s.sendMs,
                s.cpuMs >= 0 ? s.cpuMs / frames : -1);
    std::fflush(stdout);
}

const std::vector<Program> PROGRAMS = {{"sector_demo", {SECTOR_DEMO_PATH}, {}, "Pimbosk"},
                                       {"floor_sector_demo", {FLOOR_SECTOR_DEMO_PATH}, {}, "Dusvelk"}};

std::vector<Program> underWine(const std::string& folder) {
    std::vector<Program> programs;
    for (const Program& program : PROGRAMS) {
        programs.push_back({program.name + ".exe", {"wine", folder + "/" + program.name + ".exe"}, {}, program.title});
    }
    return programs;
}

std::vector<Program> withEnvironment(std::vector<Program> programs, const std::string& setting) {
    for (Program& program : programs) program.environment.push_back(setting);
    return programs;
}

// On Xvfb: the programs at scale 1 and 2, and under Wine at 96 and 192 dpi.
void onXvfb(int runs, int argc, char** argv) {
    XSession session;
    std::string error;
    if (!startXSession(session, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::exit(1);
    }
    printHeading(runs);
    const Stage xvfb = onX(session, "Xvfb");
    for (const Program& program : PROGRAMS) measure(xvfb, program, runs);
    for (const Program& program : withEnvironment(PROGRAMS, "GDK_SCALE=2")) {
        measure(onX(session, "Xvfb, GDK_SCALE=2"), program, runs);
    }
    // Wine's server stays up through the runs, so that each start is the
    // program's own; the session's first start, which also starts Wine's
    // services, is reported on its own.
    double coldWineStartMs = -1;
    for (int prefix = 3; prefix < argc && prefix <= 4; ++prefix) {
        Child wineServer = startWineServer(argv[prefix], WINDOW_TIMEOUT_MS);
        Stage wine = onX(session, prefix == 3 ? "Wine, 96 dpi" : "Wine, 192 dpi");
        wine.environment = joined(wine.environment, wineEnvironment(argv[prefix]));
        for (const Program& program : underWine(argv[2])) {
            if (coldWineStartMs < 0) coldWineStartMs = startUpMs(wine, program);
            measure(wine, program, runs);
        }
        stopWineServer(wineServer, argv[prefix]);
    }
    if (coldWineStartMs >= 0) {
        std::printf(
            "\nThe first Windows program of a new Wine session, which starts Wine's services with it: %.0f ms\n",
            coldWineStartMs);
    }
    stopXSession(session);
}

// In Weston: the programs' own Wayland windows beside the same programs
// through its Xwayland, at scale 1; their own windows at scale 2.
void inWeston(int runs) {
    std::printf("\n");
    printHeading(runs);
    for (double scale : {1.0, 2.0}) {
        WaylandSession session;
        CompositorSettings settings;
        settings.scale = scale;
        settings.xwayland = scale == 1.0;
        std::string error;
        if (!startWaylandSession(session, Compositor::WESTON, settings, &error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            std::exit(1);
        }
        const std::string at = scale == 1.0 ? "scale 1" : "scale 2";
        const Stage native = westonOutput(session, "Weston, " + at + ", its own window", waylandEnvironment(session));
        const Stage xwayland = westonOutput(
            session, "Weston, " + at + ", through Xwayland",
            joined(waylandEnvironment(session), {"DISPLAY=" + session.xwaylandDisplay, "SECTOR_DEMOS_PLATFORM=x11"}));
        for (const Program& program : PROGRAMS) {
            measure(native, program, runs);
            if (settings.xwayland) measure(xwayland, program, runs);
        }
        stopWaylandSession(session);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 5 && std::string(argv[1]) == "--under") {
        // Natively only: the launcher (valgrind) would not see through Wine.
        XSession session;
        std::string error;
        if (!startXSession(session, &error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        std::vector<std::string> launcher(argv + 4, argv + argc);
        std::vector<std::string> environment;
        while (!launcher.empty() && launcher[0].find('=') != std::string::npos) {
            environment.push_back(launcher[0]);
            launcher.erase(launcher.begin());
        }
        for (Program program : PROGRAMS) {
            if (program.name != std::string(argv[2])) continue;
            program.environment = environment;
            const StormResult s = storm(onX(session, "Xvfb"), program, std::atoi(argv[3]), launcher);
            std::printf("%s: storm of %s presses drawn in %.0f ms under %s\n", program.name.c_str(), argv[3], s.totalMs,
                        launcher.empty() ? "nothing" : launcher[0].c_str());
        }
        stopXSession(session);
        return 0;
    }
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    onXvfb(runs, argc, argv);
    inWeston(runs);
    return 0;
}
