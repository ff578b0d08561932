// Picture probes for the end-to-end tests.
#include "probes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <vector>

namespace {

// Enough lines to see the pattern of a difference without burying the rest.
constexpr int MAX_REPORTS_PER_PROBE = 12;

// Only the overhanging edges move, so a region wholly past the right or bottom edge ends up with
// its start beyond its end: x from 160 to 600 in a 150-pixel-wide image becomes 160 to 150. Loops
// over it then run zero times, so expectAll reports nothing and the counts are 0.
Region clip(const Image& image, Region region) {
    if (region.x0 < 0) region.x0 = 0;
    if (region.y0 < 0) region.y0 = 0;
    if (region.x1 > image.width) region.x1 = image.width;
    if (region.y1 > image.height) region.y1 = image.height;
    return region;
}

std::string describe(const Region& region) {
    std::ostringstream out;
    out << region.name << " (" << region.x0 << ", " << region.y0 << ")-(" << region.x1 << ", " << region.y1 << ")";
    return out.str();
}

}  // namespace

// The bound is inclusive and holds for each channel separately: with a tolerance of 2, grey 128
// accepts 126 to 130.
bool matches(const Rgb& observed, const Rgb& expected, int tolerance) {
    return std::abs(observed.r - expected.r) <= tolerance && std::abs(observed.g - expected.g) <= tolerance &&
           std::abs(observed.b - expected.b) <= tolerance;
}

std::string describe(const Rgb& pixel) {
    std::ostringstream out;
    out << "(" << pixel.r << ", " << pixel.g << ", " << pixel.b << ")";
    return out.str();
}

void expectAll(const Image& image, const Region& wanted, const NamedColour& colour) {
    const Region region = clip(image, wanted);
    int reported = 0;
    int differing = 0;
    for (int y = region.y0; y < region.y1; ++y) {
        for (int x = region.x0; x < region.x1; ++x) {
            if (matches(image.at(x, y), colour.rgb)) continue;
            ++differing;
            // The index keeps counting past the limit, which only silences the individual reports;
            // the failures name the region as asked for, not as clipped.
            if (reported++ < MAX_REPORTS_PER_PROBE) {
                ADD_FAILURE() << describe(wanted) << ": at (" << x << ", " << y << ") expected " << colour.name << " "
                              << describe(colour.rgb) << " observed " << describe(image.at(x, y));
            }
        }
    }
    // The total is added only when reports were held back: 12 differing pixels give 12 lines, 13
    // give 12 lines and the total.
    if (differing > MAX_REPORTS_PER_PROBE) {
        ADD_FAILURE() << describe(wanted) << ": " << differing << " pixels differ from " << colour.name << " in all";
    }
}

// Passes on the first count above zero; otherwise the pixel in the middle of the clipped region is
// quoted as a sample of what is there instead.
void expectSome(const Image& image, const Region& wanted, const NamedColour& colour) {
    if (countColour(image, wanted, colour) > 0) return;
    const Region region = clip(image, wanted);
    const int cx = (region.x0 + region.x1) / 2;
    const int cy = (region.y0 + region.y1) / 2;
    std::ostringstream observed;
    // The middle of an empty region can lie past the right or bottom edge, where there is no pixel
    // to read; the sample then stays blank.
    if (cx < image.width && cy < image.height) observed << describe(image.at(cx, cy));
    ADD_FAILURE() << describe(wanted) << ": expected some " << colour.name << " " << describe(colour.rgb)
                  << " but found none; at (" << cx << ", " << cy << ") observed " << observed.str();
}

int countColour(const Image& image, const Region& wanted, const NamedColour& colour) {
    const Region region = clip(image, wanted);
    int count = 0;
    for (int y = region.y0; y < region.y1; ++y) {
        for (int x = region.x0; x < region.x1; ++x) count += matches(image.at(x, y), colour.rgb) ? 1 : 0;
    }
    return count;
}

int countYellow(const Image& image) { return countYellow(image, {"whole window", 0, 0, image.width, image.height}); }

int countYellow(const Image& image, const Region& wanted) {
    const Region region = clip(image, wanted);
    int count = 0;
    for (int y = region.y0; y < region.y1; ++y) {
        for (int x = region.x0; x < region.x1; ++x) count += isYellow(image.at(x, y)) ? 1 : 0;
    }
    return count;
}

void expectYellowOnlyWithin(const Image& image, const Region& region) {
    int reported = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            // The region needs no clipping here because the loops walk the image, not the region.
            // Its end is exclusive: with x1 = 150, yellow at x = 149 is accepted and at x = 150
            // reported.
            const bool inside = x >= region.x0 && x < region.x1 && y >= region.y0 && y < region.y1;
            if (inside || !isYellow(image.at(x, y))) continue;
            if (reported++ < MAX_REPORTS_PER_PROBE) {
                ADD_FAILURE() << "outside " << describe(region) << ": at (" << x << ", " << y
                              << ") expected no yellow observed " << describe(image.at(x, y));
            }
        }
    }
}

