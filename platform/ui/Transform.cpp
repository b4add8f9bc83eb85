/*
 * Builds, chains and inverts 2-D affine transforms, comparing components within 1e-9.
 */
#include "platform/ui/Transform.h"

#include <cmath>

namespace ui {

namespace {
constexpr double epsilon = 1e-9;
bool near(double x, double y) {
    return std::fabs(x - y) < epsilon;
}
} // namespace

Transform Transform::rotation(double radians) {
    double cs = std::cos(radians);
    double sn = std::sin(radians);
    // Example: 90 degrees gives a = 0, b = 1, c = -1, d = 0, which maps (1, 0) to (0, 1).
    return {cs, sn, -sn, cs, 0, 0};
}

Transform Transform::scale(double sx, double sy) {
    return {sx, 0, 0, sy, 0, 0};
}

Transform Transform::translation(double dx, double dy) {
    return {1, 0, 0, 1, dx, dy};
}

Transform Transform::concatenating(const Transform& t) const {
    // Row-vector product: this applies first, then t, so this translation is mapped through t
    // before t's own is added.
    return {a * t.a + b * t.c, a * t.b + b * t.d,          c * t.a + d * t.c,
            c * t.b + d * t.d, tx * t.a + ty * t.c + t.tx, tx * t.b + ty * t.d + t.ty};
}

Transform Transform::inverted() const {
    double det = a * d - b * c;
    // A singular transform, with determinant under 1e-9 in size, comes back unchanged.
    if (std::fabs(det) < epsilon)
        return *this;
    return {d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det};
}

bool Transform::isIdentity() const {
    return near(a, 1) && near(b, 0) && near(c, 0) && near(d, 1) && near(tx, 0) && near(ty, 0);
}

double Transform::angle() const {
    return std::atan2(b, a);
}

bool Transform::isRotationOnly() const {
    // Equal diagonal, opposite off-diagonal entries and a*a + b*b of 1 rule out scale and shear.
    return near(a, d) && near(b, -c) && near(a * a + b * b, 1) && near(tx, 0) && near(ty, 0);
}

} // namespace ui
