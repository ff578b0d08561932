// The Windows zip as a reader receives it: one folder, two programs that
// need nothing beside them but what every Windows has, each with its icon
// and version for Explorer, a README and the licences; and the script that
// makes it stopping with one plain line when it cannot.
#include "x_session.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

const std::string FOLDER = std::string("sector-demos-") + PROJECT_VERSION_TEXT;
const char* const PROGRAMS[] = {"sector_demo", "floor_sector_demo"};
// DLLs that come with every Windows: the programs may import these and no other.
const std::set<std::string> WINDOWS_DLLS = {"ADVAPI32.DLL", "GDI32.DLL",    "GLU32.DLL",  "KERNEL32.DLL",
                                            "MSVCRT.DLL",   "OPENGL32.DLL", "USER32.DLL", "WINMM.DLL"};
const int ICON_SIZES[] = {16, 32, 48, 256};

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) out.push_back(line);
    }
    return out;
}

// The words of a text joined by single spaces: the same text whatever its line ends.
std::string wordsOf(const std::string& text) {
    std::string out;
    std::istringstream words(text);
    for (std::string word; words >> word;) out += (out.empty() ? "" : " ") + word;
    return out;
}

std::string unpacked(const std::string& name) { return std::string(UNPACKED_DIR) + "/" + FOLDER + "/" + name; }

