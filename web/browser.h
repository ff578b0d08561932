// Every crossing between the page, the browser's side of the browser build
// (browser.cpp, over Emscripten's html5.h) and its GLUT (glut.cpp): what GLUT
// asks of the browser and of the page, the events the browser tells GLUT,
// and what the page's own script calls. The unit tests put a recording
// browser in browser.cpp's place.
#pragma once

// ---- What GLUT asks of the browser ----

// Makes the WebGL 1 context of the page's canvas current: no alpha, depth,
// stencil or antialiasing, and the drawing buffer not kept once shown. False
// if the browser gives none.
bool browserCreateContext();
// Whether WebGL has been taken away; answered without waiting for WebGL.
bool browserContextLost();
// Starts or stops hearing the keys, the mouse over the canvas, and WebGL
// taken away and given back.
void browserListen(bool on);
// glutBrowserFrame() at the next animation frame.
void browserRequestFrame();
void browserCancelFrame();
// glutBrowserIdle() after this long without a frame; a later call starts it again.
void browserStartIdleTimer(double milliseconds);
void browserCancelIdleTimer();
// The canvas's drawing buffer, in device pixels.
void browserCanvasSize(int& width, int& height);
// Returns to the browser for good, the runtime kept alive: GLUT's main loop.
void browserRunForever();

// ---- What GLUT tells the page (the page's Module hooks) ----

// The window's size, when it opens (before the canvas's context is made) and
// at each change, just before the program draws at that size: the page lays
// out the canvas for it (windowSized).
void browserTellWindowSize(int width, int height);
// The program has been idle a while and the canvas is drawn: the page keeps
// a copy of it to show while WebGL is away (keepPicture).
void browserKeepPicture();
// WebGL taken away: the page shows the kept picture (webglAway).
void browserTellWebGlAway();
// WebGL given back: the page shows the canvas again, which GLUT draws at
// once (webglBack).
void browserTellWebGlBack();
// The canvas has no WebGL: the page says so in the picture's place (noWebGL).
void browserTellNoWebGl();

// ---- What the browser tells GLUT ----

void glutBrowserFrame();
// A key as the browser names it ("x", "Escape", "ArrowLeft") and the modifiers held.
void glutBrowserKey(const char* key, bool ctrl, bool alt, bool meta);
// The mouse at (x, y) CSS pixels over a canvas of cssWidth x cssHeight.
void glutBrowserMouse(double x, double y, double cssWidth, double cssHeight);
void glutBrowserIdle();
void glutBrowserContextLost();
void glutBrowserContextRestored();

// ---- What the page calls (exported to its script) ----

// Draws the window's last frame onto the canvas again, after the page has
// laid the canvas out anew (which empties its drawing buffer).
extern "C" void webShowFrame();
// The reader's size buttons: the window takes width x height at the next
// frame, reshaped and displayed as GLUT does for any change of size.
extern "C" void webReshapeWindow(int width, int height);
