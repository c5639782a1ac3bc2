// The 16-byte place record the summon packets carry: a position and a yaw about the vertical axis,
// and its conversions from a position with a rotation (a quaternion or a world matrix) and back to
// a world matrix. O(1), allocation-free.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"

struct NetPlaceRecord {
    zk_float32 x = 0.0f;
    zk_float32 y = 0.0f;
    zk_float32 z = 0.0f;
    // Radians, the signed heading of the rotated X axis: in (-π, π], a half turn giving π.
    zk_float32 yaw = 0.0f;

    // The position's x, y, z and the yaw of the rotation quaternion (x, y, z, w; taken as unit).
    static NetPlaceRecord FromRotation(const Vector4& position, const Vector4& rotation);
    // The translation row and the yaw of the matrix's rotation (its unit quaternion).
    static NetPlaceRecord FromMatrix(const Matrix44& world);
    // The yaw of a unit rotation quaternion alone.
    static zk_float32 YawOf(const Vector4& rotation);
    // All four values are finite: a place received from another machine is used only then.
    bool IsFinite() const;
};
static_assert(sizeof(NetPlaceRecord) == 16, "the place record is 16 bytes on the wire");

// The rotation about Y by the place's yaw with the translation row (x, y, z, 1).
Matrix44* PlaceToMatrix(const NetPlaceRecord& place, Matrix44* out);
