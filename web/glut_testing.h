// What of the browser build's GLUT only the unit tests call.
#pragma once

// GLUT's character for a key the browser names, or -1 if GLUT gives it no character.
int glutKeyCharacter(const char* key);

// Starts GLUT afresh: no window, no callback, nothing pending.
void glutBrowserReset();
