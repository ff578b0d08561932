// The trees the package tests read, and their readers.
#include "package_trees.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace fs = std::filesystem;

std::string appId(const std::string& program) { return std::string(APP_ID_PREFIX) + "." + program; }

const Package& nativePackage() {
    // Built at the first call and kept for the whole run, so the reference stays good for all
    // callers.
    static const Package native = {NATIVE_ARCHITECTURE, PACKAGE_DEB, NATIVE_MULTIARCH, NATIVE_MACHINE};
    return native;
}

std::vector<Package> packages() {
    std::vector<Package> all = {nativePackage()};
    // The native package comes first whether or not there is a second, so a test suite made from
    // this list has at least one case.
    if (ARM64_DEB[0] != '\0') all.push_back({"arm64", ARM64_DEB, "aarch64-linux-gnu", "AArch64"});
    return all;
}

void PrintTo(const Package& package, std::ostream* out) { *out << "the " << package.architecture << " package"; }

std::string architectureOf(const ::testing::TestParamInfo<Package>& param) { return param.param.architecture; }

void Trees::SetUp() {
    // mkdtemp writes the folder's real name over the X's, so this has to be a writable array.
    char pattern[] = "/tmp/package_test.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root = pattern;
    // The status and output are only stored here; Installed::SetUp asserts on them, so a failed
    // install shows up in each test that needs it, with its output.
    installStatus = runCommand({CMAKE_PROGRAM, "--install", BUILD_DIR, "--prefix", prefix()}, &installOutput);
    for (const Package& package : packages()) {
        std::string output;
        const int status = runCommand({"dpkg-deb", "-x", package.deb, unpacked(package)}, &output);
        unpacking[package.architecture] = {status, output};
    }
}

void Trees::TearDown() { fs::remove_all(root); }

Trees* trees = nullptr;
namespace {
// This runs before main, so googletest knows the environment before the tests start. It also takes
// ownership of the object, so nothing here deletes it.
const ::testing::Environment* const registered = ::testing::AddGlobalTestEnvironment(trees = new Trees);

void expectUnpacked(const Package& package) {
    const auto& [status, output] = trees->unpacking[package.architecture];
    ASSERT_EQ(status, 0) << "dpkg-deb -x " << package.deb << " failed:\n" << output;
}
}  // namespace

void Installed::SetUp() {
    ASSERT_EQ(trees->installStatus, 0) << "cmake --install failed:\n" << trees->installOutput;
    expectUnpacked(nativePackage());
}

void EachPackage::SetUp() {
    // A failed assertion in there returns only from that function, so the next line still runs;
    // googletest then skips the test's body.
    Installed::SetUp();
    expectUnpacked(GetParam());
}

std::string field(const std::string& name, const std::string& deb) {
    // Only newlines at the end are dropped. Those inside stay, as the Description test counts
    // them.
    std::string value = run({"dpkg-deb", "--field", deb, name});
    while (!value.empty() && value.back() == '\n') value.pop_back();
    return value;
}

std::set<std::string> filesBelow(const std::string& folder) {
    std::set<std::string> files;
    // A folder that is missing gives an empty set, where the iterator would throw.
    if (!fs::is_directory(folder)) return files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_directory()) files.insert(fs::relative(entry.path(), folder).string());
    }
    return files;
}

std::map<std::string, std::string> desktopEntry(const std::string& path) {
    std::map<std::string, std::string> entry;
    std::ifstream lines(path);
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t equals = line.find('=');
        // Split at the first equals sign: "Exec=a b=c" gives "Exec" and "a b=c". Lines without
        // one, such as group headings, are passed over, and a repeated key keeps its last value.
        if (equals != std::string::npos) entry[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return entry;
}

bool hasWord(const std::string& text, const std::string& word) {
    // The word goes into the pattern unquoted. Only letters join onto it: "x" is found in "x, X"
    // but not in "Exit".
    return std::regex_search(text, std::regex("(^|[^A-Za-z])" + word + "([^A-Za-z]|$)"));
}

namespace {

struct AcceptedLine {
    const char* pattern;
    // For the reader only; the matching uses the pattern alone.
    const char* reason;
};

// What AppStream's validator and lintian may say of the release metadata.
const AcceptedLine ACCEPTED_LINES[] = {
    {R"(W: \S+ url-homepage-missing\b.*)",
     "the project has no homepage yet (docs/DEVELOPING.md says so); AppStream 1.0 (Debian 13) warns of it"},
    {R"(I: \S+ unknown-tag developer\b.*)",
     "AppStream 0.16 (Debian 12) does not know the <developer> element that 1.0 asks for"},
};

}  // namespace

std::string withoutAcceptedLines(const std::string& report) {
    std::istringstream lines(report);
    std::string kept;
    for (std::string line; std::getline(lines, line);) {
        // validate-tree indents each file's lines.
        const std::string said = line.substr(std::min(line.find_first_not_of(' '), line.size()));
        bool accepted = false;
        for (const AcceptedLine& rule : ACCEPTED_LINES) {
            // The pattern has to match the whole line, less its indent.
            accepted = accepted || std::regex_match(said, std::regex(rule.pattern));
        }
        // Kept lines retain their indent, and empty ones are dropped, so a report of accepted
        // lines alone comes back as "".
        if (!accepted && !line.empty()) kept += line + "\n";
    }
    return kept;
}
