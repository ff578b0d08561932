// The documents' pictures are what the current programs draw: each picture
// that docs/images/pictures.txt lists against its program's window, run to
// the same state in the same run, and the pictures drawn by the tools of
// docs/ (the color bitmap, the fill's regions, the view volumes, the
// panel's plane) against what they write now.
#include "program_fixture.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <regex>
#include <sstream>

namespace {

// One line of pictures.txt.
struct DocPicture {
    std::string image;
    std::string program;
    int presses = 0;
    std::string part;  // WIDTHxHEIGHT+X+Y, or "window"
    int enlarged = 1;
};

void PrintTo(const DocPicture& picture, std::ostream* out) { *out << picture.image; }

const std::string IMAGES = std::string(SOURCE_DIR) + "/docs/images/";

std::vector<DocPicture> docPictures() {
    std::vector<DocPicture> pictures;
    std::ifstream list(IMAGES + "pictures.txt");
    for (std::string line; std::getline(list, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        DocPicture picture;
        if (fields >> picture.image >> picture.program >> picture.presses >> picture.part >> picture.enlarged) {
            pictures.push_back(picture);
        } else {
            // A line the script would also stumble on: a case that fails.
            pictures.push_back({"unreadable line: " + line, "", 0, "", 0});
        }
    }
    return pictures;
}

const SceneProfile& sceneOf(const std::string& program) {
    return program == "floor_sector_demo" ? FLOOR_SECTOR_SCENE : SECTOR_SCENE;
}

// The part of the window the picture shows, each pixel a square block
// `enlarged` pixels wide, as ImageMagick's -crop and -scale make it.
Image partOf(const Image& window, const DocPicture& picture) {
    int width = window.width;
    int height = window.height;
    int x0 = 0;
    int y0 = 0;
    if (picture.part != "window" && std::sscanf(picture.part.c_str(), "%dx%d+%d+%d", &width, &height, &x0, &y0) != 4) {
        return {};
    }
    Image part;
    part.width = width * picture.enlarged;
    part.height = height * picture.enlarged;
    for (int y = 0; y < part.height; ++y) {
        for (int x = 0; x < part.width; ++x) {
            const int wx = x0 + x / picture.enlarged;
            const int wy = y0 + y / picture.enlarged;
            if (wx >= window.width || wy >= window.height) return {};
            part.pixels.push_back(window.at(wx, wy));
        }
    }
    return part;
}

class DocsPictures : public ProgramTest, public ::testing::WithParamInterface<DocPicture> {
protected:
    DocsPictures() : ProgramTest(sceneOf(GetParam().program)) {}
};

TEST_P(DocsPictures, AreWhatTheProgramDraws) {
    const DocPicture& picture = GetParam();
    ASSERT_FALSE(picture.program.empty()) << "docs/images/pictures.txt: " << picture.image;
    const Image shown = readPng(IMAGES + picture.image);
    ASSERT_GT(shown.width, 0) << IMAGES + picture.image << " cannot be read: ./scripts/screenshots.sh makes it";
    const Image window = picture.presses == 0 ? this->picture() : press(repeat("x", picture.presses));
    const Image part = partOf(window, picture);
    ASSERT_GT(part.width, 0) << picture.part << " is not a part of the " << window.width << " x " << window.height
                             << " window";
    expectSamePicture(shown, part,
                      picture.image + " against " + picture.program + " after " + std::to_string(picture.presses) +
                          " presses of x (./scripts/screenshots.sh makes it again)",
                      CHANNEL_TOLERANCE);
}

// Cases are named by their file.
std::string fileOf(const ::testing::TestParamInfo<DocPicture>& param) {
    std::string name = param.param.image.substr(0, param.param.image.find('.'));
    for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Docs, DocsPictures, ::testing::ValuesIn(docPictures()), fileOf);

// A picture that a tool of docs/ writes from the programs' own code, shown
// in the guide `enlarged` pixels a pixel, against what the tool writes now.
// The tool writes its PPM on standard output, or into the file it is given.
void expectAsTheToolWrites(const char* tool, const std::string& image, int width, int enlarged, bool toFile = false) {
    const std::string written = std::string(::testing::TempDir()) + image + "." + std::to_string(getpid()) + ".ppm";
    std::string output;
    const char* command = toFile ? "\"$0\" \"$1\" >/dev/null" : "\"$0\" > \"$1\"";
    ASSERT_EQ(runCommand({"sh", "-c", command, tool, written}, &output), 0) << output;
    const Image drawn = readPng(written);
    unlink(written.c_str());
    ASSERT_EQ(drawn.width, width) << image << " as " << tool << " writes it";
    const Image shown = readPng(IMAGES + image);
    DocPicture scaled{image, "", 0, "window", enlarged};
    expectSamePicture(shown, partOf(drawn, scaled),
                      image + " against " + tool + " (./scripts/screenshots.sh makes it again)");
}

// The guide's color bitmap, three pixels a cell, is the bitmap the scene
// core computes.
TEST(DocsColorBitmap, IsTheBitmapTheProgramsCompute) {
    expectAsTheToolWrites(COLOR_TABLE_PICTURE_PATH, "color_table.png", 100, 3);
}

// The guide's four fill regions are the points drawSectorPanel sends.
TEST(DocsFillRegions, AreThePointsTheSceneCoreFills) {
    expectAsTheToolWrites(FILL_REGIONS_PICTURE_PATH, "fill_regions.png", 4 * 101 + 3 * 5, 3);
}

// The guide's view volumes are the programs' own projections and floor.
TEST(DocsProjection, IsTheProgramsOwnViewVolumes) {
    expectAsTheToolWrites(PROJECTION_PICTURE_PATH, "projection.png", 610, 2, true);
}

// The guide's labelled plane of the panel is the SVG its tool writes now
// from the scene core's end points and fill ranges, byte for byte.
TEST(DocsPanelPlane, IsWhatTheToolWritesFromTheSceneCore) {
    std::string written;
    ASSERT_EQ(runCommand({PANEL_PLANE_PICTURE_PATH}, &written), 0) << written;
    EXPECT_EQ(readFile(IMAGES + "panel_plane.svg"), written)
        << "docs/images/panel_plane.svg against " PANEL_PLANE_PICTURE_PATH " (./scripts/screenshots.sh makes it again)";
}

// What the guide says of the vectors under the fill at angle 0, counted in
// sector_demo.png (checked above against the program): the low edge's
// vector, up the screen, shows 7 white pixels where the fill's first lines
// fall short of it, and the high edge's, down the screen, 45 beyond the
// origin, the rest under points of the fill.
TEST(DocsGuide, CountsTheVectorsWhitePixelsAsThePictureShowsThem) {
    const Image picture = readPng(IMAGES + "sector_demo.png");
    ASSERT_EQ(picture.width, SECTOR_SCENE.width) << IMAGES << "sector_demo.png cannot be read";
    const int centreRow = picture.height / 2;
    int above = 0;
    int below = 0;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            if (!matches(picture.at(x, y), WHITE.rgb)) continue;
            above += y < centreRow ? 1 : 0;
            below += y > centreRow ? 1 : 0;
        }
    }
    EXPECT_EQ(above, 7) << "white pixels of the low edge's vector (docs/HOW-IT-WORKS.md says 7)";
    EXPECT_EQ(below, 45) << "white pixels of the high edge's vector (docs/HOW-IT-WORKS.md says 45)";
}

