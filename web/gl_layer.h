// The browser build's immediate-mode GL over WebGL (gl_layer.cpp): GL's own
// entry points, and this one of its own.
#pragma once

// Starts the layer afresh: GL's state as a program starts with it, nothing
// batched, no error pending, and WebGL's objects forgotten, to be made again
// at the next call (as a new WebGL context needs them).
void glLayerReset();
