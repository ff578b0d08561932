// The matrices of the browser's GL layer: 4 x 4, column-major as GL keeps
// them, every element and every product in single precision.
#pragma once

struct Matrix {
    float m[16];
};

Matrix identityMatrix();
// a * b, each element summed in GL's order, so that M * T applies T first.
Matrix multiply(const Matrix& a, const Matrix& b);
Matrix translation(float x, float y, float z);
Matrix scaling(float x, float y, float z);
// About the axis (x, y, z), by angleDegrees counter-clockwise; false for an axis too short to have a direction.
bool rotation(float angleDegrees, float x, float y, float z, Matrix& out);
// The perspective of gluPerspective, computed in double and rounded once;
// false where it has none (zero aspect, depth range or field of view).
bool perspective(double fovyDegrees, double aspect, double zNear, double zFar, Matrix& out);

struct ClipPoint {
    float x, y, z, w;
};

// m * (x, y, z, 1).
ClipPoint transform(const Matrix& m, float x, float y, float z);
