#pragma once

#include "platform/ui/Rect.h"

namespace ui {

// A 2-D affine transform [a b c d tx ty] applied about a view's centre: x' = a*x + c*y + tx,
// y' = b*x + d*y + ty. Plain value, any thread.
struct Transform {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Transform identity() { return {}; }
    static Transform rotation(double radians);
    static Transform scale(double sx, double sy);
    static Transform translation(double dx, double dy);

    // this transform followed by `then`.
    Transform concatenating(const Transform& then) const;
    Transform rotatedBy(double radians) const { return Transform::rotation(radians).concatenating(*this); }
    Transform scaledBy(double sx, double sy) const { return Transform::scale(sx, sy).concatenating(*this); }
    Transform translatedBy(double dx, double dy) const {
        return Transform::translation(dx, dy).concatenating(*this);
    }
    Transform inverted() const;
    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }

    bool isIdentity() const;
    // The rotation angle (radians) this transform turns by; exact for rotations and uniform scales.
    double angle() const;
    // True when the transform is a pure rotation (no scale, shear or translation).
    bool isRotationOnly() const;

    friend bool operator==(const Transform&, const Transform&) = default;
};

} // namespace ui
