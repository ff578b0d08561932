// What the package tests share: the install tree and the unpacked package in
// one temporary folder for the whole run, and small readers of what is in them.
#pragma once

#include "x_session.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

const char* const PROGRAMS[] = {"sector_demo", "floor_sector_demo"};

// The program's AppStream id, which also names its desktop entry and icon.
std::string appId(const std::string& program);

// A Debian package of the release: the machine's own architecture's and,
// when this build tests arm64, the arm64 one, cross-built. The tests of a
// package's contents, control fields, Depends and lintian run once for each.
struct Package {
    const char* architecture;  // Debian's name: "amd64", "arm64"
    const char* deb;
    const char* multiarch;  // its libraries' folder: "aarch64-linux-gnu"
    const char* machine;    // what readelf calls its processor: "AArch64"
};
const Package& nativePackage();
std::vector<Package> packages();
void PrintTo(const Package& package, std::ostream* out);
std::string architectureOf(const ::testing::TestParamInfo<Package>& param);

// A temporary folder holding the install tree and each unpacked package, for the whole run.
class Trees : public ::testing::Environment {
public:
    void SetUp() override;
    void TearDown() override;

    std::string prefix() const { return root + "/prefix"; }
    // The native package, unpacked.
    std::string unpacked() const { return unpacked(nativePackage()); }
    std::string unpacked(const Package& package) const { return root + "/unpacked-" + package.architecture; }

    std::string root;
    int installStatus = -1;
    std::string installOutput;
    // By architecture: dpkg-deb's status and what it said.
    std::map<std::string, std::pair<int, std::string>> unpacking;
};

extern Trees* trees;

// Every test that reads the trees: the install tree and the native package
// must have been made.
class Installed : public ::testing::Test {
protected:
    void SetUp() override;
};

// A test of each package: that one must have been unpacked too.
class EachPackage : public Installed, public ::testing::WithParamInterface<Package> {
protected:
    void SetUp() override;
};

// A control field of a package, by default the native one.
std::string field(const std::string& name, const std::string& deb = nativePackage().deb);
// Every file and link below the folder, by its path relative to it.
std::set<std::string> filesBelow(const std::string& folder);
std::map<std::string, std::string> desktopEntry(const std::string& path);
bool hasWord(const std::string& text, const std::string& word);
// A checker's report less its empty lines and the lines accepted, each for
// its stated reason, in the table in package_trees.cpp; every other line
// still fails a test.
std::string withoutAcceptedLines(const std::string& report);
