// The record a handle sends to its effect; the effect's object root keeps a copy of the last one
// and the draw entities read it. Every field is zero unless set. The two pointer fields are
// pointer-sized, so the record is wider than on a 32-bit build; the field order is kept.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

// Three floats of a point.
struct SfxUserDataPoint {
    zk_float32 x = 0.0f;
    zk_float32 y = 0.0f;
    zk_float32 z = 0.0f;

    static SfxUserDataPoint From(const Vector4& v) { return SfxUserDataPoint{v.x, v.y, v.z}; }
};

struct SfxUserDataRecord {
    SfxUserDataPoint point0;
    // The Sfx system's reference position (four floats).
    const Vector4* referencePosition = nullptr;
    SfxUserDataPoint point1;
    // The wind strength of the effect's wind control, or the owner data of a slot control.
    void* owner = nullptr;
    SfxUserDataPoint point2;
    zk_float32 startOffset = 0.0f;
    SfxUserDataPoint point3;
    SfxUserDataPoint targetPosition;
    // 2, 3 or 4 from SetTargetPoints; 0 with SendTargetPoints.
    zk_uint8 pointCount = 0;
    zk_uint8 targetPointCount = 0;
    // 1: the effect is asked to end.
    zk_uint8 endRequest = 0;
    zk_uint8 zero = 0;

    SfxUserDataPoint& Point(zk_int32 index) {
        SfxUserDataPoint* points[4] = {&point0, &point1, &point2, &point3};
        return *points[index & 3];
    }
};
