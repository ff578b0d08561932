// The browser build's printf and fprintf: the conversions the programs and
// the platform print with, and no more, so that the page carries no general
// formatter. Each piece of a message is handed on as it is formed, so that
// a message of any length (a shader's log) arrives whole.
#pragma once

#include <cstdarg>
#include <cstddef>

using PrintSink = void (*)(void* context, const char* text, std::size_t length);

// Writes format to sink with %s, %d and %% converted as printf does; any
// other conversion is written as it stands. Returns the bytes written.
std::size_t formatPrint(PrintSink sink, void* context, const char* format, std::va_list arguments);
