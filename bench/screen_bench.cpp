// Both programs on a private Xvfb with Mesa: time from process start to the
// first complete frame on screen, and frames per second in a storm of
// presses of x (each press draws one frame). Prints a Markdown table.
//   screen_bench [runs [WINDOWS_PROGRAMS WINE_PREFIX]]
// Given the folder of the Windows programs and a Wine prefix, the Windows
// programs under Wine too, on the same display, in the same run.
// With --under, one storm of the given size through a launcher such as
// valgrind, ended with Esc, for a profile of where a frame's time goes:
//   screen_bench --under PROGRAM PRESSES LAUNCHER [ARG...]
#include "x_session.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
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
    std::vector<std::string> environment;  // beyond DISPLAY
    const char* title;
};

std::vector<std::string> withDisplay(const XSession& session, std::vector<std::string> environment) {
    environment.push_back("DISPLAY=" + session.display);
    return environment;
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

// Milliseconds from fork to the first frame on screen; negative on failure.
double startUpMs(XSession& session, const Program& program) {
    const Clock::time_point start = Clock::now();
    Child child = spawn(program.command, withDisplay(session, program.environment), Capture::STDOUT);
    double elapsed = -1;
    for (WindowId window = 0; msBetween(start, Clock::now()) < WINDOW_TIMEOUT_MS;) {
        if (!window) window = findWindow(session, program.title, 0);
        if (window && showsSector(screenshot(session, window))) {
            elapsed = msBetween(start, Clock::now());
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    stop(child);
    return elapsed;
}

struct StormResult {
    double sendMs;   // until xdotool had sent every key
    double totalMs;  // until the last frame was on screen
};

// Sends `presses` presses of x and one of z, and waits for the picture of
// 355 degrees, taken beforehand, to come back. Ends the program with Esc.
StormResult storm(XSession& session, const Program& program, int presses,
                  const std::vector<std::string>& launcher = {}) {
    std::vector<std::string> command = launcher;
    command.insert(command.end(), program.command.begin(), program.command.end());
    Child child = spawn(command, withDisplay(session, program.environment), Capture::STDOUT);
    const WindowId window = findWindow(session, program.title, WINDOW_TIMEOUT_MS);
    StormResult result = {-1, -1};
    // Under a launcher such as valgrind a frame can take seconds.
    const int quietMs = launcher.empty() ? 400 : 3000;
    const Clock::time_point launched = Clock::now();
    while (window && !showsSector(screenshot(session, window)) &&
           msBetween(launched, Clock::now()) < FRAME_TIMEOUT_MS) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (window) {
        settledScreenshot(session, window, quietMs, FRAME_TIMEOUT_MS);
        pressKeys(session, window, {"z"});
        const Image target = settledScreenshot(session, window, quietMs, FRAME_TIMEOUT_MS);
        pressKeys(session, window, {"x"});
        settledScreenshot(session, window, quietMs, FRAME_TIMEOUT_MS);

        std::vector<std::string> keys(static_cast<std::size_t>(presses), "x");
        keys.push_back("z");
        const Clock::time_point start = Clock::now();
        pressKeys(session, window, keys);
        result.sendMs = msBetween(start, Clock::now());
        while (msBetween(start, Clock::now()) < FRAME_TIMEOUT_MS) {
            if (screenshot(session, window) == target) {
                result.totalMs = msBetween(start, Clock::now());
                break;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        pressKeys(session, window, {"Escape"});
        waitForExit(child, FRAME_TIMEOUT_MS, nullptr);
    }
    stop(child);
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<Program> programs = {{"sector_demo", {SECTOR_DEMO_PATH}, {}, "Pimbosk"},
                                     {"floor_sector_demo", {FLOOR_SECTOR_DEMO_PATH}, {}, "Dusvelk"}};
    XSession session;
    std::string error;
    if (!startXSession(session, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }

    if (argc >= 5 && std::string(argv[1]) == "--under") {
        // Natively only: the launcher (valgrind) would not see through Wine.
        const std::vector<std::string> launcher(argv + 4, argv + argc);
        for (const Program& program : programs) {
            if (program.name != std::string(argv[2])) continue;
            const StormResult s = storm(session, program, std::atoi(argv[3]), launcher);
            std::printf("%s: storm of %s presses drawn in %.0f ms under %s\n", program.name.c_str(), argv[3], s.totalMs,
                        argv[4]);
        }
        stopXSession(session);
        return 0;
    }

    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    // Wine's server stays up through the runs, so that each start is the
    // program's own; the session's first start, which also starts Wine's
    // services, is reported on its own.
    Child wineServer;
    if (argc > 3) {
        const std::vector<std::string> wine = wineEnvironment(argv[3]);
        wineServer = startWineServer(argv[3], WINDOW_TIMEOUT_MS);
        const std::size_t natives = programs.size();
        for (std::size_t i = 0; i < natives; ++i) {
            const std::string name = programs[i].name;
            const char* title = programs[i].title;
            programs.push_back(
                {name + ".exe under Wine", {"wine", std::string(argv[2]) + "/" + name + ".exe"}, wine, title});
        }
    }
    std::printf(
        "| program | start to first frame, median of %d (min - max) | storm of %d x: frames per second "
        "| keys sent in |\n|---|---|---|---|\n",
        runs, STORM_PRESSES);
    double coldWineStartMs = -1;
    for (const Program& program : programs) {
        if (!program.environment.empty() && coldWineStartMs < 0) coldWineStartMs = startUpMs(session, program);
        std::vector<double> times;
        for (int run = 0; run < runs; ++run) {
            const double ms = startUpMs(session, program);
            if (ms >= 0) times.push_back(ms);
        }
        const StormResult s = storm(session, program, STORM_PRESSES);
        const int frames = STORM_PRESSES + 1;
        std::printf("| %s | %.1f ms (%.1f - %.1f) | %.0f (%d frames in %.0f ms) | %.0f ms |\n", program.name.c_str(),
                    times.empty() ? -1 : median(times),
                    times.empty() ? -1 : *std::min_element(times.begin(), times.end()),
                    times.empty() ? -1 : *std::max_element(times.begin(), times.end()),
                    s.totalMs > 0 ? frames / (s.totalMs / 1000) : -1, frames, s.totalMs, s.sendMs);
    }
    if (coldWineStartMs >= 0) {
        std::printf(
            "\nThe first Windows program of a new Wine session, which starts Wine's services with it: %.0f ms\n",
            coldWineStartMs);
    }
    if (argc > 3) stopWineServer(wineServer, argv[3]);
    stopXSession(session);
    return 0;
}
