// Starts a program's shell through the recording fake, whose main loop
// returns at once, so that tests can drive its callbacks afterwards.
#pragma once

#include "app_shell.h"
#include "gl_fake.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

// Runs runProgram with the profile and a one-word command line; returns what
// it printed. The fake keeps the start-up's calls; the angle starts at 0.
inline std::string runStartUp(const ProgramProfile& profile, int windowId = 1) {
    glfake::reset();
    glfake::setWindowId(windowId);
    rotationAngle = 0.0f;
    char name[] = "demo";
    char* argv[] = {name, nullptr};
    int argc = 1;
    std::fflush(stdout);
    ::testing::internal::CaptureStdout();
    runProgram(profile, argc, argv);
    std::fflush(stdout);
    return ::testing::internal::GetCapturedStdout();
}
