// Reads a recorded call stream back as the figure it draws.
#pragma once

#include "gl_fake.h"

#include <string>
#include <vector>

struct DrawnPoint {
    int x;
    int y;
    float red;
    float green;
    float blue;
};

// Every glBegin(GL_POINTS) ... glEnd() block of the stream, in order, with
// each point's position and the colour set just before it.
inline std::vector<std::vector<DrawnPoint>> pointBlocks(const std::vector<GlCall>& calls) {
    std::vector<std::vector<DrawnPoint>> blocks;
    bool inPoints = false;
    float color[3] = {0, 0, 0};
    for (const GlCall& call : calls) {
        if (call.name == "glBegin") {
            inPoints = call.args.at(0) == GL_POINTS;
            if (inPoints) blocks.emplace_back();
        } else if (call.name == "glEnd") {
            inPoints = false;
        } else if (call.name == "glColor3f") {
            for (int c = 0; c < 3; ++c) color[c] = static_cast<float>(call.args.at(c));
        } else if (call.name == "glVertex2i" && inPoints) {
            blocks.back().push_back(
                {static_cast<int>(call.args.at(0)), static_cast<int>(call.args.at(1)), color[0], color[1], color[2]});
        }
    }
    return blocks;
}

inline int pointTotal(const std::vector<GlCall>& calls) {
    int total = 0;
    for (const auto& block : pointBlocks(calls)) total += static_cast<int>(block.size());
    return total;
}

inline int countCalls(const std::vector<GlCall>& calls, const std::string& name) {
    int count = 0;
    for (const GlCall& call : calls) count += call.name == name ? 1 : 0;
    return count;
}

// The calls from index first up to, not including, index last.
inline std::vector<GlCall> slice(const std::vector<GlCall>& calls, std::size_t first, std::size_t last) {
    return {calls.begin() + static_cast<long>(first), calls.begin() + static_cast<long>(last)};
}
