// How many device pixels a window pixel takes, and the sizes that follow.
// One rule for every native platform and the pages: the program works in
// window pixels; its window covers scale times as many device pixels,
// rounded to whole ones; each window pixel is shown as a block of the
// nearest device pixels. A scale below 1 is taken as 1: a window pixel is
// never smaller than a device pixel.
#pragma once

// The scale of the default desktop: 96 dots an inch, one device pixel a window pixel.
constexpr double BASE_DPI = 96.0;

struct PixelSize {
    int width;
    int height;
};

// A positive, finite number written in full ("2", "1.5", "192.0", with
// surrounding blanks); 0 for anything else: empty, 0, negative, not a
// number, infinite, or followed by other text.
double positiveNumber(const char* text);

// The scale an X11 desktop asks for: GDK_SCALE where it is a usable number,
// else the screen's Xft.dpi resource over 96, else 1; never below 1.
// Either may be null (unset).
double x11DesktopScale(const char* gdkScale, const char* xftDpi);

// The scale a monitor's DPI asks for on Windows: DPI / 96, at least 1.
double dpiScale(double dpi);

// The largest scale not above `wanted` at which the window still fits the
// work area: `wanted` where it fits, else the largest whole scale that does,
// and 1 where not even that does (the window then opens as it always has).
double fittedScale(double wanted, PixelSize window, PixelSize workArea);

// The device pixels of a window of `window` window pixels at `scale`: each
// side times the scale, rounded to a whole pixel (halves up). For the
// programs' windows this is the canvas the pages lay out at that pixel
// ratio, whose height they take from the width.
PixelSize deviceSize(PixelSize window, double scale);

// The window pixels a device size of the window holds at `scale`, each
// side rounded (halves up); an empty side stays empty, as GLUT reports it.
PixelSize windowSize(PixelSize device, double scale);

// The window's size in window pixels after a compositor asks for width x
// height: a side it gives as 0 (or less) is left to the window, which keeps
// its own; each side at least 1 and at most what maxDeviceSide device
// pixels hold at the scale.
PixelSize configuredWindow(PixelSize current, int width, int height, double scale, int maxDeviceSide);
