// The guides' code excerpts are the code as it stands: each ```cpp block of
// docs/HOW-IT-WORKS.md and docs/DEVELOPING.md is found, line for line, in the
// file the guide names nearest before it (a `path/file.cpp` or `.h` in
// backticks), indented as a whole by as much as the file indents it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string SOURCE = SOURCE_DIR;

std::vector<std::string> linesOf(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
}

struct Excerpt {
    int line;          // of the guide, where the block starts
    std::string file;  // the one the guide names before it, or empty
    std::vector<std::string> code;
};

std::vector<Excerpt> excerptsOf(const std::vector<std::string>& guide) {
    static const std::regex NAMED(R"(`([A-Za-z0-9_./-]+\.(cpp|h))`)");
    std::vector<Excerpt> excerpts;
    std::string named;
    for (size_t i = 0; i < guide.size(); ++i) {
        if (guide[i] == "```cpp") {
            Excerpt excerpt{static_cast<int>(i + 1), named, {}};
            for (++i; i < guide.size() && guide[i] != "```"; ++i) excerpt.code.push_back(guide[i]);
            excerpts.push_back(excerpt);
            continue;
        }
        for (auto at = std::sregex_iterator(guide[i].begin(), guide[i].end(), NAMED); at != std::sregex_iterator();
             ++at) {
            named = (*at)[1];
        }
    }
    return excerpts;
}

// Whether the excerpt is the file's lines from `from` on, all indented by
// the same whitespace.
bool standsAt(const std::vector<std::string>& file, size_t from, const std::vector<std::string>& code) {
    if (from + code.size() > file.size()) return false;
    const std::string& first = file[from];
    if (first.size() < code[0].size() || first.compare(first.size() - code[0].size(), code[0].size(), code[0]) != 0)
        return false;
    const std::string indent = first.substr(0, first.size() - code[0].size());
    if (indent.find_first_not_of(" \t") != std::string::npos) return false;
    for (size_t k = 0; k < code.size(); ++k) {
        const std::string expected = code[k].empty() ? "" : indent + code[k];
        if (file[from + k] != expected) return false;
    }
    return true;
}

class GuideExcerpts : public ::testing::TestWithParam<const char*> {};

TEST_P(GuideExcerpts, AreTheCodeAsItStandsInTheFileNamedBesideThem) {
    const std::string guidePath = std::string("docs/") + GetParam();
    const std::vector<std::string> guide = linesOf(SOURCE + "/" + guidePath);
    ASSERT_FALSE(guide.empty()) << guidePath << " cannot be read";
    for (const Excerpt& excerpt : excerptsOf(guide)) {
        const std::string where = guidePath + ":" + std::to_string(excerpt.line);
        ASSERT_FALSE(excerpt.code.empty()) << where << ": an empty excerpt";
        EXPECT_FALSE(excerpt.file.empty()) << where << ": no `file.cpp` named before the excerpt";
        if (excerpt.file.empty()) continue;
        const std::vector<std::string> file = linesOf(SOURCE + "/" + excerpt.file);
        EXPECT_FALSE(file.empty()) << where << ": " << excerpt.file << " cannot be read";
        bool found = false;
        for (size_t from = 0; from < file.size() && !found; ++from) found = standsAt(file, from, excerpt.code);
        EXPECT_TRUE(found) << where << ": the excerpt starting \"" << excerpt.code[0] << "\" is not in " << excerpt.file
                           << " as it stands, line for line";
    }
}

// The guide has excerpts for the test to check.
TEST(GuideExcerpts, HowItWorksHasExcerpts) {
    EXPECT_GE(excerptsOf(linesOf(SOURCE + "/docs/HOW-IT-WORKS.md")).size(), 5u);
}

std::string guideName(const ::testing::TestParamInfo<const char*>& param) {
    return param.index == 0 ? "HowItWorks" : "Developing";
}

INSTANTIATE_TEST_SUITE_P(Docs, GuideExcerpts, ::testing::Values("HOW-IT-WORKS.md", "DEVELOPING.md"), guideName);

// The guide's worked example of a vertex on its way to a pixel is the
// arithmetic of sector_demo's own matrices: the panel's point (50, 28) at
// angle 0, through the flip and the move, gluPerspective(45, 233 / 207,
// 0.1f, 300) and the viewport of 233 x 207, to the numbers the guide prints.
TEST(GuideNumbers, TheWorkedExampleIsTheProjectionsArithmetic) {
    std::ifstream file(SOURCE + "/docs/HOW-IT-WORKS.md");
    std::stringstream text;
    text << file.rdbuf();
    const std::string guide = text.str();
    ASSERT_FALSE(guide.empty());
    const double pi = std::acos(-1.0);
    const double f = 1.0 / std::tan(45.0 / 2 * pi / 180);
    const double aspect = 233.0 / 207.0;
    const double nearPlane = static_cast<double>(0.1f);
    const double farPlane = 300.0;
    const double eye[] = {50.0, -28.0, -250.0};
    const double clip[] = {
        f / aspect * eye[0], f * eye[1],
        (farPlane + nearPlane) / (nearPlane - farPlane) * eye[2] + 2 * farPlane * nearPlane / (nearPlane - farPlane),
        -eye[2]};
    const double ndc[] = {clip[0] / clip[3], clip[1] / clip[3], clip[2] / clip[3]};
    const double window[] = {(ndc[0] + 1) / 2 * 233, (ndc[1] + 1) / 2 * 207};
    char expected[4][96];
    std::snprintf(expected[0], sizeof expected[0], "(%.2f, %.2f, %.2f, %.0f)", clip[0], clip[1], clip[2], clip[3]);
    std::snprintf(expected[1], sizeof expected[1], "(%.4f, %.4f, %.4f)", ndc[0], ndc[1], ndc[2]);
    std::snprintf(expected[2], sizeof expected[2], "(%.2f, %.2f)", window[0], window[1]);
    std::snprintf(expected[3], sizeof expected[3], "column %d and row %d from the bottom, that is row %d from the top",
                  static_cast<int>(window[0]), static_cast<int>(window[1]), 206 - static_cast<int>(window[1]));
    for (const char* number : expected) {
        EXPECT_NE(guide.find(number), std::string::npos) << "docs/HOW-IT-WORKS.md should say " << number;
    }
    char factors[64];
    std::snprintf(factors, sizeof factors, "multiplies x by %.4f, y by\n%.4f", f / aspect, f);
    EXPECT_NE(guide.find(factors), std::string::npos) << "docs/HOW-IT-WORKS.md should say " << factors;
}

}  // namespace
