// Where the panel appears on screen: the test's own account of the
// projection, from the field-of-view rule and the panel's depth of 250.
#pragma once

#include "probes.h"

#include <cmath>

struct SceneProfile {
    const char* program;  // path of the binary
    const char* title;
    int width;
    int height;
    double panelOffset;  // x of the panel's centre in scene units
    const char* rotateHint;
};

// Pixels per panel unit and the pixel position of the panel's origin.
struct PanelView {
    double centreX;
    double centreY;
    double scale;
};

inline PanelView panelView(const SceneProfile& profile, int width, int height) {
    const double pi = 3.14159265358979323846;
    double fovy = 45.0;
    const double aspect = static_cast<double>(width) / height;
    if (aspect < static_cast<float>(static_cast<double>(profile.width) / profile.height)) {
        const int n = height * profile.width / profile.height;
        fovy = std::fmin(n * 45.0 / width, 160.0);
    }
    const double scale = height / (2.0 * 250.0 * std::tan(fovy * pi / 360.0));
    return {width / 2.0 + profile.panelOffset * scale, height / 2.0, scale};
}

// The pixel box covering a box of the panel plane (panel y grows downwards on screen).
inline Region panelRegion(const PanelView& view, const char* name, double x0, double y0, double x1, double y1) {
    return {name, static_cast<int>(std::floor(view.centreX + x0 * view.scale)),
            static_cast<int>(std::floor(view.centreY + y0 * view.scale)),
            static_cast<int>(std::ceil(view.centreX + x1 * view.scale)),
            static_cast<int>(std::ceil(view.centreY + y1 * view.scale))};
}
