// The program's frames shown at a scale. While a scale is in force the
// program draws into a framebuffer of the window's size in window pixels,
// exactly as into a window of that size; at each swap the frame is copied
// onto the window's device pixels, each window pixel onto the block of
// device pixels whose centres lie nearest to it, never smoothed. At scale 1
// none of this runs and the program draws into its window itself.
#pragma once

#include "pixel_scale.h"

// The context's own entry point for an OpenGL function by name (GLUT's,
// EGL's): framebuffer objects are no OpenGL 1.x functions, which is all the
// platforms' GL libraries are bound to export.
using GlProcAddress = void* (*)(const char* name);

// Makes the framebuffer, `window` window pixels, in the current context,
// and leaves it bound for the program's drawing. False, with nothing made
// or bound, where the context has no framebuffer objects.
bool enlargementSetUp(GlProcAddress procAddress, PixelSize window);
// Whether frames are drawn into the framebuffer.
bool enlargementActive();
// The framebuffer takes a new size in window pixels; what it held is lost,
// as a resized window's contents are.
void enlargementResize(PixelSize window);
// Copies the frame onto the window's `device` pixels, before the swap; the
// framebuffer is bound again for the next frame.
void enlargementPresent(PixelSize device);
// Deletes the framebuffer; the program draws into its window again.
void enlargementShutDown();
