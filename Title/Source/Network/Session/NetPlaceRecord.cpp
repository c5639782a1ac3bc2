/*
 * Turns a position and rotation into a four-float place with one yaw angle, and turns such a place
 * back into a world matrix. Matrices are first reduced to a unit quaternion, so both conversions
 * into a place end in the same yaw calculation. That calculation turns the X axis by the rotation
 * and measures how far it has moved from where it started. Nothing here keeps state between calls.
 */
#include "Title/Source/Network/Session/NetPlaceRecord.h"

#include <algorithm>
#include <cmath>

#include "ClassLibrary/Core/Math/ZKQuaternion.h"

namespace NetPlaceRecordDetail {

struct Axis {
    zk_float32 x, y, z;
    zk_float32 LengthSquared() const { return x * x + y * y + z * z; }
    Axis Normalised() const {
        // A zero vector stays zero instead of being divided by its zero length.
        const zk_float32 length = std::sqrt(LengthSquared());
        return length > 0.0f ? Axis{x / length, y / length, z / length} : Axis{0.0f, 0.0f, 0.0f};
    }
};

Axis CrossProduct(const Axis& a, const Axis& b) {
    return Axis{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

}  // namespace NetPlaceRecordDetail

zk_float32 NetPlaceRecord::YawOf(const Vector4& rotation) {
    using NetPlaceRecordDetail::Axis;
    const Vector4 turned = Quaternion::Rotate(Vector4{1.0f, 0.0f, 0.0f, 0.0f}, rotation);
    const Axis u = Axis{turned.x, turned.y, turned.z}.Normalised();
    const Axis xAxis{1.0f, 0.0f, 0.0f};
    // The shortest rotation c carrying u onto the X axis; only its w and its Y component matter.
    zk_float32 cw = 1.0f;
    zk_float32 cy = 0.0f;
    // Both vectors have unit length, so this is the cosine of the angle between them. For example,
    // u = (0, 0, -1) gives dot 0 and a negative cy, so the result is +π/2, while u = (0, 0, 1)
    // gives -π/2.
    const zk_float32 dot = u.x;
    if (dot > 0.99999f) {
        cw = 1.0f;
        cy = 0.0f;
    } else if (dot < -0.99999f) {
        // A half turn: about u × X, or about u × Y when u lies along X.
        Axis cross = NetPlaceRecordDetail::CrossProduct(u, xAxis);
        if (cross.LengthSquared() < 1.1920929e-7f) cross = NetPlaceRecordDetail::CrossProduct(u, Axis{0.0f, 1.0f, 0.0f});
        cw = 0.0f;
        cy = cross.Normalised().y;
    } else {
        const Axis axis = NetPlaceRecordDetail::CrossProduct(u, xAxis).Normalised();
        // Half-angle formulas give the sine and cosine of half the angle from its cosine. The max
        // keeps a rounding error from putting a negative number under the root.
        cy = axis.y * std::sqrt(std::max(0.0f, 0.5f - 0.5f * u.x));
        cw = std::sqrt(std::max(0.0f, 0.5f + 0.5f * u.x));
    }
    const zk_float32 yaw = 2.0f * std::acos(std::clamp(cw, -1.0f, 1.0f));
    return cy > 0.0f ? -yaw : yaw;
}

NetPlaceRecord NetPlaceRecord::FromRotation(const Vector4& position, const Vector4& rotation) {
    NetPlaceRecord place;
    place.x = position.x;
    place.y = position.y;
    place.z = position.z;
    place.yaw = YawOf(rotation);
    return place;
}

NetPlaceRecord NetPlaceRecord::FromMatrix(const Matrix44& world) {
    Vector4 rotation;
    Matrix44::ToUnitQuaternion(&rotation, &world);
    return FromRotation(world.row[3], rotation);
}

bool NetPlaceRecord::IsFinite() const {
    return std::isfinite(x) && std::isfinite(y) && std::isfinite(z) && std::isfinite(yaw);
}

Matrix44* PlaceToMatrix(const NetPlaceRecord& place, Matrix44* out) {
    MatrixRotationY(out, place.yaw);
    // Written after the rotation, so building the rotation cannot overwrite the translation.
    out->row[3] = Vector4{place.x, place.y, place.z, 1.0f};
    return out;
}
