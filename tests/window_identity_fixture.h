// What both desktop-identity tests share: the identity a program's build
// generates from its icons (here one 2 x 1 icon), and a fixture over the
// fake Xlib. Included by one test file of each test program.
#pragma once

#include "xlib_fake.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

extern const char* const PROGRAM_NAME = "a_demo";
extern const char* const WINDOW_CLASS = "org.example.a_demo";
extern const unsigned long WINDOW_ICON[] = {2ul, 1ul, 0xff102030ul, 0xff405060ul};
extern const int WINDOW_ICON_LENGTH = 4;

using Calls = std::vector<std::string>;

constexpr Window WINDOW = 5;
constexpr Window CHILD = 6;
inline _XDisplay* const DISPLAY = nullptr;

inline const std::vector<unsigned long> ICON(WINDOW_ICON, WINDOW_ICON + WINDOW_ICON_LENGTH);

class WindowIdentity : public ::testing::Test {
protected:
    void SetUp() override { xlibfake::reset(); }
};
