// A stand-in for Emscripten's emscripten.h, as much of it as web/browser.cpp
// uses, so that the browser's side compiles natively for its unit tests
// (html5_fake.cpp defines it all). A JavaScript hook of EM_JS becomes a C
// function that the fake records.
#pragma once

#define EM_JS(ret, name, params, ...) extern "C" ret name params

extern "C" {
[[noreturn]] void emscripten_force_exit(int status);
void emscripten_exit_with_live_runtime();
long emscripten_set_timeout(void (*callback)(void* userData), double milliseconds, void* userData);
void emscripten_clear_timeout(long id);
}
