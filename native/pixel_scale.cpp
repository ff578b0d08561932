// The scale rule shared by the native platforms.
#include "pixel_scale.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace {

// The cast matters because std::isspace is undefined for a negative char other than EOF.
bool blank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Halves up, as the pages' Math.round does for the positive sizes here.
int roundHalfUp(double value) { return static_cast<int>(std::floor(value + 0.5)); }

// NaN fails the comparison too, so it also becomes 1.
double atLeastOne(double scale) { return scale > 1.0 ? scale : 1.0; }

}  // namespace

double positiveNumber(const char* text) {
    if (!text) return 0.0;
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    if (end == text) return 0.0;
    while (blank(*end)) ++end;
    // strtod also accepts "inf" and "nan" and overflows to infinity, hence the finite check.
    if (*end != '\0' || !std::isfinite(value) || value <= 0.0) return 0.0;
    return value;
}

double x11DesktopScale(const char* gdkScale, const char* xftDpi) {
    const double fixed = positiveNumber(gdkScale);
    if (fixed > 0.0) return atLeastOne(fixed);
    // An unusable DPI arrives as 0, and 0 / 96 is raised to 1.
    return dpiScale(positiveNumber(xftDpi));
}

double dpiScale(double dpi) { return atLeastOne(dpi / BASE_DPI); }

double fittedScale(double wanted, PixelSize window, PixelSize workArea) {
    // Written negated so that NaN also gives 1; the size checks protect the divisions below.
    if (!(wanted > 1.0) || window.width <= 0 || window.height <= 0) return 1.0;
    const auto fits = [&](double scale) {
        const PixelSize device = deviceSize(window, scale);
        return device.width <= workArea.width && device.height <= workArea.height;
    };
    if (std::isfinite(wanted) && fits(wanted)) return wanted;
    // From just above the largest whole scale the work area can hold, down.
    const double room = std::min(static_cast<double>(workArea.width) / window.width,
                                 static_cast<double>(workArea.height) / window.height);
    // For 233x207 in 1000x600 with 3.5 wanted, room is about 2.9, so the search starts at 3
    // (699x621, too tall) and ends at 2 (466x414). Capping by room keeps the loop short and finite
    // even for an infinite wanted scale.
    double whole = std::min(std::floor(wanted), std::floor(room) + 1.0);
    while (whole > 1.0 && !fits(whole)) whole -= 1.0;
    return atLeastOne(whole);
}

PixelSize deviceSize(PixelSize window, double scale) {
    return {roundHalfUp(window.width * scale), roundHalfUp(window.height * scale)};
}

PixelSize windowSize(PixelSize device, double scale) {
    return {roundHalfUp(device.width / scale), roundHalfUp(device.height / scale)};
}

PixelSize configuredWindow(PixelSize current, int width, int height, double scale, int maxDeviceSide) {
    // Truncated, not rounded, to stay within the limit: 1000 at 1.5 gives 666, which covers 999.
    const int atMost = static_cast<int>(maxDeviceSide / atLeastOne(scale));
    const auto side = [atMost](int wanted, int own) {
        const int chosen = wanted > 0 ? wanted : own;
        // std::clamp needs its upper bound no lower than 1, even when atMost is 0.
        return std::clamp(chosen, 1, atMost > 1 ? atMost : 1);
    };
    return {side(width, current.width), side(height, current.height)};
}
