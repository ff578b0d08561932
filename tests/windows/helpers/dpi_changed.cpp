// Sends a program's window WM_DPICHANGED as Windows does when the window
// moves to a monitor of another DPI: the new DPI, and the rectangle Windows
// suggests for the window there, here its corner where it is and its client
// area grown by the ratio of the DPIs, its frame as it was. The rectangle is
// written into the program's own memory, where the message's pointer points.
//   dpi_changed.exe TITLE FROM_DPI TO_DPI
// Prints the suggested rectangle's width and height.
#include <windows.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: dpi_changed TITLE FROM_DPI TO_DPI\n");
        return 2;
    }
    HWND window = FindWindowA(nullptr, argv[1]);
    if (!window) {
        std::fprintf(stderr, "no window titled %s\n", argv[1]);
        return 1;
    }
    const double ratio = std::atof(argv[3]) / std::atof(argv[2]);
    const int dpi = std::atoi(argv[3]);
    RECT outer = {};
    RECT client = {};
    GetWindowRect(window, &outer);
    GetClientRect(window, &client);
    const long frameWidth = (outer.right - outer.left) - client.right;
    const long frameHeight = (outer.bottom - outer.top) - client.bottom;
    const RECT suggested = {outer.left, outer.top, outer.left + frameWidth + std::lround(client.right * ratio),
                            outer.top + frameHeight + std::lround(client.bottom * ratio)};
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    HANDLE target = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, process);
    void* there = target ? VirtualAllocEx(target, nullptr, sizeof suggested, MEM_COMMIT, PAGE_READWRITE) : nullptr;
    if (!there || !WriteProcessMemory(target, there, &suggested, sizeof suggested, nullptr)) {
        std::fprintf(stderr, "cannot write into the program's memory\n");
        return 1;
    }
    SendMessageA(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(there));
    std::printf("%ld %ld\n", suggested.right - suggested.left, suggested.bottom - suggested.top);
    return 0;
}
