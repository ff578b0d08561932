// The programs' own profiles and comments against what users are told of
// them (packaging/facts.json, given to this test as definitions by
// tests/CMakeLists.txt): the titles, the windows' sizes, the printed lines,
// and the keys each program's header comment lists.
#include "floor_scene.h"
#include "sector_scene.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Told {
    const ProgramProfile* profile;
    const char* program;
    const char* title;
    int width;
    int height;
    const char* firstLine;
    const char* secondLine;
};

const Told TOLD[] = {
    {&SECTOR_PROFILE, "sector_demo", FACT_SECTOR_DEMO_TITLE, FACT_SECTOR_DEMO_WIDTH, FACT_SECTOR_DEMO_HEIGHT,
     FACT_SECTOR_DEMO_LINE_0, FACT_SECTOR_DEMO_LINE_1},
    {&FLOOR_SECTOR_PROFILE, "floor_sector_demo", FACT_FLOOR_SECTOR_DEMO_TITLE, FACT_FLOOR_SECTOR_DEMO_WIDTH,
     FACT_FLOOR_SECTOR_DEMO_HEIGHT, FACT_FLOOR_SECTOR_DEMO_LINE_0, FACT_FLOOR_SECTOR_DEMO_LINE_1},
};

// The labels of the keys, as facts.json lists them: "x X", "z Z", "Esc".
const std::vector<std::string> KEY_LABELS = {FACT_KEY_LABELS};

TEST(Facts, TheProfilesAreWhatUsersAreToldOfTitlesWindowsAndLines) {
    for (const Told& told : TOLD) {
        SCOPED_TRACE(told.program);
        EXPECT_STREQ(told.profile->title, told.title);
        EXPECT_EQ(told.profile->windowWidth, told.width);
        EXPECT_EQ(told.profile->windowHeight, told.height);
        EXPECT_EQ(std::string(told.profile->rotateHint), std::string(told.firstLine) + "\n");
        EXPECT_EQ(std::string(told.profile->exitHint), std::string(told.secondLine) + "\n");
    }
}

// Each program's file starts with what it shows and its keys: each key's
// labels on a line of the header comment, in the order users are told them.
TEST(Facts, EachProgramsHeaderCommentListsTheKeys) {
    for (const Told& told : TOLD) {
        SCOPED_TRACE(told.program);
        std::ifstream file(std::string(SOURCE_DIR) + "/" + told.program + "/main.cpp");
        std::string header;
        for (std::string line; std::getline(file, line) && line.rfind("//", 0) == 0;) header += line + "\n";
        std::size_t at = header.find("Keys:");
        ASSERT_NE(at, std::string::npos) << "no list of keys in the header comment:\n" << header;
        for (const std::string& labels : KEY_LABELS) {
            std::istringstream each(labels);
            std::string listed;
            for (std::string label; each >> label;) listed += (listed.empty() ? "//   " : ", ") + label;
            const std::size_t line = header.find("\n" + listed + " ", at);
            EXPECT_NE(line, std::string::npos) << "no line \"" << listed << " ...\" after Keys:\n" << header;
            if (line != std::string::npos) at = line + 1;
        }
    }
}

}  // namespace
