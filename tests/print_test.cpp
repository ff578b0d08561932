// The browser build's printf formatter against the C library's printf for
// the conversions it takes, and what it does with the rest.
#include "print.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <string>

namespace {

void append(void* context, const char* text, std::size_t length) {
    // Copies exactly length characters, so a piece of text needs no terminator; pieces add up in
    // the string that context points to.
    static_cast<std::string*>(context)->append(text, length);
}

// The text gathered through append and the count formatPrint returned are kept apart, so that a
// test can check one against the other.
struct Printed {
    std::string text;
    std::size_t count;
};

Printed formatted(const char* format, ...) {
    Printed printed{{}, 0};
    std::va_list arguments;
    va_start(arguments, format);
    printed.count = formatPrint(append, &printed.text, format, arguments);
    va_end(arguments);
    return printed;
}

// A case must print fewer than 256 characters: vsnprintf returns the length of the whole result
// even when the buffer cuts it short, and the string is built from that length.
std::string byTheCLibrary(const char* format, ...) {
    char text[256];
    std::va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    return std::string(text, static_cast<std::size_t>(length));
}

void expectAsTheCLibrary(const Printed& ours, const std::string& theirs, const char* format) {
    EXPECT_EQ(ours.text, theirs) << "format \"" << format << "\"";
    EXPECT_EQ(ours.count, theirs.size()) << "format \"" << format << "\"";
}

TEST(Print, IntegersAsTheCLibraryPrintsThem) {
    const char* format = "Position: (%d, %d)\n";
    for (const int value : {0, 7, -1, 100, 2147483647, INT_MIN, INT_MIN + 1}) {
        // The second number mostly takes the opposite sign, halved towards zero: 7 gives
        // "Position: (7, -3)".
        expectAsTheCLibrary(formatted(format, value, -value / 2), byTheCLibrary(format, value, -value / 2), format);
    }
}

TEST(Print, StringsPercentsAndTheirNeighbours) {
    struct Case {
        const char* format;
        const char* first;
        const char* second;
    };
    // Each case passes two strings, and printf ignores those its format does not use. The argument
    // holding "%d and %s" must come out unchanged: inserted text is not read as a format.
    const Case cases[] = {
        {"%s", "Press z or x to turn.\n", ""},
        {"The GL layer's program %s did not link: %s\n", "batch", "ERROR: 0:1: syntax"},
        {"%s%s", "", "b"},
        {"100%% of %s, then %s", "it", "%d and %s stay as they were given"},
        {"no conversion at all\n", "", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        expectAsTheCLibrary(formatted(c.format, c.first, c.second), byTheCLibrary(c.format, c.first, c.second),
                            c.format);
    }
}

TEST(Print, AStringOfAnyLengthArrivesWhole) {
    // Far longer than byTheCLibrary's buffer, so the expected text is put together by hand.
    const std::string log(20000, 'L');
    const Printed printed = formatted("Shader: %s\n", log.c_str());
    EXPECT_EQ(printed.text, "Shader: " + log + "\n");
    EXPECT_EQ(printed.count, printed.text.size());
}

// What the programs never print is shown as it stands and takes no
// argument, so that the conversions after it get theirs.
TEST(Print, OtherConversionsAreWrittenAsTheyStand) {
    struct Case {
        const char* format;
        const char* expected;
    };
    // One argument, 42, is passed each time: if "%x" or "%5d" took it, the "%d" after would have
    // none left. A lone "%" at the end has nothing to convert and stays.
    const Case cases[] = {
        {"%x then %d", "%x then 42"},
        {"%5d|%d", "%5d|42"},
        {"ends in %", "ends in %"},
        {"%f%d", "%f42"},
    };
    for (const Case& c : cases) {
        const Printed printed = formatted(c.format, 42);
        EXPECT_EQ(printed.text, c.expected) << "format \"" << c.format << "\"";
        EXPECT_EQ(printed.count, printed.text.size()) << "format \"" << c.format << "\"";
    }
}

}  // namespace
