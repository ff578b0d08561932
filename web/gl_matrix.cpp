// GL's matrices on the CPU: the same products in the same order and
// precision as a desktop GL forms them, so that the browser build's vertices
// land where the native programs' do.
#include "gl_matrix.h"

#include <cmath>

namespace {

// GL's degrees, converted with a full-precision pi (unlike the scene's own
// 3.141592, which belongs to the figure, not to GL).
constexpr double GL_PI = 3.14159265358979323846;
constexpr double DEGREES_PER_HALF_TURN = 180.0;
// An axis shorter than this has no direction to rotate about.
constexpr float SHORTEST_AXIS = 1.0e-4f;

float& at(Matrix& matrix, int row, int column) { return matrix.m[column * 4 + row]; }
float at(const Matrix& matrix, int row, int column) { return matrix.m[column * 4 + row]; }

}  // namespace

Matrix identityMatrix() { return {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}; }

Matrix multiply(const Matrix& a, const Matrix& b) {
    Matrix product;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            at(product, row, column) = at(a, row, 0) * at(b, 0, column) + at(a, row, 1) * at(b, 1, column) +
                                       at(a, row, 2) * at(b, 2, column) + at(a, row, 3) * at(b, 3, column);
        }
    }
    return product;
}

// Written column by column, as GL stores them.
Matrix translation(float x, float y, float z) { return {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1}}; }

Matrix scaling(float x, float y, float z) { return {{x, 0, 0, 0, 0, y, 0, 0, 0, 0, z, 0, 0, 0, 0, 1}}; }

bool rotation(float angleDegrees, float x, float y, float z, Matrix& out) {
    // The angle in radians is rounded to single precision before its sine
    // and cosine, which are taken in single precision too, as Mesa does: at
    // 60 degrees the cosine is then 0.49999997, not 0.5.
    const auto radians = static_cast<float>(angleDegrees * GL_PI / DEGREES_PER_HALF_TURN);
    const float s = std::sin(radians);
    const float c = std::cos(radians);
    out = identityMatrix();
    // About a coordinate axis the matrix is written out: the general form's
    // (1 - c) + c is not exactly 1 in single precision, and GL keeps the
    // axis itself unmoved.
    const int zeros = (x == 0.0f) + (y == 0.0f) + (z == 0.0f);
    if (zeros == 2) {
        const int axis = x != 0.0f ? 0 : (y != 0.0f ? 1 : 2);
        const float sign = (x + y + z) < 0.0f ? -1.0f : 1.0f;
        const int first = (axis + 1) % 3;
        const int second = (axis + 2) % 3;
        at(out, first, first) = c;
        at(out, second, second) = c;
        at(out, first, second) = -sign * s;
        at(out, second, first) = sign * s;
        return true;
    }
    const float length = std::sqrt(x * x + y * y + z * z);
    if (length <= SHORTEST_AXIS) return false;
    x /= length;
    y /= length;
    z /= length;
    const float oneMinusC = 1.0f - c;
    const float xx = x * x, yy = y * y, zz = z * z, xy = x * y, yz = y * z, zx = z * x;
    const float xs = x * s, ys = y * s, zs = z * s;
    at(out, 0, 0) = oneMinusC * xx + c;
    at(out, 0, 1) = oneMinusC * xy - zs;
    at(out, 0, 2) = oneMinusC * zx + ys;
    at(out, 1, 0) = oneMinusC * xy + zs;
    at(out, 1, 1) = oneMinusC * yy + c;
    at(out, 1, 2) = oneMinusC * yz - xs;
    at(out, 2, 0) = oneMinusC * zx - ys;
    at(out, 2, 1) = oneMinusC * yz + xs;
    at(out, 2, 2) = oneMinusC * zz + c;
    return true;
}

bool perspective(double fovyDegrees, double aspect, double zNear, double zFar, Matrix& out) {
    const double radians = fovyDegrees / 2 * GL_PI / DEGREES_PER_HALF_TURN;
    const double sine = std::sin(radians);
    const double depth = zFar - zNear;
    if (depth == 0.0 || sine == 0.0 || aspect == 0.0) return false;
    const double cotangent = std::cos(radians) / sine;
    out = identityMatrix();
    at(out, 0, 0) = static_cast<float>(cotangent / aspect);
    at(out, 1, 1) = static_cast<float>(cotangent);
    at(out, 2, 2) = static_cast<float>(-(zFar + zNear) / depth);
    at(out, 3, 2) = -1.0f;
    at(out, 2, 3) = static_cast<float>(-2 * zNear * zFar / depth);
    at(out, 3, 3) = 0.0f;
    return true;
}

ClipPoint transform(const Matrix& m, float x, float y, float z) {
    return {at(m, 0, 0) * x + at(m, 0, 1) * y + at(m, 0, 2) * z + at(m, 0, 3),
            at(m, 1, 0) * x + at(m, 1, 1) * y + at(m, 1, 2) * z + at(m, 1, 3),
            at(m, 2, 0) * x + at(m, 2, 1) * y + at(m, 2, 2) * z + at(m, 2, 3),
            at(m, 3, 0) * x + at(m, 3, 1) * y + at(m, 3, 2) * z + at(m, 3, 3)};
}
