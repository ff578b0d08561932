// The installed programs and the Debian package: the files `cmake --install`
// puts under a prefix, what the package holds and depends on, its lintian
// report, the man pages and desktop entries, and the programs run from the
// install tree and from the unpacked package.
#include "package_trees.h"
#include "platform_choice.h"
#include "program_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Paths under the prefix: each program's binary, man page, desktop entry,
// icons and AppStream metadata, the last three named by its AppStream id.
std::set<std::string> installedFiles() {
    std::set<std::string> files;
    for (const std::string program : PROGRAMS) {
        const std::string id = appId(program);
        files.insert({"bin/" + program, "share/man/man6/" + program + ".6", "share/applications/" + id + ".desktop",
                      "share/icons/hicolor/48x48/apps/" + id + ".png",
                      "share/icons/hicolor/256x256/apps/" + id + ".png", "share/metainfo/" + id + ".metainfo.xml"});
    }
    return files;
}

// The lines of a man page's section, from its heading to the next heading.
std::string manSection(const std::string& page, const std::string& heading) {
    std::istringstream lines(page);
    std::string line;
    std::string section;
    bool inside = false;
    while (std::getline(lines, line)) {
        const bool isHeading = !line.empty() && line[0] != ' ';
        if (isHeading) inside = line == heading;
        if (inside && !isHeading) section += line + "\n";
    }
    return section;
}

// The same under /usr with the man pages compressed, Debian's copyright and
// changelog, and where lintian needs it the override for the metadata's
// missing homepage.
std::set<std::string> packagedFiles() {
    std::set<std::string> files = {"usr/share/doc/sector-demos/copyright", "usr/share/doc/sector-demos/changelog.gz"};
    if (PACKAGE_LINTIAN_OVERRIDE) files.insert("usr/share/lintian/overrides/sector-demos");
    for (std::string file : installedFiles()) {
        if (file.compare(file.size() - 2, 2, ".6") == 0) file += ".gz";
        files.insert("usr/" + file);
    }
    return files;
}

TEST_F(Installed, InstallPutsExactlyTheProgramsManPagesAndDesktopEntries) {
    EXPECT_EQ(filesBelow(trees->prefix()), installedFiles());
    for (const char* program : PROGRAMS) {
        EXPECT_EQ(access((trees->prefix() + "/bin/" + program).c_str(), X_OK), 0) << program << " is not executable";
    }
}

TEST_P(EachPackage, HoldsTheInstalledFilesUnderUsr) {
    std::set<std::string> listed;
    std::istringstream lines(run({"dpkg-deb", "--contents", GetParam().deb}));
    std::string line;
    while (std::getline(lines, line)) {
        const std::string path = line.substr(line.rfind(' ') + 1);
        if (path.back() != '/') listed.insert(path.substr(path.find("usr/")));
    }
    EXPECT_EQ(listed, packagedFiles());
    EXPECT_EQ(filesBelow(trees->unpacked(GetParam())), packagedFiles());
}

TEST_P(EachPackage, ControlFieldsAreFilledInForItsArchitecture) {
    const std::string deb = GetParam().deb;
    EXPECT_EQ(field("Package", deb), "sector-demos");
    EXPECT_EQ(field("Version", deb), PACKAGE_VERSION);
    EXPECT_EQ(field("Architecture", deb), GetParam().architecture);
    EXPECT_EQ(field("Section", deb), "x11");
    EXPECT_TRUE(std::regex_search(field("Maintainer", deb), std::regex("^[^<]+ <[^@>]+@[^>]+>$")))
        << field("Maintainer", deb);
    // A short line, then a paragraph of at least two lines.
    const std::string description = field("Description", deb);
    EXPECT_GE(std::count(description.begin(), description.end(), '\n'), 2) << description;
    // Its programs are built for that architecture's processor.
    for (const char* program : PROGRAMS) {
        const std::string header = run(
            {"readelf", "--file-header", trees->unpacked(GetParam()) + "/usr/bin/" + program});
        EXPECT_TRUE(std::regex_search(header, std::regex(std::string("Machine: +") + GetParam().machine + "\n")))
            << program << ":\n"
            << header;
    }
}

