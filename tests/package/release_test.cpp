// What a distribution asks of a release: a licence in the machine-readable
// copyright file, icons drawn from the programs' own windows, valid AppStream
// metadata, one version everywhere, a package and pages that build the same
// byte for byte, and test names that say what they test.
#include "package_trees.h"
#include "program_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int ICON_SIZES[] = {48, 256};
// The big icon shows a square of the window with each pixel as a 2 x 2 block.
constexpr int ICON_BLOCK = 2;
// Mesa's picture may drift by a rounding step between the icon's making and now.
constexpr int ICON_TOLERANCE = 2;
constexpr int BUILD_TIMEOUT_MS = 600000;

// The words of a text joined by single spaces.
std::string wordsOf(const std::string& text) {
    std::string out;
    std::istringstream words(text);
    for (std::string word; words >> word;) out += (out.empty() ? "" : " ") + word;
    return out;
}

// A paragraph's continuation lines as plain text: " ." is an empty line.
std::string copyrightLicenceText(const std::string& copyright, const std::string& licence) {
    const std::size_t at = copyright.find("\n\nLicense: " + licence + "\n");
    if (at == std::string::npos) return "";
    std::istringstream lines(copyright.substr(copyright.find('\n', at + 2) + 1));
    std::string text;
    for (std::string line; std::getline(lines, line) && !line.empty() && line[0] == ' ';) {
        text += (line == " ." ? "" : line.substr(1)) + "\n";
    }
    return text;
}

std::string captured(const std::string& text, const std::string& pattern) {
    std::smatch match;
    return std::regex_search(text, match, std::regex(pattern)) ? match[1].str() : "<none>";
}

TEST_F(Installed, LicenceIsExpatInLicenseReadmeAndTheMachineReadableCopyright) {
    const std::string licence = readFile(std::string(SOURCE_DIR) + "/LICENSE");
    EXPECT_EQ(licence.rfind("MIT License\n", 0), 0u) << licence;
    EXPECT_NE(licence.find("Copyright (c) 2026 the sector demos developers"), std::string::npos) << licence;
    EXPECT_TRUE(hasWord(readFile(std::string(SOURCE_DIR) + "/README.md"), "MIT"));

    const std::string copyright = readFile(trees->unpacked() + "/usr/share/doc/sector-demos/copyright");
    EXPECT_EQ(copyright.rfind("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n", 0), 0u)
        << copyright;
    EXPECT_NE(copyright.find("\n\nFiles: *\nCopyright: 2026 the sector demos developers\nLicense: Expat\n"),
              std::string::npos)
        << copyright;
    // The licence's own text, word for word as in LICENSE.
    const std::string permission = licence.substr(licence.find("Permission is hereby"));
    EXPECT_EQ(wordsOf(copyrightLicenceText(copyright, "Expat")), wordsOf(permission));
}

// The version is the project's; every place that shows it, and the release
// date of the changelog's top entry, must agree.
TEST_F(Installed, EveryPlaceGivesTheOneVersionAndReleaseDate) {
    const std::string version = PACKAGE_VERSION;
    EXPECT_EQ(field("Version"), version);
    const std::string changelog = run({"zcat", trees->unpacked() + "/usr/share/doc/sector-demos/changelog.gz"});
    EXPECT_EQ(changelog.rfind("sector-demos (" + version + ") ", 0), 0u) << changelog;
    // The top entry's trailer, " -- NAME <ADDRESS>  DAY, DD MON YYYY HH:MM:SS +ZZZZ", read by date(1).
    std::smatch trailer;
    ASSERT_TRUE(std::regex_search(changelog, trailer, std::regex("\n -- [^\n]*>  ([^\n]+)"))) << changelog;
    std::string date = run({"env", "TZ=UTC", "date", "--date=" + trailer[1].str(), "+%F"});
    date = date.substr(0, date.find('\n'));

    for (const std::string program : PROGRAMS) {
        SCOPED_TRACE(program);
        const std::string header = "\"" + date + "\" \"sector-demos " + version + "\"";
        for (const std::string& page :
             {readFile(trees->prefix() + "/share/man/man6/" + program + ".6"),
              run({"zcat", trees->unpacked() + "/usr/share/man/man6/" + program + ".6.gz"})}) {
            EXPECT_NE(page.substr(0, page.find('\n')).find(header), std::string::npos) << page.substr(0, 80);
        }
        const std::string metainfo = readFile(trees->prefix() + "/share/metainfo/" + appId(program) + ".metainfo.xml");
        EXPECT_EQ(captured(metainfo, "<release version=\"([^\"]*)\""), version);
        EXPECT_EQ(captured(metainfo, "<release [^>]*date=\"([^\"]*)\""), date);
    }
}

class EachProgramFiles : public Installed, public ::testing::WithParamInterface<const char*> {};

