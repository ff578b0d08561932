// printf and fprintf of the browser build, in place of the C library's:
// formatPrint's pieces go straight to the runtime's standard output or
// error, which it shows a line at a time. Linked into the page only; the
// native builds and the tests keep their C library's.
#include "print.h"

#include <unistd.h>
#include <cstdio>

namespace {

void writeTo(void* context, const char* text, std::size_t length) {
    const int descriptor = *static_cast<const int*>(context);
    while (length > 0) {
        const ssize_t done = write(descriptor, text, length);
        if (done <= 0) return;
        text += done;
        length -= static_cast<std::size_t>(done);
    }
}

int printTo(int descriptor, const char* format, std::va_list arguments) {
    return static_cast<int>(formatPrint(writeTo, &descriptor, format, arguments));
}

}  // namespace

extern "C" int printf(const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    const int written = printTo(STDOUT_FILENO, format, arguments);
    va_end(arguments);
    return written;
}

extern "C" int fprintf(std::FILE* stream, const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    const int written = printTo(fileno(stream), format, arguments);
    va_end(arguments);
    return written;
}