void expectSamePicture(const Image& observed, const Image& expected, const std::string& what, int tolerance) {
    // The sizes must agree before the loops, which use the expected picture's bounds to index
    // both.
    if (observed.width != expected.width || observed.height != expected.height) {
        ADD_FAILURE() << what << ": expected a " << expected.width << " x " << expected.height << " picture observed "
                      << observed.width << " x " << observed.height;
        return;
    }
    int differing = 0;
    for (int y = 0; y < expected.height; ++y) {
        for (int x = 0; x < expected.width; ++x) {
            const Rgb& o = observed.at(x, y);
            const Rgb& e = expected.at(x, y);
            // Yellow is compared as well because, with a tolerance above 0, two close pixels could
            // still fall on different sides of isYellow.
            if (matches(o, e, tolerance) && isYellow(o) == isYellow(e)) continue;
            if (differing++ < MAX_REPORTS_PER_PROBE) {
                ADD_FAILURE() << what << ": at (" << x << ", " << y << ") expected " << describe(e) << " observed "
                              << describe(o);
            }
        }
    }
    if (differing > MAX_REPORTS_PER_PROBE) ADD_FAILURE() << what << ": " << differing << " pixels differ in all";
}

namespace {

// The window pixel under the centre of device pixel `device` of a side of
// `deviceSide`: (device + 1/2) x windowSide / deviceSide, in whole numbers.
// Where the centre falls on the line between two window pixels, both are as
// near, and GL may take either: *tie is then set, and the other is one less.
int sourceOf(int device, int deviceSide, int windowSide, bool* tie = nullptr) {
    // Both sides are doubled to keep the half pixel in whole numbers, in 64 bits so that the
    // product does not overflow. From 2 window pixels to 3 device pixels, device 0 gives 2 / 6 =
    // 0, device 1 gives 6 / 6 = 1 with a tie (so 0 or 1), and device 2 gives 10 / 6 = 1. A tie's
    // quotient is at least 1, so one less is still a valid index.
    const long long twice = (2LL * device + 1) * windowSide;
    if (tie) *tie = twice % (2LL * deviceSide) == 0 && twice > 0;
    return static_cast<int>(twice / (2LL * deviceSide));
}

}  // namespace

void expectEnlargedPicture(const Image& observed, const Image& window, const std::string& what, int tolerance) {
    ASSERT_GT(window.width, 0) << what << ": no window picture to compare with";
    // Equal sizes are accepted: each device pixel then maps to the window pixel at its own
    // position.
    if (observed.width < window.width || observed.height < window.height) {
        ADD_FAILURE() << what << ": expected at least " << window.width << " x " << window.height << " observed "
                      << observed.width << " x " << observed.height;
        return;
    }
    // Each window pixel's block takes the colour of its first device pixel
    // away from a tie; every other pixel of the block must have it exactly.
    std::vector<int> blockColour(static_cast<std::size_t>(window.width * window.height), -1);
    int differing = 0;
    const auto report = [&](int x, int y, const std::string& expected) {
        if (differing++ < MAX_REPORTS_PER_PROBE) {
            ADD_FAILURE() << what << ": at (" << x << ", " << y << ") expected " << expected << " observed "
                          << describe(observed.at(x, y));
        }
    };
    // The first pass takes the pixels with one possible source and settles each block's colour;
    // the second judges the tied ones against those colours. In a single pass, a tied pixel could
    // be met before its blocks had a colour.
    for (int pass = 0; pass < 2; ++pass) {
        for (int y = 0; y < observed.height; ++y) {
            bool tieY = false;
            const int sy = sourceOf(y, observed.height, window.height, &tieY);
            for (int x = 0; x < observed.width; ++x) {
                bool tieX = false;
                const int sx = sourceOf(x, observed.width, window.width, &tieX);
                const Rgb& pixel = observed.at(x, y);
                if ((tieX || tieY) != (pass == 1)) continue;
                bool fits = false;
                std::string expected;
                // One candidate without a tie, two with a tie in one direction, four with ties in
                // both; the search stops at the first that fits.
                for (int dy = 0; dy <= (tieY ? 1 : 0) && !fits; ++dy) {
                    for (int dx = 0; dx <= (tieX ? 1 : 0) && !fits; ++dx) {
                        const int source = (sy - dy) * window.width + (sx - dx);
                        const Rgb& original = window.pixels[static_cast<std::size_t>(source)];
                        // An index into the observed pixels, or -1 while the block has no colour
                        // yet; being a reference, it lets the assignment below reach blockColour.
                        int& first = blockColour[static_cast<std::size_t>(source)];
                        const Rgb& block = first < 0 ? original : observed.pixels[static_cast<std::size_t>(first)];
                        const bool alike = matches(pixel, original, tolerance) && isYellow(pixel) == isYellow(original);
                        // The tolerance applies only until the block has its colour. If the window
                        // has 100 and the block's first pixel 101, a later 100 in that block
                        // fails, although it equals the window's value.
                        fits = first < 0 ? alike : matches(pixel, block, 0);
                        // A pixel that does not fit never becomes the block's colour, so the next
                        // one is again compared with the window. Tied pixels never set it, as they
                        // may belong to a neighbour.
                        if (fits && first < 0 && pass == 0) first = y * observed.width + x;
                        expected += (expected.empty() ? "" : " or ") + describe(first < 0 ? original : block) +
                                    " of window pixel (" + std::to_string(sx - dx) + ", " + std::to_string(sy - dy) +
                                    ")";
                    }
                }
                if (!fits) report(x, y, expected);
            }
        }
    }
    if (differing > MAX_REPORTS_PER_PROBE) ADD_FAILURE() << what << ": " << differing << " pixels differ in all";
}
