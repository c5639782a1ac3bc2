// The first 112 bytes of a camera's view parameters as a draw pass records and replays them: the
// camera's world matrix, focus point, projection values, viewport and level-of-detail values. The
// application's view parameters hold the same values but keep the aspect before the viewport size,
// so callers copy them field by field, never as one block.
#pragma once

#include "ClassLibrary/Core/Math/ZKMatrix44.h"

struct GXViewRecord {
    Matrix44 world;
    Vector4 focusPoint;
    zk_float32 fieldOfView;
    zk_float32 nearDistance;
    zk_float32 farDistance;
    zk_uint32 width;
    zk_uint32 height;
    zk_float32 aspect;  // 0: width / height
    zk_float32 lodOverride;
    zk_float32 lodMultiplier;

    Matrix44 GetViewMatrix() const;
    // Left-handed: rows (c/a,0,0,0), (0,c,0,0), (0,0,q,1), (0,0,-q·near,0), c = cot(fov/2), q = far/(far-near).
    Matrix44 GetProjectionMatrix() const;
};
static_assert(sizeof(GXViewRecord) == 112);
