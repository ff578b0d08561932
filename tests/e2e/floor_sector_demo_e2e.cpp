// floor_sector_demo in a real window: the floor in the middle, the panel on the left.
#include "program_fixture.h"

namespace {

// The middle of the window below the horizon, where the floor lies at every angle.
constexpr Region FLOOR_AREA = {"floor area", 150, 110, 450, 207};
// Left of the floor's nearest corner at any angle: the panel's part of the window.
constexpr Region PANEL_PART = {"left part of the window", 0, 0, 150, 207};

class FloorSectorDemo : public EachProgram {
protected:
    static Image crop(const Image& image, const Region& region) {
        Image part;
        part.width = region.x1 - region.x0;
        part.height = region.y1 - region.y0;
        for (int y = region.y0; y < region.y1; ++y) {
            for (int x = region.x0; x < region.x1; ++x) part.pixels.push_back(image.at(x, y));
        }
        return part;
    }

    static void expectFloorColours(const Image& image) {
        // Whole strips: hundreds of pixels of each colour, not a stray few.
        EXPECT_GT(countColour(image, FLOOR_AREA, FLOOR_DARK), 500) << "dark strips (0.4, 0.2, 0.2)";
        EXPECT_GT(countColour(image, FLOOR_AREA, FLOOR_LIGHT), 500) << "light strips (0.4, 1.0, 1.0)";
    }
};

TEST_P(FloorSectorDemo, FirstPictureShowsTheFloorAndThePanelOnTheLeft) {
    const Image image = picture();
    expectPanel(image, AT_0);
    expectFloorColours(image);
    expectYellowOnlyWithin(image, PANEL_PART);
    // Above the horizon, right of the panel, nothing is drawn.
    expectAll(image, {"sky right of the panel", 160, 0, 600, 40}, BLACK);
}

TEST_P(FloorSectorDemo, TheFloorAndTheVectorsTurnTogether) {
    const Image start = picture();
    const Image turned = press(repeat("x", 6));
    expectPanel(turned, AT_30);
    expectFloorColours(turned);
    expectYellowOnlyWithin(turned, PANEL_PART);
    EXPECT_FALSE(crop(turned, FLOOR_AREA) == crop(start, FLOOR_AREA)) << "the floor did not turn";
    expectSamePicture(press(repeat("z", 6)), start, "six z after six x");
    expectSamePicture(press(repeat("X", 6)), turned, "X must turn like x");
    const Image unchanged = press({"a", "b", "Z", "x"});
    expectSamePicture(unchanged, turned, "keys other than x and z must change nothing");
}

TEST_P(FloorSectorDemo, ResizingKeepsBothPartsDrawn) {
    const Image start = picture();
    for (const auto& size : {std::pair<int, int>{300, 300}, {640, 480}, {900, 207}}) {
        const Image image = resize(size.first, size.second);
        EXPECT_EQ(image.width, size.first);
        EXPECT_EQ(image.height, size.second);
        // Narrower windows shrink a unit below a pixel, so points may share pixels.
        expectPanel(image, AT_0, view(image).scale >= 1.0);
        EXPECT_GT(countColour(image, {"floor", 0, 0, image.width, image.height}, FLOOR_DARK), 100);
        EXPECT_GT(countColour(image, {"floor", 0, 0, image.width, image.height}, FLOOR_LIGHT), 100);
    }
    expectSamePicture(resize(600, 207), start, "back at the initial size the first picture must return");
}

INSTANTIATE_ON_EVERY_PLATFORM(FloorSectorDemo, &FLOOR_SECTOR_SCENE);

}  // namespace