TEST_P(EachProgramFiles, DesktopEntryNamesIconsInstalledInTheHicolorTheme) {
    const std::string id = appId(GetParam());
    const std::map<std::string, std::string> entry = desktopEntry(trees->prefix() + "/share/applications/" + id +
                                                                  ".desktop");
    ASSERT_EQ(entry.count("Icon"), 1u);
    EXPECT_EQ(entry.at("Icon"), id);
    for (const int size : ICON_SIZES) {
        const std::string folder = "/share/icons/hicolor/" + std::to_string(size) + "x" + std::to_string(size) +
                                   "/apps/";
        for (const std::string& path :
             {trees->prefix() + folder + id + ".png", trees->unpacked() + "/usr" + folder + id + ".png"}) {
            const Image icon = readPng(path);
            EXPECT_EQ(icon.width, size) << path;
            EXPECT_EQ(icon.height, size) << path;
        }
    }
}

TEST_P(EachProgramFiles, MetainfoIsValidAndNamesTheInstalledEntryAndProgram) {
    const std::string id = appId(GetParam());
    const std::string path = trees->prefix() + "/share/metainfo/" + id + ".metainfo.xml";
    int status = -1;
    const std::string report = run({"appstreamcli", "validate", "--no-net", "--pedantic", path}, &status);
    // No error, warning, info or pedantic line but those accepted: only the
    // line that says how it went. An accepted warning may fail the validation.
    const std::string rest = withoutAcceptedLines(report);
    EXPECT_TRUE(status == 0 || std::regex_search(report, std::regex("(^|\n) *W: "))) << report;
    EXPECT_FALSE(std::regex_search(rest, std::regex("(^|\n) *[EWIP]: "))) << report;
    EXPECT_EQ(std::count(rest.begin(), rest.end(), '\n'), 1) << report;

    const std::string metainfo = readFile(path);
    EXPECT_EQ(captured(metainfo, "<component type=\"([^\"]*)\""), "desktop-application");
    EXPECT_EQ(captured(metainfo, "<id>([^<]*)</id>"), id);
    EXPECT_EQ(captured(metainfo, "<project_license>([^<]*)</project_license>"), "MIT");
    const std::string launched = captured(metainfo, "<launchable type=\"desktop-id\">([^<]*)</launchable>");
    EXPECT_TRUE(fs::is_regular_file(trees->prefix() + "/share/applications/" + launched)) << launched;
    EXPECT_EQ(captured(metainfo, "<binary>([^<]*)</binary>"), GetParam());
    EXPECT_EQ(desktopEntry(trees->prefix() + "/share/applications/" + launched)["Exec"], GetParam());
    EXPECT_NE(metainfo.find("<content_rating type=\"oars-1.1\""), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Each, EachProgramFiles, ::testing::ValuesIn(PROGRAMS),
                         [](const ::testing::TestParamInfo<const char*>& param) { return std::string(param.param); });

TEST_F(Installed, TheInstallTreeIsAValidAppStreamTree) {
    int status = -1;
    const std::string report = run({"appstreamcli", "validate-tree", "--no-net", "--pedantic", trees->prefix()},
                                   &status);
    EXPECT_TRUE(status == 0 || std::regex_search(report, std::regex("(^|\n) *W: "))) << report;
    EXPECT_FALSE(std::regex_search(withoutAcceptedLines(report), std::regex("(^|\n) *[EWIP]: "))) << report;
}

// Whether the icon, halved, lies somewhere in the window within the tolerance.
bool iconFoundIn(const Image& halved, const Image& window) {
    for (int top = 0; top + halved.height <= window.height; ++top) {
        for (int left = 0; left + halved.width <= window.width; ++left) {
            bool same = true;
            for (int y = 0; same && y < halved.height; ++y) {
                for (int x = 0; same && x < halved.width; ++x) {
                    const Rgb& a = halved.at(x, y);
                    const Rgb& b = window.at(left + x, top + y);
                    same = std::abs(a.r - b.r) <= ICON_TOLERANCE && std::abs(a.g - b.g) <= ICON_TOLERANCE &&
                           std::abs(a.b - b.b) <= ICON_TOLERANCE;
                }
            }
            if (same) return true;
        }
    }
    return false;
}

// The icons are the program's own picture after six presses of x
// (scripts/icons.sh makes them): the big one, each 2 x 2 block taken as one
// pixel, must be a square of the window as the program draws it now.
TEST_P(EachProgram, IconIsASquareOfTheProgramsOwnWindow) {
    const std::string program = fs::path(profile_.program).filename().string();
    const Image window = press(repeat("x", 6));
    const Image icon = readPng(std::string(SOURCE_DIR) + "/" + program + "/icons/256.png");
    ASSERT_EQ(icon.width, 256);
    Image halved{icon.width / ICON_BLOCK, icon.height / ICON_BLOCK, {}};
    int unevenBlocks = 0;
    for (int y = 0; y < halved.height; ++y) {
        for (int x = 0; x < halved.width; ++x) {
            const Rgb& corner = icon.at(ICON_BLOCK * x, ICON_BLOCK * y);
            for (int j = 0; j < ICON_BLOCK; ++j) {
                for (int i = 0; i < ICON_BLOCK; ++i) {
                    const Rgb& p = icon.at(ICON_BLOCK * x + i, ICON_BLOCK * y + j);
                    unevenBlocks += p.r != corner.r || p.g != corner.g || p.b != corner.b;
                }
            }
            halved.pixels.push_back(corner);
        }
    }
    EXPECT_EQ(unevenBlocks, 0);
    int yellow = 0;
    for (const Rgb& p : halved.pixels) yellow += isYellow(p);
    EXPECT_GT(yellow, 500) << "the icon shows little of the sector";
    EXPECT_TRUE(iconFoundIn(halved, window))
        << "the icon is not a square of the window: remake it with scripts/icons.sh";
    const Image small = readPng(std::string(SOURCE_DIR) + "/" + program + "/icons/48.png");
    EXPECT_EQ(small.width, 48);
}

INSTANTIATE_TEST_SUITE_P(Icon, EachProgram, ::testing::ValuesIn(rowsOn(LINUX, {&SECTOR_SCENE, &FLOOR_SECTOR_SCENE})),
                         titleOf);

// Two clean clones of the last commit at different paths, each building the
// package (with no SOURCE_DATE_EPOCH of its own), the web pages, the
// Windows zip and, where this build tests arm64, the arm64 package.
TEST(Reproducible, TwoCleanBuildsOfTheLastCommitGiveTheSameBytes) {
    char pattern[] = "/tmp/reproducible_test.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    // Removed also when an assertion ends the test early.
    struct Folder {
        std::string path;
        ~Folder() { fs::remove_all(path); }
    } root{pattern};
    const std::string clones[] = {root.path + "/a", root.path + "/somewhere/else/b"};
    for (const std::string& clone : clones) {
        int status = -1;
        std::string output = run({"git", "clone", "--quiet", SOURCE_DIR, clone}, &status);
        ASSERT_EQ(status, 0) << output;
        std::vector<std::string> scripts = {"scripts/package.sh", "scripts/web.sh", "scripts/windows.sh"};
        if (ARM64_DEB[0] != '\0') scripts.push_back("scripts/arm64.sh");
        for (const std::string& script : scripts) {
            status = runCommand({"env", "-u", "SOURCE_DATE_EPOCH", "bash", clone + "/" + script}, &output,
                                BUILD_TIMEOUT_MS);
            ASSERT_EQ(status, 0) << script << " in " << clone << ":\n" << output;
        }
    }
    std::string commitTime = run(
        {"env", "TZ=UTC", "git", "-C", clones[0], "log", "-1", "--date=format-local:%Y-%m-%d %H:%M", "--format=%cd"});
    commitTime = commitTime.substr(0, commitTime.find('\n'));
    const std::string deb = "/build-package/" + fs::path(PACKAGE_DEB).filename().string();
    const std::string zip = "/build-windows/" + fs::path(WINDOWS_ZIP).filename().string();
    std::vector<std::string> files = {deb, "/build-web/sector_demo.html", "/build-web/floor_sector_demo.html", zip};
    if (ARM64_DEB[0] != '\0') files.push_back("/build-arm64/" + fs::path(ARM64_DEB).filename().string());
    for (const std::string& file : files) {
        int status = -1;
        const std::string report = run({"cmp", clones[0] + file, clones[1] + file}, &status);
        EXPECT_EQ(status, 0) << file << " differs between the two builds: " << report;
    }
    // The files in the package carry the commit's time, not the build's.
    const std::string contents = run({"env", "TZ=UTC", "dpkg-deb", "--contents", clones[0] + deb});
    EXPECT_NE(contents.find(" " + commitTime + " ./usr/bin/sector_demo"), std::string::npos)
        << "commit time " << commitTime << "\n"
        << contents;
    // So do the zip's entries, in the zip's two-second steps: an odd second
    // is rounded up, which may carry into the next minute.
    const std::string epoch = run({"git", "-C", clones[0], "log", "-1", "--format=%ct"});
    const long seconds = std::stol(epoch);
    std::string zipTime = run(
        {"env", "TZ=UTC", "date", "--date=@" + std::to_string(seconds + seconds % 2), "+%Y-%m-%d %H:%M"});
    zipTime = zipTime.substr(0, zipTime.find('\n'));
    const std::string entries = run({"env", "TZ=UTC", "unzip", "-l", clones[0] + zip});
    EXPECT_NE(entries.find(" " + zipTime + "   sector-demos-"), std::string::npos)
        << "commit time " << commitTime << ", in the zip's steps " << zipTime << "\n"
        << entries;
}

// A parameter gtest cannot print shows in the name as a dump of its bytes.
TEST(TestNames, EveryParameterisedTestNamesItsCaseInWords) {
    int status = -1;
    const std::string listed = run({CTEST_PROGRAM, "--test-dir", BUILD_DIR, "-N"}, &status);
    ASSERT_EQ(status, 0) << listed;
    EXPECT_EQ(listed.find("-byte object"), std::string::npos) << listed;
}

}  // namespace
