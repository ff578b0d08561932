// The DPI the window is shown at, as a per-monitor aware program (the
// manifest, program.manifest) reads it: GetDpiForMonitor where shcore.dll
// has it (Windows 8.1 and later), else the system's DPI. freeglut's window
// procedure is wrapped for the one message it does not know, WM_DPICHANGED.
#include "dpi.h"

#include "window_system.h"

#include <windows.h>

#include <GL/freeglut.h>

namespace {

// shcore.h's MDT_EFFECTIVE_DPI, the DPI a program should draw at.
constexpr int EFFECTIVE_DPI = 0;
using GetDpiForMonitorFunction = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);

// The window's procedure as freeglut set it, before it was wrapped.
WNDPROC freeglutProcedure = nullptr;

UINT monitorDpi(HMONITOR monitor) {
    if (HMODULE shcore = LoadLibraryA("shcore.dll")) {
        const auto getDpi = reinterpret_cast<GetDpiForMonitorFunction>(
            reinterpret_cast<void*>(GetProcAddress(shcore, "GetDpiForMonitor")));
        UINT x = 0;
        UINT y = 0;
        if (getDpi && getDpi(monitor, EFFECTIVE_DPI, &x, &y) == S_OK && x > 0) return x;
    }
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : static_cast<UINT>(BASE_DPI);
}

LRESULT CALLBACK dpiProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_DPICHANGED) return CallWindowProcA(freeglutProcedure, window, message, wParam, lParam);
    nativeScaleChanged(dpiScale(LOWORD(wParam)));
    const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
    SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                 suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
    glutPostRedisplay();
    return 0;
}

}  // namespace

double windowsDesktopScale(PixelSize window) {
    const HMONITOR monitor = MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY);
    MONITORINFO info = {};
    info.cbSize = sizeof info;
    PixelSize workArea = {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (GetMonitorInfoA(monitor, &info)) {
        workArea = {info.rcWork.right - info.rcWork.left, info.rcWork.bottom - info.rcWork.top};
    }
    return fittedScale(dpiScale(monitorDpi(monitor)), window, workArea);
}

// freeglut has just made the window's context current on its device context.
void watchDpiChanges(const char*) {
    HWND window = WindowFromDC(wglGetCurrentDC());
    if (!window || freeglutProcedure) return;
    freeglutProcedure = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(dpiProcedure)));
}
