// The browser build's immediate-mode GL over WebGL (gl_layer.cpp): GL's own
// entry points, and these of its own, which the browser's GLUT calls.
#pragma once

// Starts the layer afresh: GL's state as a program starts with it, nothing
// batched, no error pending, and WebGL's objects forgotten, to be made again
// at the next call (as a new WebGL context needs them).
void glLayerReset();

// The window's size, which is its picture's: the program draws into a
// picture of this size. GL's first viewport is the whole window.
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
