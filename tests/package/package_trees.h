// What the package tests share: the install tree and the unpacked package in
// one temporary folder for the whole run, and small readers of what is in them.
#pragma once

#include "x_session.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

const char* const PROGRAMS[] = {"sector_demo", "floor_sector_demo"};

// The program's AppStream id, which also names its desktop entry and icon.
std::string appId(const std::string& program);

// A temporary folder holding the install tree and the unpacked package, for the whole run.
class Trees : public ::testing::Environment {
public:
    void SetUp() override;
    void TearDown() override;

    std::string prefix() const { return root + "/prefix"; }
    std::string unpacked() const { return root + "/unpacked"; }

    std::string root;
    int installStatus = -1;
    std::string installOutput;
    int unpackStatus = -1;
    std::string unpackOutput;
};

extern Trees* trees;

// Every test that reads the trees: both must have been made.
class Installed : public ::testing::Test {
protected:
    void SetUp() override;
};

// A control field of the package.
std::string field(const std::string& name);
// Every file and link below the folder, by its path relative to it.
std::set<std::string> filesBelow(const std::string& folder);
std::map<std::string, std::string> desktopEntry(const std::string& path);
bool hasWord(const std::string& text, const std::string& word);
// A checker's report less its empty lines and the lines accepted, each for
// its stated reason, in the table in package_trees.cpp; every other line
// still fails a test.
std::string withoutAcceptedLines(const std::string& report);
// A PNG file's pixels, through Debian's ImageMagick; an empty image if it cannot be read.
Image readPng(const std::string& path);
