// The seam between the browser build's GLUT (glut.cpp) and the browser
// (browser.cpp, over Emscripten's html5.h): what GLUT asks of the page's
// canvas and events, and the events it hears back. The unit tests put a
// recording browser in browser.cpp's place.
#pragma once

// ---- What GLUT asks of the browser ----

// Makes the WebGL 1 context of the page's canvas current: no alpha, depth,
// stencil or antialiasing, and the drawing buffer not kept once shown. False
// if the browser gives none.
bool browserCreateContext();
// Whether WebGL has been taken away; answered without waiting for WebGL.
bool browserContextLost();
// Starts or stops hearing the keys, the mouse over the canvas and the loss of WebGL.
void browserListen(bool on);
// glutBrowserFrame() at the next animation frame.
void browserRequestFrame();
void browserCancelFrame();
// glutBrowserIdle() after this long without a frame; a later call starts it again.
void browserStartIdleTimer(double milliseconds);
void browserCancelIdleTimer();
// The canvas's drawing buffer, in device pixels.
void browserCanvasSize(int& width, int& height);
// Tells the page the window's size: it lays out the canvas for it.
void browserTellWindowSize(int width, int height);
// Asks the page to keep a copy of the canvas as it is now drawn, to show
// while WebGL is away.
void browserKeepPicture();
// Returns to the browser for good, the runtime kept alive: GLUT's main loop.
void browserRunForever();

// ---- What the browser tells GLUT ----

void glutBrowserFrame();
// A key as the browser names it ("x", "Escape", "ArrowLeft") and the modifiers held.
void glutBrowserKey(const char* key, bool ctrl, bool alt, bool meta);
// The mouse at (x, y) CSS pixels over a canvas of cssWidth x cssHeight.
void glutBrowserMouse(double x, double y, double cssWidth, double cssHeight);
void glutBrowserIdle();
void glutBrowserContextLost();

// ---- GLUT's own, for the tests ----

// GLUT's character for a key the browser names, or -1 if GLUT gives it no character.
int glutKeyCharacter(const char* key);
// Starts GLUT afresh: no window, no callback, nothing pending.
void glutBrowserReset();

// ---- What the page calls ----

// Draws the window's last frame onto the canvas again, after the page has
// laid the canvas out anew (which empties its drawing buffer).
extern "C" void webShowFrame();