// The library a program names as needed, as dpkg knows it: in one of the
// architecture's library folders, under /lib for some, under /usr/lib for
// others. The package that holds it, or "" if none does.
std::string ownerOfLibrary(const std::string& library, const std::string& multiarch) {
    for (const std::string folder : {"/usr/lib/", "/lib/"}) {
        const fs::path path = folder + multiarch + "/" + library;
        if (!fs::exists(path)) continue;
        for (const fs::path& known : {path, fs::canonical(path)}) {
            int status = -1;
            const std::string owner = run({"dpkg-query", "--search", known.string()}, &status);
            if (status == 0) return owner.substr(0, owner.find_first_of(":,"));
        }
    }
    return "";
}

// Depends is computed from the binaries: each shared library a program names
// as needed is named in Depends by the package that holds it on this system.
TEST_P(EachPackage, DependsOnThePackagesOfTheLibrariesTheProgramsNeed) {
    const std::string depends = field("Depends", GetParam().deb);
    EXPECT_TRUE(std::regex_search(depends, std::regex("(lib|free)glut[0-9.]*"))) << depends;
    EXPECT_TRUE(std::regex_search(depends, std::regex("libglu1"))) << depends;
    // A Wayland window of its own, with decorations where the compositor draws none.
    for (const char* library : {"libwayland-client0", "libdecor-0-0", "libxkbcommon0", "libegl1"}) {
        EXPECT_TRUE(std::regex_search(depends, std::regex(std::string("(^|[ ,])") + library + "( |,|$)")))
            << library << " in " << depends;
    }
    EXPECT_TRUE(std::regex_search(field("Recommends", GetParam().deb), std::regex("^libdecor-0-plugin-1-cairo ")))
        << field("Recommends", GetParam().deb);
    for (const char* program : PROGRAMS) {
        const std::string dynamic = run({"readelf", "--dynamic", trees->unpacked(GetParam()) + "/usr/bin/" + program});
        std::smatch needed;
        int libraries = 0;
        for (auto at = dynamic.cbegin();
             std::regex_search(at, dynamic.cend(), needed, std::regex("NEEDED.*\\[(.+)\\]"));
             at = needed.suffix().first) {
            ++libraries;
            const std::string package = ownerOfLibrary(needed[1].str(), GetParam().multiarch);
            ASSERT_NE(package, "") << program << " needs " << needed[1] << ", which no " << GetParam().architecture
                                   << " package installed here holds";
            // Package names may hold "+" and ".", which a pattern would read as operators.
            const std::string quoted = std::regex_replace(package, std::regex(R"([.+])"), R"(\$&)");
            EXPECT_TRUE(std::regex_search(depends, std::regex("(^|[ ,|])" + quoted + "( |,|$)")))
                << program << " needs " << needed[1] << " from " << package
                << ", which Depends leaves out: " << depends;
        }
        EXPECT_GE(libraries, 4) << program << " names too few libraries:\n" << dynamic;
    }
}

// Not even an informational or pedantic tag. As root lintian warns that it
// runs as root; --allow-root is the promise that it may.
TEST_P(EachPackage, LintianIsSilentEvenWhenPedantic) {
    int status = -1;
    const std::string report = run({"lintian", "--allow-root", "--display-info", "--pedantic", GetParam().deb},
                                   &status);
    EXPECT_EQ(status, 0) << report;
    EXPECT_EQ(withoutAcceptedLines(report), "") << report;
}

INSTANTIATE_TEST_SUITE_P(Debian, EachPackage, ::testing::ValuesIn(packages()), architectureOf);

class ProgramFiles : public Installed, public ::testing::WithParamInterface<const char*> {};

TEST_P(ProgramFiles, ManPageRendersWithoutWarningsAndNamesEveryKey) {
    const std::string programName = GetParam();
    for (const std::string& page : {trees->prefix() + "/share/man/man6/" + programName + ".6",
                                    trees->unpacked() + "/usr/share/man/man6/" + programName + ".6.gz"}) {
        SCOPED_TRACE(page);
        int status = -1;
        if (page.back() == '6') {
            EXPECT_EQ(run({"groff", "-ww", "-z", "-man", page}, &status), "");
            EXPECT_EQ(status, 0);
        }
        const std::string text = run({"env", "MANWIDTH=80", "man", "--warnings", "-l", page}, &status);
        EXPECT_EQ(status, 0) << text;
        EXPECT_EQ(text.find("warning"), std::string::npos) << text;
        EXPECT_TRUE(hasWord(manSection(text, "NAME"), programName)) << text;
        const std::string keys = manSection(text, "KEYS");
        for (const char* key : {"x", "X", "z", "Z", "Esc"}) EXPECT_TRUE(hasWord(keys, key)) << key << " in\n" << keys;
        const std::string exit = manSection(text, "EXIT STATUS");
        EXPECT_TRUE(hasWord(exit, "0") && hasWord(exit, "1")) << exit;
        // How the window system and the scale are chosen, by the names the programs read.
        const std::string environment = manSection(text, "ENVIRONMENT");
        for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", PLATFORM_VARIABLE, "GDK_SCALE"}) {
            EXPECT_TRUE(hasWord(environment, variable)) << variable << " in\n" << environment;
        }
        EXPECT_TRUE(hasWord(manSection(text, "DESCRIPTION"), "Xft.dpi")) << text;
        const std::string other = programName == "sector_demo" ? "floor_sector_demo" : "sector_demo";
        EXPECT_NE(manSection(text, "SEE ALSO").find(other + "(6)"), std::string::npos) << text;
    }
}

