// Picture probes: named regions of a screenshot compared with named colours
// within a stated tolerance. Each failure is reported as "at (x, y) expected
// ... observed ..." and probing goes on, so one run shows every difference.
#pragma once

#include "x_session.h"

#include <string>

struct NamedColour {
    const char* name;
    Rgb rgb;
};

// Colours as Mesa writes them to a 24-bit visual: 0.5 becomes 128 and 0.4 becomes 102.
constexpr NamedColour BLACK = {"black", {0, 0, 0}};
constexpr NamedColour GREY = {"grey", {128, 128, 128}};
constexpr NamedColour WHITE = {"white", {255, 255, 255}};
constexpr NamedColour FLOOR_DARK = {"dark floor", {102, 51, 51}};
constexpr NamedColour FLOOR_LIGHT = {"light floor", {102, 255, 255}};
// One step of rounding either way when a float channel becomes 8 bits.
constexpr int CHANNEL_TOLERANCE = 2;

// A half-open box [x0, x1) x [y0, y1) with a name for the report.
struct Region {
    const char* name;
    int x0;
    int y0;
    int x1;
    int y1;
};

bool matches(const Rgb& observed, const Rgb& expected, int tolerance = CHANNEL_TOLERANCE);
std::string describe(const Rgb& pixel);

// Every pixel of the region has the colour.
void expectAll(const Image& image, const Region& region, const NamedColour& colour);
// At least one pixel of the region has the colour.
void expectSome(const Image& image, const Region& region, const NamedColour& colour);
// The number of yellow pixels within the region (the whole image by default).
int countYellow(const Image& image);
int countYellow(const Image& image, const Region& region);
int countColour(const Image& image, const Region& region, const NamedColour& colour);
// The two pictures are the same, pixel for pixel, each channel within the
// tolerance and yellow on the same pixels; reports where they differ.
void expectSamePicture(const Image& observed, const Image& expected, const std::string& what, int tolerance = 0);
// The picture is the window's picture enlarged by nearest neighbour onto
// its device pixels: every device pixel the colour of
// the window pixel under its centre (or of either neighbour where the
// centre lies on the line between two), each channel within the tolerance
// and yellow where it is yellow, and every block of device pixels that shows
// one window pixel of one colour exactly, so that nothing is smoothed.
void expectEnlargedPicture(const Image& observed, const Image& window, const std::string& what, int tolerance = 0);
// Reports each yellow pixel outside the region.
void expectYellowOnlyWithin(const Image& image, const Region& region);