// What the guide says of the second vector at 30 degrees, along the x axis
// under the first point of every column but column 0, which has none: on
// the origin's row of sector_demo_turned.png, the origin's pixel alone is
// white, and the guide names it.
TEST(DocsGuide, ShowsTheSecondVectorAt30DegreesAtTheOriginAlone) {
    const Image picture = readPng(IMAGES + "sector_demo_turned.png");
    ASSERT_EQ(picture.width, SECTOR_SCENE.width) << IMAGES << "sector_demo_turned.png cannot be read";
    const int row = picture.height / 2;
    std::vector<int> white;
    for (int x = 0; x < picture.width; ++x) {
        if (matches(picture.at(x, row), WHITE.rgb)) white.push_back(x);
    }
    ASSERT_EQ(white, std::vector<int>{picture.width / 2}) << "white pixels on row " << row;
    const std::string named = "(" + std::to_string(white[0]) + ", " + std::to_string(row) + ")";
    EXPECT_NE(readFile(std::string(SOURCE_DIR) + "/docs/HOW-IT-WORKS.md").find("pixel, " + named + ",\nshows white"),
              std::string::npos)
        << "docs/HOW-IT-WORKS.md should say the origin's pixel " << named << " shows white";
}

// Every picture the guide shows is one of those checked above.
TEST(DocsGuide, ShowsOnlyPicturesTheTestsCheck) {
    std::vector<std::string> checked = {"color_table.png", "fill_regions.png", "projection.png", "panel_plane.svg"};
    for (const DocPicture& picture : docPictures()) checked.push_back(picture.image);
    const std::string guide = readFile(std::string(SOURCE_DIR) + "/docs/HOW-IT-WORKS.md");
    ASSERT_FALSE(guide.empty()) << "docs/HOW-IT-WORKS.md cannot be read";
    const std::regex shown(R"(\(images/([^)]+)\))");
    int pictures = 0;
    for (auto at = std::sregex_iterator(guide.begin(), guide.end(), shown); at != std::sregex_iterator(); ++at) {
        ++pictures;
        const std::string image = (*at)[1];
        EXPECT_NE(std::find(checked.begin(), checked.end(), image), checked.end())
            << "docs/HOW-IT-WORKS.md shows images/" << image << ", which docs/images/pictures.txt does not list";
    }
    EXPECT_GT(pictures, 0) << "no picture found in docs/HOW-IT-WORKS.md";
}

}  // namespace
