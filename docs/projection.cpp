// Writes the programs' view volumes as a picture, for docs/HOW-IT-WORKS.md,
// a binary PPM into the file its argument names: on the left a side view of
// what each program sees (the eye at the left looking along -z, y up), on
// the right the floor of floor_sector_demo seen from above (the eye at the
// bottom, -z up, x to the right). Every number comes from the programs
// themselves: this file stands in for GL, GLU and GLUT, runs each program's
// start-up for its gluPerspective, and draws floor_sector_demo's scene once
// for the floor's and the panel's vertices. One pixel is two units.
#include "app_shell.h"
#include "floor_scene.h"
#include "sector_panel.h"
#include "sector_scene.h"

#include <GL/glut.h>

#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

constexpr double UNITS_PER_PIXEL = 2.0;
constexpr int SIDE_WIDTH = 270;  // the side view: z from +10 to -530
constexpr int TOP_WIDTH = 330;   // the top view: x from -330 to 330
constexpr int HEIGHT = 280;      // both: y from -280 to 280, z from +20 to -540
constexpr int GAP = 10;
constexpr int WIDTH = SIDE_WIDTH + GAP + TOP_WIDTH;
constexpr double PI = 3.14159265358979323846;

struct Rgb {
    unsigned char r, g, b;
};
constexpr Rgb EDGE = {160, 160, 160};
constexpr Rgb SECTOR_FAR = {80, 120, 255};
constexpr Rgb FLOOR_FAR = {255, 140, 0};
constexpr Rgb PANEL_PLANE = {120, 120, 0};
constexpr Rgb PANEL = {255, 255, 0};
constexpr Rgb EYE = {255, 255, 255};
constexpr Rgb DARK_STRIP = {102, 51, 51};
constexpr Rgb LIGHT_STRIP = {102, 255, 255};

Rgb picture[HEIGHT][WIDTH];

struct Perspective {
    double fovy, aspect, zNear, zFar;
};
std::vector<Perspective> perspectives;

// What floor_sector_demo's scene sends: each vertex moved by the last
// translation (both are turned by 0 degrees and the panel flipped in y).
struct Vertex {
    double x, y, z;
    Rgb color;
    GLenum mode;
};
std::vector<Vertex> vertices;
double moved[3] = {};
double yScale = 1.0;
Rgb color = {0, 0, 0};
GLenum mode = GL_POINTS;

// The columns of the view being drawn: nothing of one view spills into the other.
int viewLeft = 0;
int viewRight = SIDE_WIDTH;

void plot(double px, double py, Rgb c) {
    const int x = static_cast<int>(std::floor(px));
    const int y = static_cast<int>(std::floor(py));
    if (x >= viewLeft && x < viewRight && y >= 0 && y < HEIGHT) picture[y][x] = c;
}

// The extent of a run of vertices in x and z.
struct Extent {
    double xMin = 1e9, xMax = -1e9, zMin = 1e9, zMax = -1e9;
    void add(const Vertex& v) {
        xMin = std::fmin(xMin, v.x);
        xMax = std::fmax(xMax, v.x);
        zMin = std::fmin(zMin, v.z);
        zMax = std::fmax(zMax, v.z);
    }
};

void line(double x0, double y0, double x1, double y1, Rgb c) {
    const int steps = static_cast<int>(std::ceil(std::fmax(std::fabs(x1 - x0), std::fabs(y1 - y0)))) + 1;
    for (int i = 0; i <= steps; ++i) plot(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps, c);
}

// The side view's pixel of (z, y), and the top view's of (x, z).
double sideX(double z) { return (10.0 - z) / UNITS_PER_PIXEL; }
double sideY(double y) { return HEIGHT / 2.0 - y / UNITS_PER_PIXEL; }
double topX(double x) { return SIDE_WIDTH + GAP + TOP_WIDTH / 2.0 + x / UNITS_PER_PIXEL; }
double topY(double z) { return HEIGHT - 10.0 + z / UNITS_PER_PIXEL; }

void eye(double px, double py) {
    for (int d = -1; d <= 1; ++d) {
        plot(px + d, py, EYE);
        plot(px, py + d, EYE);
    }
}

// The view volume from the side: its edges from the eye to the far plane,
// the far plane, and the panel's plane across the volume at its distance.
void sideView(const Perspective& view, Rgb far) {
    const double half = std::tan(view.fovy / 2.0 * PI / 180.0);
    line(sideX(0), sideY(0), sideX(-view.zFar), sideY(view.zFar * half), EDGE);
    line(sideX(0), sideY(0), sideX(-view.zFar), sideY(-view.zFar * half), EDGE);
    line(sideX(-view.zFar), sideY(view.zFar * half), sideX(-view.zFar), sideY(-view.zFar * half), far);
    const double depth = -SCENE_DEPTH;
    line(sideX(-depth), sideY(depth * half), sideX(-depth), sideY(-depth * half), PANEL_PLANE);
}

}  // namespace

