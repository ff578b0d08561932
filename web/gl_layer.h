// The browser build's immediate-mode GL over WebGL (gl_layer.cpp): GL's own
// entry points, and these of its own, which the browser's GLUT calls.
#pragma once

// Sets the layer up in the current WebGL context, for a window of width x
// height: its shaders compiled and linked, its buffers, the window's picture,
// and the GL state the program has set so far. GLUT calls it when it opens
// the window and when WebGL is given back; until then GL's calls only keep
// their state. A second set-up in the same context is its caller's fault:
// it is said on standard error and changes nothing.
void glLayerSetUp(int width, int height);

// WebGL has been taken away, with every object the layer made in it: they
// are forgotten, and the program's GL state kept for the next set-up.
void glLayerContextLost();

// The window is destroyed: WebGL's objects are deleted, and the layer is as
// before its set-up, with GL's state as a program starts with it.
void glLayerShutDown();

// The window's new size, which is its picture's: the program draws into a
// picture of this size.
void glLayerSetWindowSize(int width, int height);

// The end of a frame (GLUT's swap): the batch goes into the picture.
void glLayerEndFrame();

// Draws the window's picture onto the canvas, whose drawing buffer is
// canvasWidth x canvasHeight device pixels: each window pixel a block of the
// nearest pixels where the canvas is larger, smoothed where it is smaller.
void glLayerPresent(int canvasWidth, int canvasHeight);

// Asks WebGL for its errors: a wait for the browser's GPU side, so never on
// a frame's path. Each is kept for the program's next glGetError; true if an
// error now waits there.
bool glLayerAskWebGl();
