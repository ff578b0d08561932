// What a desktop knows of each running program, under a real window manager
// (openbox, which follows EWMH, on Xvfb; Weston's own under Xwayland):
// WM_CLASS names the program and the class its desktop entry's
// StartupWMClass names, so that the desktop matches the window to its
// launcher, set before the window manager took the window; _NET_WM_PID is
// its process; _NET_WM_ICON holds its own icons' pixels. Under Wine the
// window's icon is the .exe's, not Wine's.
#include "program_fixture.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace {

constexpr unsigned long OPAQUE = 0xff000000ul;

// One image of _NET_WM_ICON: width, height, then ARGB pixels row by row.
struct IconImage {
    unsigned long width;
    unsigned long height;
    std::vector<unsigned long> pixels;
};

std::vector<IconImage> iconImages(const std::vector<unsigned long>& property) {
    std::vector<IconImage> images;
    for (std::size_t at = 0; at + 2 <= property.size();) {
        IconImage image{property[at], property[at + 1], {}};
        const std::size_t count = image.width * image.height;
        if (count == 0 || at + 2 + count > property.size()) break;
        image.pixels.assign(property.begin() + static_cast<long>(at + 2),
                            property.begin() + static_cast<long>(at + 2 + count));
        images.push_back(image);
        at += 2 + count;
    }
    return images;
}

std::string programName(const SceneProfile& profile) {
    const std::string path = profile.program;
    return path.substr(path.rfind('/') + 1);
}

// The value of a key of the program's desktop entry, as the package installs it.
std::string desktopEntryValue(const std::string& program, const std::string& key) {
    std::ifstream entry(std::string(SOURCE_DIR) + "/" + program + "/" + program + ".desktop");
    for (std::string line; std::getline(entry, line);) {
        if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
    }
    return "";
}

// In the compositor's log, the window's line holding `then` is there, and no
// line of the window holding `first` comes after it.
void expectNotLoggedAfter(const std::string& log, WindowId window, const std::string& first, const std::string& then) {
    const std::string id = "window " + std::to_string(window);
    std::vector<std::string> ofTheWindow;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t found = line.find(id);
        if (found != std::string::npos && !std::isdigit(static_cast<unsigned char>(line[found + id.size()]))) {
            ofTheWindow.push_back(line);
        }
    }
    const auto holds = [](const std::string& text) {
        return [&text](const std::string& line) { return line.find(text) != std::string::npos; };
    };
    std::ostringstream logged;
    for (const std::string& line : ofTheWindow) logged << line.substr(0, 160) << "\n";
    const auto taken = std::find_if(ofTheWindow.begin(), ofTheWindow.end(), holds(then));
    ASSERT_NE(taken, ofTheWindow.end()) << "the compositor logged no " << then << " for " << id << ":\n"
                                        << logged.str();
    EXPECT_EQ(std::find_if(taken, ofTheWindow.end(), holds(first)), ofTheWindow.end())
        << first << " for " << id << " was logged after its " << then << ":\n"
        << logged.str();
}

class KnownToTheDesktop : public EachProgram {
protected:
    void SetUp() override {
        // Weston brings its own X window manager; Xvfb gets openbox.
        ASSERT_NO_FATAL_FAILURE(startDisplay(platform_.server == DisplayServer::XVFB));
        launch();
    }

    // Each image of the window's _NET_WM_ICON is the icon of its size, pixel
    // for pixel and opaque; every size in `sizes` is there.
    void expectIconsOfTheProgram(const std::vector<int>& sizes) {
        const std::string program = programName(profile_);
        const std::vector<IconImage> images = iconImages(cardinalProperty(session_, window_, "_NET_WM_ICON"));
        std::ostringstream held;
        for (const IconImage& image : images) held << " " << image.width << " x " << image.height;
        ASSERT_FALSE(images.empty()) << "_NET_WM_ICON held no image";
        for (int size : sizes) {
            bool found = false;
            for (const IconImage& image : images) found = found || image.width == static_cast<unsigned long>(size);
            EXPECT_TRUE(found) << "_NET_WM_ICON held no " << size << " x " << size << " image, only" << held.str();
        }
        for (const IconImage& image : images) {
            const std::string png = std::string(SOURCE_DIR) + "/" + program + "/icons/" + std::to_string(image.width) +
                                    ".png";
            const Image expected = readPng(png);
            ASSERT_EQ(static_cast<unsigned long>(expected.width), image.width)
                << "_NET_WM_ICON held a " << image.width << " x " << image.height << " image, which " << png
                << " is not";
            int wrong = 0;
            for (int y = 0; y < expected.height; ++y) {
                for (int x = 0; x < expected.width; ++x) {
                    const Rgb& rgb = expected.at(x, y);
                    const unsigned long argb = OPAQUE | static_cast<unsigned long>(rgb.r) << 16 |
                                               static_cast<unsigned long>(rgb.g) << 8 |
                                               static_cast<unsigned long>(rgb.b);
                    const unsigned long observed = image.pixels[static_cast<std::size_t>(y * expected.width + x)];
                    if (observed != argb && wrong++ < 5) {
                        ADD_FAILURE() << "_NET_WM_ICON's " << image.width << " x " << image.height << " image: at ("
                                      << x << ", " << y << ") expected 0x" << std::hex << argb << " (" << png
                                      << ") observed 0x" << observed << std::dec;
                    }
                }
            }
        }
    }
};

TEST_P(KnownToTheDesktop, ByItsClassItsProcessAndItsOwnIcon) {
    if (&platform_ == &WINE) {
        // The class icon Wine gives the window, in the sizes it chooses.
        expectIconsOfTheProgram({});
        return;
    }
    const std::string program = programName(profile_);
    const std::pair<std::string, std::string> names = windowClass(session_, window_);
    EXPECT_EQ(names.first, program) << "WM_CLASS's instance";
    EXPECT_EQ(names.second, desktopEntryValue(program, "StartupWMClass"))
        << "WM_CLASS's class against the desktop entry's StartupWMClass";
    if (platform_.server == DisplayServer::XVFB) {
        // openbox notes the class it read when it took the window, and keeps
        // it: the class was there before the window was mapped.
        EXPECT_EQ(textProperty(session_, window_, "_OB_APP_CLASS"), names.second)
            << "_OB_APP_CLASS, the class openbox saw when it took the window";
    } else {
        // Weston's window manager logs each property it is told of, once it
        // watches the window, and each request to map. A class logged after
        // the map request came too late; one not logged at all was set
        // before the manager watched the window, so before it took it. (The
        // order within the program is the interposer's unit tests'.)
        expectNotLoggedAfter(compositorLog(session_), window_, "WM_CLASS", "XCB_MAP_REQUEST");
    }
    EXPECT_EQ(cardinalProperty(session_, window_, "_NET_WM_PID"),
              std::vector<unsigned long>{static_cast<unsigned long>(program_.pid)})
        << "_NET_WM_PID";
    expectIconsOfTheProgram({16, 32, 48});
}

INSTANTIATE_ON_EVERY_PLATFORM(KnownToTheDesktop, &SECTOR_SCENE, &FLOOR_SECTOR_SCENE);

}  // namespace