TEST_P(ProgramFiles, DesktopEntryIsValidAndStartsTheInstalledProgram) {
    const std::string path = trees->prefix() + "/share/applications/" + appId(GetParam()) + ".desktop";
    int status = -1;
    EXPECT_EQ(run({"desktop-file-validate", path}, &status), "");
    EXPECT_EQ(status, 0);
    std::map<std::string, std::string> entry = desktopEntry(path);
    EXPECT_EQ(entry["Exec"], GetParam());
    EXPECT_EQ(access((trees->prefix() + "/bin/" + entry["Exec"]).c_str(), X_OK), 0);
    EXPECT_EQ(entry["Type"], "Application");
    EXPECT_EQ(entry["Terminal"], "false");
    EXPECT_FALSE(entry["Name"].empty());
    EXPECT_FALSE(entry["Comment"].empty());
    EXPECT_NE(entry["Categories"].find("Graphics;"), std::string::npos) << entry["Categories"];
}

INSTANTIATE_TEST_SUITE_P(Each, ProgramFiles, ::testing::ValuesIn(PROGRAMS),
                         [](const ::testing::TestParamInfo<const char*>& param) { return std::string(param.param); });

// A scene whose program is the copy in one of the trees.
struct InstalledScene {
    const SceneProfile* scene;
    const char* tree;  // "prefix" or "unpacked"
};

// Printed in test names as "Pimbosk from prefix", not as the bytes of the struct.
void PrintTo(const InstalledScene& where, std::ostream* out) { *out << where.scene->title << " from " << where.tree; }

const SceneProfile& inTree(const InstalledScene& where) {
    // Kept for the whole run: the fixture holds a reference to the profile.
    static std::map<std::string, std::pair<std::string, SceneProfile>> profiles;
    const std::string key = std::string(where.tree) + "/" + where.scene->title;
    auto found = profiles.find(key);
    if (found == profiles.end()) {
        const std::string name = fs::path(where.scene->program).filename().string();
        const std::string bin = std::string(where.tree) == "prefix" ? trees->prefix() + "/bin/"
                                                                    : trees->unpacked() + "/usr/bin/";
        found = profiles.emplace(key, std::make_pair(bin + name, *where.scene)).first;
        found->second.second.program = found->second.first.c_str();
    }
    return found->second.second;
}

class InstalledProgram : public ProgramTest, public ::testing::WithParamInterface<InstalledScene> {
protected:
    InstalledProgram() : ProgramTest(inTree(GetParam())) {}
};

TEST_P(InstalledProgram, OpensItsWindowAndEndsWithZeroOnEscape) {
    EXPECT_EQ(windowTitle(session_, window_), profile_.title);
    const WindowGeometry geometry = windowGeometry(session_, window_);
    EXPECT_EQ(geometry.width, profile_.width);
    EXPECT_EQ(geometry.height, profile_.height);
    expectEscapeExitsWithZero();
}

INSTANTIATE_TEST_SUITE_P(Run, InstalledProgram,
                         ::testing::Values(InstalledScene{&SECTOR_SCENE, "prefix"},
                                           InstalledScene{&FLOOR_SECTOR_SCENE, "prefix"},
                                           InstalledScene{&SECTOR_SCENE, "unpacked"},
                                           InstalledScene{&FLOOR_SECTOR_SCENE, "unpacked"}),
                         [](const ::testing::TestParamInfo<InstalledScene>& param) {
                             return std::string(param.param.scene->title) + "_from_" + param.param.tree;
                         });

}  // namespace