void glutInit(int*, char**) {}
void glutInitDisplayMode(unsigned int) {}
void glutInitWindowSize(int, int) {}
void glutInitWindowPosition(int, int) {}
int glutCreateWindow(const char*) { return 1; }
void glutDisplayFunc(void (*)()) {}
void glutReshapeFunc(void (*)(int, int)) {}
void glutKeyboardFunc(void (*)(unsigned char, int, int)) {}
void glutMainLoop() {}
void glutSwapBuffers() {}
void glutDestroyWindow(int) {}
void glClearColor(GLclampf, GLclampf, GLclampf, GLclampf) {}
void glClearDepth(GLclampd) {}
void glDisable(GLenum) {}
void glClear(GLbitfield) {}
GLenum glGetError() { return GL_NO_ERROR; }
void glViewport(GLint, GLint, GLsizei, GLsizei) {}
void glMatrixMode(GLenum) {}
void glPointSize(GLfloat) {}
void glRotatef(GLfloat, GLfloat, GLfloat, GLfloat) {}
void gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar) {
    perspectives.push_back({fovy, aspect, zNear, zFar});
}
void glLoadIdentity() {
    moved[0] = moved[1] = moved[2] = 0.0;
    yScale = 1.0;
}
void glTranslatef(GLfloat x, GLfloat y, GLfloat z) {
    moved[0] += x;
    moved[1] += y;
    moved[2] += z;
}
void glScalef(GLfloat, GLfloat y, GLfloat) { yScale *= y; }
void glColor3f(GLfloat r, GLfloat g, GLfloat b) {
    color = {static_cast<unsigned char>(std::lround(r * 255)), static_cast<unsigned char>(std::lround(g * 255)),
             static_cast<unsigned char>(std::lround(b * 255))};
}
void glBegin(GLenum begun) { mode = begun; }
void glEnd() {}
void glVertex3f(GLfloat x, GLfloat y, GLfloat z) {
    vertices.push_back({x + moved[0], y * yScale + moved[1], z + moved[2], color, mode});
}
void glVertex2i(GLint x, GLint y) { glVertex3f(static_cast<GLfloat>(x), static_cast<GLfloat>(y), 0.0f); }

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s PICTURE.ppm\n", argv[0]);
        return 2;
    }
    // Each program's start-up sets its first projection.
    runProgram(SECTOR_PROFILE, argc, argv);
    runProgram(FLOOR_SECTOR_PROFILE, argc, argv);
    fillColorBitmap();
    drawFloorSectorScene();

    // Side view: floor_sector_demo's volume, then sector_demo's inside it;
    // the floor's strips edge-on and the panel's square.
    sideView(perspectives.at(1), FLOOR_FAR);
    sideView(perspectives.at(0), SECTOR_FAR);
    for (const Vertex& v : vertices) {
        if (v.mode == GL_TRIANGLE_STRIP) plot(sideX(v.z), sideY(v.y), v.color);
        if (v.mode == GL_LINE_STRIP) line(sideX(v.z), sideY(-50), sideX(v.z), sideY(50), PANEL);
    }
    for (size_t i = 1; i < vertices.size(); ++i) {
        const Vertex& a = vertices[i - 1];
        const Vertex& b = vertices[i];
        if (a.mode == GL_TRIANGLE_STRIP && b.mode == GL_TRIANGLE_STRIP && a.color.g == b.color.g)
            line(sideX(a.z), sideY(a.y), sideX(b.z), sideY(b.y), a.color);
    }
    eye(sideX(0), sideY(0));

    // Top view of floor_sector_demo: each strip, a run of vertices of one
    // colour, filled over its extent; the panel's square edge-on.
    viewLeft = SIDE_WIDTH + GAP;
    viewRight = WIDTH;
    std::vector<std::pair<Extent, Rgb>> strips;
    Extent panel;
    for (size_t i = 0; i < vertices.size(); ++i) {
        const Vertex& v = vertices[i];
        if (v.mode == GL_LINE_STRIP) panel.add(v);
        if (v.mode != GL_TRIANGLE_STRIP) continue;
        const bool next = i == 0 || vertices[i - 1].mode != GL_TRIANGLE_STRIP || vertices[i - 1].color.g != v.color.g;
        if (next) strips.push_back({Extent{}, v.color.g > 128 ? LIGHT_STRIP : DARK_STRIP});
        strips.back().first.add(v);
    }
    for (const auto& [extent, strip] : strips) {
        for (double x = extent.xMin; x < extent.xMax; x += UNITS_PER_PIXEL / 2)
            line(topX(x), topY(extent.zMin), topX(x), topY(extent.zMax), strip);
    }
    const Perspective& floor = perspectives.at(1);
    const double across = std::tan(floor.fovy / 2.0 * PI / 180.0) * floor.aspect;
    line(topX(0), topY(0), topX(-floor.zFar * across), topY(-floor.zFar), EDGE);
    line(topX(0), topY(0), topX(floor.zFar * across), topY(-floor.zFar), EDGE);
    line(topX(-floor.zFar * across), topY(-floor.zFar), topX(floor.zFar * across), topY(-floor.zFar), FLOOR_FAR);
    line(topX(-floor.zFar * across), topY(SCENE_DEPTH), topX(floor.zFar * across), topY(SCENE_DEPTH), PANEL_PLANE);
    line(topX(panel.xMin), topY(panel.zMin), topX(panel.xMax), topY(panel.zMax), PANEL);
    eye(topX(0), topY(0));

    std::FILE* out = std::fopen(argv[1], "wb");
    if (!out) return 1;
    std::fprintf(out, "P6\n%d %d\n255\n", WIDTH, HEIGHT);
    std::fwrite(picture, sizeof(Rgb), sizeof picture / sizeof(Rgb), out);
    return std::fclose(out) == 0 ? 0 : 1;
}