std::uint32_t little32(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

// A temporary folder removed also when an assertion ends the test early.
struct TemporaryFolder {
    TemporaryFolder() {
        char pattern[] = "/tmp/windows_test.XXXXXX";
        if (mkdtemp(pattern)) path = pattern;
    }
    ~TemporaryFolder() {
        if (!path.empty()) fs::remove_all(path);
    }
    std::string path;
};

TEST(Zip, HoldsOneFolderWithBothProgramsAReadmeAndTheLicences) {
    int status = -1;
    const std::string listing = run({"unzip", "-Z1", WINDOWS_ZIP}, &status);
    ASSERT_EQ(status, 0) << listing;
    const std::vector<std::string> expected = {FOLDER + "/sector_demo.exe", FOLDER + "/floor_sector_demo.exe",
                                               FOLDER + "/README.txt", FOLDER + "/LICENSE.txt"};
    EXPECT_EQ(lines(listing), expected) << listing;
}

TEST(Zip, TextsHaveCrlfLineEndsAndSayWhatAReaderNeeds) {
    for (const char* name : {"README.txt", "LICENSE.txt"}) {
        const std::string text = readFile(unpacked(name));
        ASSERT_FALSE(text.empty()) << name;
        std::size_t bare = 0;
        for (std::size_t i = 0; i < text.size(); ++i) bare += text[i] == '\n' && (i == 0 || text[i - 1] != '\r');
        EXPECT_EQ(bare, 0u) << name << " has line ends without CR";
        EXPECT_EQ(text.back(), '\n') << name;
    }
    const std::string readme = wordsOf(readFile(unpacked("README.txt")));
    for (const char* words : {"sector_demo.exe", "floor_sector_demo.exe", "x or X turn by +5 degrees",
                              "z or Z turn by -5 degrees", "Esc close the window", "a console window",
                              "two lines of instructions", "tested under Wine", PROJECT_VERSION_TEXT}) {
        EXPECT_NE(readme.find(words), std::string::npos) << "README.txt does not say \"" << words << "\"";
    }
    // Ours and freeglut's notice, word for word: freeglut is compiled in.
    const std::string licence = wordsOf(readFile(unpacked("LICENSE.txt")));
    for (const std::string& source : {std::string(SOURCE_DIR) + "/LICENSE", std::string(FREEGLUT_NOTICE)}) {
        const std::string notice = wordsOf(readFile(source));
        ASSERT_FALSE(notice.empty()) << source;
        EXPECT_NE(licence.find(notice), std::string::npos) << "LICENSE.txt lacks the text of " << source;
    }
}

class EachExe : public ::testing::TestWithParam<const char*> {
protected:
    std::string exe() const { return unpacked(std::string(GetParam()) + ".exe"); }
    // A resource's bytes as stored in the program.
    std::string resource(const std::string& type, const std::string& name = "") const {
        std::vector<std::string> argv = {"wrestool", "--extract", "--raw", "--type=" + type};
        if (!name.empty()) argv.push_back("--name=" + name);
        argv.push_back(exe());
        int status = -1;
        const std::string bytes = run(argv, &status);
        return status == 0 ? bytes : "";
    }
};

TEST_P(EachExe, ImportsOnlyDllsThatEveryWindowsHas) {
    int status = -1;
    const std::string headers = run({"x86_64-w64-mingw32-objdump", "--private-headers", exe()}, &status);
    ASSERT_EQ(status, 0) << headers;
    std::set<std::string> imported;
    const std::regex dll("DLL Name: (\\S+)");
    for (std::sregex_iterator it(headers.begin(), headers.end(), dll), end; it != end; ++it) {
        std::string name = (*it)[1];
        for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        imported.insert(name);
        EXPECT_EQ(WINDOWS_DLLS.count(name), 1u) << GetParam() << ".exe imports " << name;
    }
    // GL and GLU are Windows' own; freeglut and the C++ runtime are inside.
    EXPECT_EQ(imported.count("OPENGL32.DLL"), 1u);
    EXPECT_EQ(imported.count("GLU32.DLL"), 1u);
}

TEST_P(EachExe, CarriesItsIconAtFourSizesMadeFromItsOwnIcons) {
    TemporaryFolder folder;
    const std::string ico = folder.path + "/icon.ico";
    int status = -1;
    std::string output = run({"wrestool", "--extract", "--type=group_icon", "--output=" + ico, exe()}, &status);
    ASSERT_EQ(status, 0) << output;
    output = run({"icotool", "--list", ico}, &status);
    ASSERT_EQ(status, 0) << output;
    std::set<int> sizes;
    const std::regex entry("--width=(\\d+) --height=(\\d+)");
    for (std::sregex_iterator it(output.begin(), output.end(), entry), end; it != end; ++it) {
        EXPECT_EQ((*it)[1], (*it)[2]) << "a square icon";
        sizes.insert(std::stoi((*it)[1]));
    }
    EXPECT_EQ(sizes, std::set<int>(std::begin(ICON_SIZES), std::end(ICON_SIZES))) << output;
    // The largest is stored as the program's own 256 x 256 PNG, byte for byte.
    const std::string png = readFile(std::string(SOURCE_DIR) + "/" + GetParam() + "/icons/256.png");
    bool found = false;
    for (int n = 1; n <= 4 && !found; ++n) found = resource("icon", std::to_string(n)) == png;
    EXPECT_TRUE(found) << "no icon image is " << GetParam() << "/icons/256.png";
    // freeglut gives the window's class the icon of this name, and no other.
    const std::string listed = run({"wrestool", "--list", "--type=group_icon", exe()});
    EXPECT_NE(listed.find("--name='GLUT_ICON'"), std::string::npos) << listed;
}

TEST_P(EachExe, CarriesAVersionResourceFromTheProjectsVersion) {
    const std::string version = resource("version");
    ASSERT_FALSE(version.empty()) << "no version resource";
    // VS_FIXEDFILEINFO: its signature, then the file and product versions as
    // major << 16 | minor and 0 for the two lower parts.
    const std::size_t fixed = version.find("\xBD\x04\xEF\xFE");
    ASSERT_NE(fixed, std::string::npos);
    const std::uint32_t high = PROJECT_VERSION_MAJOR_NUMBER << 16 | PROJECT_VERSION_MINOR_NUMBER;
    EXPECT_EQ(little32(version, fixed + 8), high) << "file version";
    EXPECT_EQ(little32(version, fixed + 12), 0u);
    EXPECT_EQ(little32(version, fixed + 16), high) << "product version";
    EXPECT_EQ(little32(version, fixed + 20), 0u);

    // The strings are UTF-16 with each key before its value: in ASCII, with
    // the zero bytes dropped, each pair reads as one run of text.
    std::string text;
    for (char c : version) {
        if (c != '\0') text += c;
    }
    std::string copyright;
    std::istringstream licence(readFile(std::string(SOURCE_DIR) + "/LICENSE"));
    for (std::string line; std::getline(licence, line) && copyright.empty();) {
        if (line.rfind("Copyright ", 0) == 0) copyright = line;
    }
    std::string description;
    std::istringstream entry(readFile(std::string(SOURCE_DIR) + "/" + GetParam() + "/" + GetParam() + ".desktop"));
    for (std::string line; std::getline(entry, line) && description.empty();) {
        if (line.rfind("Comment=", 0) == 0) description = line.substr(8);
    }
    ASSERT_FALSE(copyright.empty());
    ASSERT_FALSE(description.empty());
    for (const std::string& pair :
         {std::string("ProductNameSector demos"), std::string("FileVersion") + PROJECT_VERSION_TEXT,
          std::string("ProductVersion") + PROJECT_VERSION_TEXT, "FileDescription" + description,
          "LegalCopyright" + copyright, "OriginalFilename" + std::string(GetParam()) + ".exe"}) {
        EXPECT_NE(text.find(pair), std::string::npos) << "no " << pair << " in " << text;
    }
}

// Without the manifest's awareness Windows enlarges the window itself and
// smooths it; the Windows of before 10's v2 read the older settings.
TEST_P(EachExe, CarriesAManifestThatDeclaresPerMonitorDpiAwareness) {
    const std::string manifest = resource("24", "1");
    ASSERT_FALSE(manifest.empty()) << "no application manifest (RT_MANIFEST 1)";
    EXPECT_NE(manifest.find(">PerMonitorV2, PerMonitor</dpiAwareness>"), std::string::npos) << manifest;
    EXPECT_NE(manifest.find(">true/pm</dpiAware>"), std::string::npos) << manifest;
}

INSTANTIATE_TEST_SUITE_P(Programs, EachExe, ::testing::ValuesIn(PROGRAMS),
                         [](const ::testing::TestParamInfo<const char*>& param) { return std::string(param.param); });

// In a clean clone, with no network: one line that says so, and no zip.
TEST(WindowsScript, WithoutTheNetworkStopsWithOneLineAndLeavesNoZip) {
    if (geteuid() != 0) GTEST_SKIP() << "a network namespace of its own needs root";
    TemporaryFolder folder;
    const std::string clone = folder.path + "/clone";
    int status = -1;
    std::string output = run({"git", "clone", "--quiet", SOURCE_DIR, clone}, &status);
    ASSERT_EQ(status, 0) << output;
    output = run({"unshare", "--net", "bash", clone + "/scripts/windows.sh"}, &status);
    EXPECT_NE(status, 0) << output;
    const std::vector<std::string> said = lines(output);
    ASSERT_EQ(said.size(), 1u) << output;
    EXPECT_NE(said[0].find("network"), std::string::npos) << said[0];
    if (!fs::is_directory(clone + "/build-windows")) return;
    for (const fs::directory_entry& file : fs::recursive_directory_iterator(clone + "/build-windows")) {
        EXPECT_NE(file.path().extension(), ".zip") << file.path();
    }
}

}  // namespace
