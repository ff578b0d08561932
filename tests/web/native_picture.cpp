// Runs a native program on a private Xvfb, brings it to a state and writes
// its window as a binary PPM, so that the browser tests compare the page with
// the program in the same run:
//   native_picture PROGRAM TITLE OUT.ppm [--size WIDTHxHEIGHT] [KEY...]
// The keys (xdotool names) are pressed first, then the window is resized.
// Prints what the program wrote on standard output; exits 1 on any failure.
#include "x_session.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int WINDOW_TIMEOUT_MS = 30000;
constexpr int OUTPUT_TIMEOUT_MS = 15000;
constexpr int HINT_LINES = 2;

int fail(const std::string& message) {
    std::fprintf(stderr, "native_picture: %s\n", message.c_str());
    return 1;
}

bool writePpm(const Image& image, const char* path) {
    FILE* file = std::fopen(path, "wb");
    if (!file) return false;
    std::fprintf(file, "P6\n%d %d\n255\n", image.width, image.height);
    for (const Rgb& pixel : image.pixels) {
        const unsigned char rgb[3] = {static_cast<unsigned char>(pixel.r), static_cast<unsigned char>(pixel.g),
                                      static_cast<unsigned char>(pixel.b)};
        std::fwrite(rgb, 1, sizeof rgb, file);
    }
    return std::fclose(file) == 0;
}

int run(XSession& session, Child& program, int argc, char** argv) {
    const std::string title = argv[2];
    const char* out = argv[3];
    std::string size;
    std::vector<std::string> keys;
    for (int i = 4; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--size" && i + 1 < argc) {
            size = argv[++i];
        } else {
            keys.push_back(argument);
        }
    }

    std::string error;
    if (!startXSession(session, &error)) return fail(error);
    program = spawn({argv[1]}, {"DISPLAY=" + session.display}, Capture::STDOUT);
    const WindowId window = findWindow(session, title, WINDOW_TIMEOUT_MS);
    if (window == 0) return fail("no window titled \"" + title + "\" appeared");
    readOutput(program, HINT_LINES, OUTPUT_TIMEOUT_MS);
    if (!keys.empty() && !pressKeys(session, window, keys)) return fail("xdotool could not press the keys");
    const std::size_t by = size.find('x');
    if (!size.empty() && (by == std::string::npos || !xdotool(session, {"windowsize", "--sync", std::to_string(window),
                                                                        size.substr(0, by), size.substr(by + 1)}))) {
        return fail("could not resize the window to " + size);
    }
    const Image image = settledScreenshot(session, window);
    if (image.width == 0) return fail("could not read the window");
    if (!writePpm(image, out)) return fail(std::string("could not write ") + out);
    std::fputs(program.output.c_str(), stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) return fail("usage: native_picture PROGRAM TITLE OUT.ppm [--size WIDTHxHEIGHT] [KEY...]");
    XSession session;
    Child program;
    const int status = run(session, program, argc, argv);
    stop(program);
    stopXSession(session);
    return status;
}
