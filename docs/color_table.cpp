// Writes the programs' colour table as a picture, for docs/HOW-IT-WORKS.md:
// a 100 x 100 binary PPM on standard output. Cell (row, col) is the pixel at
// (row, col), rows across and columns down, as the panel's x picks the row
// and its y the column; each cell in the sector's yellow (v, v, 0), its
// intensity rounded to 8 bits as the screen rounds it.
#include "sector_panel.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr int CHANNEL_MAX = 255;

unsigned char toByte(float v) { return static_cast<unsigned char>(std::lround(v * CHANNEL_MAX)); }

}  // namespace

int main() {
    fillColorBitmap();
    std::printf("P6\n%d %d\n%d\n", BITMAP_SIZE, BITMAP_SIZE, CHANNEL_MAX);
    for (int col = 0; col < BITMAP_SIZE; ++col) {
        for (int row = 0; row < BITMAP_SIZE; ++row) {
            const unsigned char v = toByte(colorAt(row, col));
            const unsigned char pixel[3] = {v, v, 0};
            std::fwrite(pixel, 1, sizeof pixel, stdout);
        }
    }
    return 0;
}
