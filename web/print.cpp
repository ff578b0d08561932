#include "print.h"

#include <cstring>

namespace {

// INT_MIN's digits, its sign and room to spare.
constexpr std::size_t INT_TEXT_SIZE = 12;
constexpr unsigned DECIMAL_BASE = 10;

// The decimal text of value, ending at end; returns where it starts. The
// magnitude is taken unsigned, so that INT_MIN's has no overflow.
char* decimalText(int value, char* end) {
    char* start = end;
    unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    do {
        *--start = static_cast<char>('0' + magnitude % DECIMAL_BASE);
        magnitude /= DECIMAL_BASE;
    } while (magnitude != 0);
    if (value < 0) *--start = '-';
    return start;
}

}  // namespace

std::size_t formatPrint(PrintSink sink, void* context, const char* format, std::va_list arguments) {
    std::size_t written = 0;
    const auto emit = [&](const char* text, std::size_t length) {
        if (length == 0) return;
        sink(context, text, length);
        written += length;
    };
    while (*format != '\0') {
        const char* percent = std::strchr(format, '%');
        if (percent == nullptr) {
            emit(format, std::strlen(format));
            break;
        }
        emit(format, static_cast<std::size_t>(percent - format));
        const char conversion = percent[1];
        if (conversion == 's') {
            const char* text = va_arg(arguments, const char*);
            emit(text, std::strlen(text));
        } else if (conversion == 'd') {
            char digits[INT_TEXT_SIZE];
            char* end = digits + INT_TEXT_SIZE;
            const char* start = decimalText(va_arg(arguments, int), end);
            emit(start, static_cast<std::size_t>(end - start));
        } else if (conversion == '%') {
            emit(percent, 1);
        } else {
            // Not a conversion this formatter knows (or the format's last
            // character): shown as written, never taken as an argument.
            emit(percent, conversion == '\0' ? 1 : 2);
        }
        format = conversion == '\0' ? percent + 1 : percent + 2;
    }
    return written;
}
